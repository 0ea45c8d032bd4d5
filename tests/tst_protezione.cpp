// An encrypted archive as a whole: what the folder and its copies hold after encrypting,
// the password and the recovery key, the way back to the clear, and the conversions and
// password changes killed at any moment, which end whole in one state.
#include "Archivio.h"
#include "ArchivioPassword.h"
#include "ChiaviArchivio.h"
#include "Copie.h"
#include "CostoArgon.h"
#include "DepositoAllegati.h"
#include "DiscoPieno.h"
#include "FileChiavi.h"
#include "PresenzaArchivio.h"
#include "Profilo.h"
#include "Protezione.h"
#include "SegnoCifratura.h"
#include "Sigillo.h"
#include "Storico.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QtTest>

#include <sodium.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

// Builds a small clear archive for every test, encrypts it, and compares what is left afterwards
// in two ways. file() gives the raw bytes of a folder, for states that must match exactly, and
// comeSiLegge() gives what the program reads through its own classes, for states sealed with a
// different key. init() takes both as the reference, and cifra() then seals the folder and leaves
// its key open in the process, so a test that wants a locked archive must call
// Sigillo::DimenticaTutte() first. The kill tests fork a child that converts or changes the
// password, kill it, run comeAllApertura() as an opening would, and compare again.
class TestProtezione : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void proprietaDiSicurezza_data();
    void proprietaDiSicurezza();
    void andataERitornoByteperByte();
    void rifiutiSenzaCambiareNulla_data();
    void rifiutiSenzaCambiareNulla();
    void copiaCifrataRipristinataSuUnArchivioInChiaroEViceversa();
    void schedeInChiaroMesseAlPostoSiRipristinanoSenzaPerdereNulla();
    void conversioneUccisaInUnMomentoQualsiasi_data();
    void conversioneUccisaInUnMomentoQualsiasi();
    void cambioDiPasswordUccisoAMeta();
    void archivioCifratoDelleVersioniPrecedentiSiApre();
    void passwordComposteEChiaviDiRecuperoComeSiDigitano();

private:
    QString cartella() const { return m_cartella->path(); }
    QString carte() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    // The password store lies in the archive folder itself, so each snapshot, backup and restore
    // carries it along with the cards.
    QString store() const { return m_cartella->filePath(QStringLiteral("unins000.dll")); }
    // What an opening after a crash puts right.
    void comeAllApertura() const;
    // The default password is the one init() puts in the store, so the login and the cards agree
    // unless a test passes another.
    Protezione::Esito cifra(const QString &password = QStringLiteral("Segreta 1"));
    // Every file under a folder, by its path relative to it, with its bytes.
    static QMap<QString, QByteArray> file(const QString &cartella);
    // The archive as the user sees it: cards, every version and draft, attachments.
    QStringList comeSiLegge() const;

    // m_copie is a second folder on purpose: backups, extracted copies and clean starting states
    // kept there never show up in a snapshot of the archive.
    std::unique_ptr<QTemporaryDir> m_cartella, m_copie;
    // The bytes a test must find again at its end. rifiutiSenzaCambiareNulla() takes it anew when
    // its case starts from an encrypted archive.
    QMap<QString, QByteArray> m_prima;
    // The reading taken while the archive was still in the clear. It stays valid after encryption,
    // since the content must read the same either way.
    QStringList m_lettoPrima;
    // Made anew for each test and used by every cifra() call in it, so a test can later recover
    // the archive with the same key.
    std::unique_ptr<ChiaviArchivio::CodiceRecupero> m_codice;
};

namespace {

// Each string is planted by init() in a different place: card names, notes, a name later
// overwritten, an unsaved draft, an attachment's file name, its text, and the middle of a binary
// file. A new kind of stored data needs its own string here, or the search in
// proprietaDiSicurezza() will not cover it.
const QStringList Segreti = {"Rossi Mario",     "Via dei Segreti 7",   "Bianchi Prima Versione",
                             "Bozza Riservata", "contratto riservato", "CONTENUTO RISERVATO DEL CONTRATTO",
                             "MARCATORE-FOTO",  "Verdi Lucia",         "NOTA PRIVATA"};

// Starts from a zeroed card and fills code and date with fixed values, so two cards differ just by
// the name, note and attachment passed in.
TScheda scheda(const QString &primo, const QString &note = {}, const QString &file = {}) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, primo);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("AMICI"));
    CampoDaTesto(s, Campo::Data, QStringLiteral("03/01/2027"));
    CampoDaTesto(s, Campo::Note, note);
    CampoDaTesto(s, Campo::File01, file);
    ScriviSegnalato(s, false);
    return s;
}

// Creates the parent folders and replaces the whole content of an existing file. A failed QVERIFY
// returns from this helper alone; the failure is recorded, but the calling test goes on.
void scriviFile(const QString &percorso, const QByteArray &dati) {
    QDir().mkpath(QFileInfo(percorso).absolutePath());
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size());
}

// Copies files and creates the folders they need, so an empty folder is not carried over. It stops
// at the first file that cannot be copied and returns false, leaving the target partly filled.
bool copiaAlbero(const QString &da, const QString &a) {
    QDirIterator tutti(da, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (tutti.hasNext()) {
        const QString f = tutti.next(), dove = a + u'/' + QDir(da).relativeFilePath(f);
        QDir().mkpath(QFileInfo(dove).absolutePath());
        // QFile::copy refuses to overwrite, so an older file of that name has to go first.
        QFile::remove(dove);
        if (!QFile::copy(f, dove))
            return false;
    }
    return true;
}

} // namespace

// Runs before every test function and every data row, so no case sees the changes of another. The
// order matters at the end: both references are taken once cards, history, draft and attachments
// are all in place.
void TestProtezione::init() {
    m_cartella = std::make_unique<QTemporaryDir>();
    m_copie = std::make_unique<QTemporaryDir>();
    scriviFile(m_cartella->filePath(QStringLiteral("Archivio.ini")), "[Database]\r\nNome Archivio=Prova\r\n");
    ArchivioPassword(store()).imposta(QStringLiteral("Segreta 1"));
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Rossi Mario"), QStringLiteral("Via dei Segreti 7"),
                              QStringLiteral("contratto riservato.pdf")));
        a.AccodaScheda(scheda(QStringLiteral("Bianchi Prima Versione")));
        // Card numbers start at 1, so this overwrites the Bianchi card appended just before; its
        // first name is one of the strings searched for later.
        a.ScriviScheda(2, scheda(QStringLiteral("Bianchi Seconda"), QStringLiteral("NOTA PRIVATA")));
        a.AccodaScheda(scheda(QStringLiteral("Verdi Lucia"), {}, QStringLiteral("foto.jpg")));
        // Enough cards that a conversion lasts long enough to be killed halfway.
        for (int i = 0; i < 3000; ++i)
            a.AccodaScheda(scheda(QStringLiteral("Scheda di riempimento %1").arg(i)));
    }
    // The draft belongs to card 3 but is not saved into it, so its text has to be protected and
    // read back through the history.
    QVERIFY(Storico::AccodaBozza(carte(), 3, scheda(QStringLiteral("Bozza Riservata")), 1));
    const QString allegati = m_cartella->filePath(QStringLiteral("Documenti_Allegati/"));
    scriviFile(allegati + QStringLiteral("contratto riservato.pdf"), "CONTENUTO RISERVATO DEL CONTRATTO");
    QByteArray foto(300 * 1024, '\0');
    for (int i = 0; i < foto.size(); ++i)
        foto[i] = char((i * 7919) >> 3);
    // Fourteen bytes replaced by fourteen, so the photo keeps its 307200 bytes. The marker sits
    // far from the start, where a check of the first bytes alone would miss it.
    foto.replace(150000, 14, "MARCATORE-FOTO");
    scriviFile(allegati + QStringLiteral("foto.jpg"), foto);
    m_prima = file(cartella());
    m_lettoPrima = comeSiLegge();
    m_codice = std::make_unique<ChiaviArchivio::CodiceRecupero>(ChiaviArchivio::CodiceRecupero::Nuovo());
}

// Open keys and the kept index belong to the process, not to the folder. Without this the next
// test would start with the previous archive's key and index still in memory.
void TestProtezione::cleanup() {
    Sigillo::DimenticaTutte();
    RegistroIndice::Dimentica();
}

// The folder is settled first and the card file after it, so the repair works on the card file
// that stays.
void TestProtezione::comeAllApertura() const {
    Copie::RiparaRipristino(cartella());
    TArchivio::Ripara(carte());
}

// The empty last argument means no backup is made before encrypting; the tests that need one call
// Protezione::Cifra themselves.
Protezione::Esito TestProtezione::cifra(const QString &password) {
    return Protezione::Cifra(cartella(), PasswordNormalizzata(password), *m_codice, {});
}

// Paths are relative so that snapshots of different folders can be compared. Hidden and system
// files count too, which makes a leftover work file show up as a difference. A file that cannot be
// opened is left out and so appears as a missing entry.
QMap<QString, QByteArray> TestProtezione::file(const QString &cartella) {
    QMap<QString, QByteArray> tutti;
    QDirIterator i(cartella, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (i.hasNext()) {
        QFile f(i.next());
        if (f.open(QIODevice::ReadOnly))
            tutti.insert(QDir(cartella).relativeFilePath(f.fileName()), f.readAll());
    }
    return tutti;
}

// Goes through the archive, history and attachment classes rather than the raw files, so it needs
// an open key when the archive is encrypted. The result is a list of lines, and a failing
// comparison points at the first card, version or attachment that changed.
QStringList TestProtezione::comeSiLegge() const {
    QStringList letto;
    TArchivio a(carte());
    a.Apri();
    for (int n = 1; n <= a.NumeroSchede(); ++n) {
        const TScheda s = a.LeggiScheda(n);
        letto << QString::number(n) + u' ' + TestoDaCampo(s, Campo::Campo01) + u' ' + TestoDaCampo(s, Campo::Note);
        // A version that cannot be read adds a line of its own, so a broken history makes the list
        // differ instead of passing unseen.
        for (const Storico::Voce &v : Storico::DellaScheda(carte(), n, s).voci) {
            TScheda versione;
            if (!Storico::Leggi(carte(), v, versione))
                letto << QStringLiteral("versione illeggibile");
            letto << QStringLiteral("  versione ") + TestoDaCampo(versione, Campo::Campo01);
        }
    }
    const DepositoAllegati deposito(carte());
    for (const QString &nome : {QStringLiteral("contratto riservato.pdf"), QStringLiteral("foto.jpg")}) {
        DepositoAllegati::Lettura l(deposito, nome);
        // One MiB holds either attachment whole; a larger test file would need a larger buffer,
        // since the loop below also stops when no room is left.
        QByteArray contenuto(1 << 20, '\0');
        qint64 n = 0, letti = 0;
        // Each call continues where the last one ended. Zero ends the loop at the end of the file
        // and a negative result ends it on an error, leaving a shorter content that no longer
        // matches.
        while ((n = l.leggi(contenuto.data() + letti, contenuto.size() - letti)) > 0)
            letti += n;
        // 64 hex digits show the first 32 bytes, for a readable message. The contract has 33
        // bytes, so its last letter, like nearly all of the photo, is covered by the hash of the
        // whole content.
        letto << nome + u' ' + QString::fromLatin1(contenuto.left(letti).toHex().left(64))
                     + QString::number(qHash(contenuto.left(letti)));
    }
    return letto;
}

// The row name states the property in words for the test report; the short string selects the
// branch. Every row begins with a fresh clear archive from init().
void TestProtezione::proprietaDiSicurezza_data() {
    QTest::addColumn<QString>("proprieta");
    QTest::newRow("nessun testo di una scheda, di una versione o di un allegato nei file della cartella") << "cartella";
    QTest::newRow("né in una copia di sicurezza fatta dopo, né nei nomi al suo interno") << "copia";
    QTest::newRow("una password errata non apre nulla") << "errata";
    QTest::newRow("senza la chiave non si legge né si scrive nulla") << "chiusa";
    QTest::newRow("la chiave di recupero imposta una nuova password e ogni scheda si rilegge") << "recupero";
    QTest::newRow("la chiave di recupero apre le schede anche senza il file delle chiavi") << "senzaChiavi";
    QTest::newRow("un allegato cambiato o scambiato con un altro non si apre") << "allegato";
}

// Encrypts, makes sure everything still reads as before, then checks one property. The key is
// still open at that point, so the branches about a locked archive drop it first.
void TestProtezione::proprietaDiSicurezza() {
    QFETCH(QString, proprieta);
    QVERIFY(cifra().riuscito());
    QCOMPARE(comeSiLegge(), m_lettoPrima);
    // Looks for each planted string in the contents, as Latin-1 bytes, and in the relative paths.
    // It returns the first match as "file: string", so the failed comparison with an empty string
    // says where the text was found.
    const auto senzaSegreti = [](const QMap<QString, QByteArray> &tutti) {
        for (auto f = tutti.cbegin(); f != tutti.cend(); ++f)
            for (const QString &segreto : Segreti)
                if (f.value().contains(segreto.toLatin1()) || f.key().contains(segreto))
                    return f.key() + QStringLiteral(": ") + segreto;
        return QString();
    };
    if (proprieta == u"cartella") {
        QCOMPARE(senzaSegreti(file(cartella())), QString());
    } else if (proprieta == u"copia") {
        Copie::Richiesta r;
        r.archivio = cartella();
        r.cartellaCopie = m_copie->path();
        r.adesso = QDateTime::currentDateTime();
        const Copie::Esito copia = Copie::Crea(r);
        QVERIFY(copia.riuscito());
        QVERIFY(copia.manifesto.cifrata);
        // Three cards with content and 3000 fillers from init(): the manifest must count them
        // although the card file is sealed.
        QCOMPARE(copia.manifesto.schede, qint64(3003));
        const QString estratta = m_copie->filePath(QStringLiteral("estratta"));
        QVERIFY(Copie::Estrai(copia.percorso, estratta).riuscito());
        QMap<QString, QByteArray> tutti = file(estratta);
        QFile zip(copia.percorso);
        QVERIFY(zip.open(QIODevice::ReadOnly));
        // The copy is searched as one more file, because the names of its entries stand in the
        // container itself, while packed contents can be recognized only in the extracted files.
        tutti.insert(QStringLiteral("la copia stessa"), zip.readAll());
        QCOMPARE(senzaSegreti(tutti), QString());
    } else if (proprieta == u"errata") {
        // cifra() left the key open; without this the archive would open below whatever password
        // was tried.
        Sigillo::DimenticaTutte();
        // A different ending, a mere beginning of the right password, and a single space, which
        // must count as a wrong password and not as none.
        for (const QString &errata : {QStringLiteral("segreta 2"), QStringLiteral("Segreta"), QStringLiteral(" ")})
            QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(errata)), ChiaviArchivio::Esito::Errata);
        // The key has the right shape, six groups of four, so the answer must be a wrong key and
        // not a wrong format.
        QCOMPARE(ArchivioPassword(store()).recupera(QStringLiteral("0000-0000-0000-0000-0000-0000"), "x", "x"),
                 ArchivioPassword::Recupero::ChiaveErrata);
        TArchivio a(carte());
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri());
        // Letter case folds as the login's does: the same password opens it.
        QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("SEGRETA 1"))),
                 ChiaviArchivio::Esito::Aperta);
    } else if (proprieta == u"chiusa") {
        Sigillo::DimenticaTutte();
        // Taken after encryption: the refused calls below must leave this state untouched, down to
        // the last byte.
        const QMap<QString, QByteArray> prima = file(cartella());
        TArchivio a(carte());
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri());
        // Each layer refuses in its own way: the archive throws, the draft returns false, the
        // index carries an error text, the history is empty and the attachment store is not
        // usable. Callers depend on these forms.
        QVERIFY(!Storico::AccodaBozza(carte(), 1, scheda(QStringLiteral("in chiaro?")), 2));
        QVERIFY(!TArchivio::LeggiIndice(carte()).errore.empty());
        QVERIFY(Storico::DellaScheda(carte(), 2, TScheda{}).voci.empty());
        QVERIFY(!DepositoAllegati(carte()).usabile());
        QCOMPARE(file(cartella()), prima);
    } else if (proprieta == u"recupero" || proprieta == u"senzaChiavi") {
        Sigillo::DimenticaTutte();
        if (proprieta == u"senzaChiavi")
            QVERIFY(QFile::remove(FileChiavi::Percorso(carte())));
        // Lower case and spaces in place of dashes, as a user may type it from paper; the key must
        // be recognized all the same.
        const QString digitato = m_codice->inGruppi().toLower().replace(u'-', u' ');
        QCOMPARE(ArchivioPassword(store()).recupera(digitato, QStringLiteral("Nuova 3"), QStringLiteral("Nuova 3")),
                 ArchivioPassword::Recupero::Fatto);
        QCOMPARE(ArchivioPassword(store()).verifica(QStringLiteral("nuova 3")), ArchivioPassword::Esito::Accettata);
        // Recovery must replace the old password for the cards as well as for the store. If the
        // old one still opened the cards, the two would disagree.
        QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("Segreta 1"))),
                 ChiaviArchivio::Esito::Errata);
        QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("nuova 3"))),
                 ChiaviArchivio::Esito::Aperta);
        QCOMPARE(comeSiLegge(), m_lettoPrima);
    } else if (proprieta == u"allegato") {
        const DepositoAllegati deposito(carte());
        // The stored files' own paths, needed to change them behind the program's back; the
        // readings below still ask by the attachment's visible name.
        const QString contratto = deposito.percorso(QStringLiteral("contratto riservato.pdf")),
                      foto = deposito.percorso(QStringLiteral("foto.jpg"));
        QFile f(contratto);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray originale = f.readAll();
        f.close();
        QByteArray cambiato = originale;
        // Flips one bit near the end, the smallest possible change. The other damaged form, 20
        // bytes shorter, stands for a file cut off.
        cambiato[cambiato.size() - 3] = char(cambiato[cambiato.size() - 3] ^ 1);
        for (const QByteArray &guasto : {cambiato, originale.left(originale.size() - 20)}) {
            scriviFile(contratto, guasto);
            DepositoAllegati::Lettura l(deposito, QStringLiteral("contratto riservato.pdf"));
            char b[100];
            // The refusal may come at the opening, at the first read or at the second, since a
            // reader can find the damage only when it reaches it. What may not happen is a reading
            // that ends without an error.
            QVERIFY(!l.aperta() || l.leggi(b, sizeof b) < 0 || l.leggi(b, sizeof b) < 0);
        }
        // The photo's file is intact and sealed with the same archive's key, yet under the
        // contract's name it must be refused already at the opening.
        QVERIFY(QFile::remove(contratto) && QFile::copy(foto, contratto));
        QVERIFY(!DepositoAllegati::Lettura(deposito, QStringLiteral("contratto riservato.pdf")).aperta());
    }
}

// Encrypting and then decrypting must give back the very bytes init() recorded, including files
// the user never sees.
void TestProtezione::andataERitornoByteperByte() {
    QVERIFY(cifra().riuscito());
    // Without this check an encryption that did nothing would pass the comparison at the end.
    QVERIFY(file(cartella()) != m_prima);
    QVERIFY(QFileInfo::exists(FileChiavi::Percorso(carte())));
    // No password is passed: the key that cifra() left open is what lets the decryption read the
    // cards.
    const Protezione::Esito tolta = Protezione::Decifra(cartella(), {});
    QVERIFY(tolta.riuscito());
    // Every file as it was, the history's checksums too.
    QCOMPARE(file(cartella()), m_prima);
    QCOMPARE(comeSiLegge(), m_lettoPrima);
}

void TestProtezione::rifiutiSenzaCambiareNulla_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("un'altra copia del programma ha l'archivio aperto") << "altraCopia";
    QTest::newRow("il disco si riempie durante la cifratura") << "discoPieno";
    QTest::newRow("il disco si riempie togliendo la cifratura") << "discoPienoDecifrando";
    QTest::newRow("togliere la cifratura con una scheda danneggiata") << "danneggiata";
    QTest::newRow("la copia di sicurezza prima non riesce") << "copia";
    QTest::newRow("fermata dall'utente") << "interrotta";
}

// Each case makes the conversion fail for its own reason and checks the error reported. All then
// meet at the end, where the folder must be byte for byte what it was before the attempt.
void TestProtezione::rifiutiSenzaCambiareNulla() {
    QFETCH(QString, caso);
    if (caso == u"discoPienoDecifrando" || caso == u"danneggiata") {
        QVERIFY(cifra().riuscito());
        if (caso == u"danneggiata") {
            QFile f(carte()); // one byte of card 2 flipped
            // Card n begins at the header's size plus (n - 1) slots, so one slot past the header
            // is card 2, and 77 bytes further is still inside it.
            const qint64 dove = FormatoSchede::DimensioneTesta + Sigillo::DimensioneSlot + 77;
            char byte = 0;
            // Reading the byte moves the position on by one, hence the second seek before it is
            // written back.
            QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(dove) && f.getChar(&byte) && f.seek(dove));
            QVERIFY(f.putChar(char(byte ^ 0x55)));
        }
        // These cases start from the encrypted archive, damage included, so that state and not the
        // clear one is what must be left.
        m_prima = file(cartella());
    }
    pid_t altra = -1;
    Protezione::Esito esito;
    if (caso == u"altraCopia") {
        altra = ::fork();
        if (altra == 0) {
            PresenzaArchivio::Annuncia(cartella());
            ::pause();
            ::_exit(0);
        }
        // The child announces itself at a moment of its own; encrypting before that would find no
        // other copy and succeed.
        QTRY_VERIFY(PresenzaArchivio::AltreCopie(cartella()));
        esito = cifra();
        ::kill(altra, SIGKILL);
        ::waitpid(altra, nullptr, 0);
        // Compared after the child is killed and reaped, because a failing QCOMPARE leaves the
        // function at once and would leave the child waiting.
        QCOMPARE(esito.errore, Protezione::Errore::ArchivioInUso);
    } else if (caso.startsWith(u"discoPieno")) {
        // 8 << 20 is 8388608 bytes, so the space ends while the cards are being written. The
        // object lives in this branch alone, and the repair and comparison at the end run after it
        // is gone.
        const DiscoPieno pieno(8 << 20); // the card file alone is 13 MB
        esito = caso == u"discoPieno" ? cifra() : Protezione::Decifra(cartella(), {});
        QCOMPARE(esito.errore, Protezione::Errore::DiscoPieno);
    } else if (caso == u"danneggiata") {
        esito = Protezione::Decifra(cartella(), {});
        QCOMPARE(esito.errore, Protezione::Errore::SchedeDanneggiate);
        // The damaged card is named by its number, counted from 1, so the user can be told which
        // one stops the decryption.
        QCOMPARE(esito.schede, std::vector<int>{2});
    } else if (caso == u"copia") {
        // The callback stands for the backup made before the conversion. It reports a failure, and
        // the conversion must then give up and pass that on as its own error.
        esito = Protezione::Cifra(cartella(), PasswordNormalizzata(QStringLiteral("x")), *m_codice, [] {
            Copie::Esito e;
            e.errore = Copie::Errore::CartellaMancante;
            return e;
        });
        QCOMPARE(esito.errore, Protezione::Errore::Copia);
    } else {
        // Returning false from the progress callback asks for a stop. The shift binds before the
        // comparison, so the answer turns false once 4194304 bytes are done, with part of the new
        // files already written.
        esito = Protezione::Cifra(cartella(), PasswordNormalizzata(QStringLiteral("x")), *m_codice, {},
                                  [](qint64 fatti, qint64) { return fatti < 4 << 20; });
        QCOMPARE(esito.errore, Protezione::Errore::Interrotta);
    }
    // A refused conversion may leave work for the next opening, so the repair runs before the
    // bytes are compared.
    comeAllApertura();
    QCOMPARE(file(cartella()), m_prima);
}

// A plain card file put in an encrypted archive's place: no automatic copy takes it (it
// would push good copies out), and the newest copy restores the archive, the copy made
// before the restore keeping the damaged file as it was.
void TestProtezione::schedeInChiaroMesseAlPostoSiRipristinanoSenzaPerdereNulla() {
    QVERIFY(cifra().riuscito());
    Copie::Richiesta r;
    r.archivio = cartella();
    r.cartellaCopie = m_copie->path();
    r.adesso = QDateTime::currentDateTime();
    const Copie::Esito buona = Copie::Crea(r);
    QVERIFY(buona.riuscito() && buona.manifesto.cifrata);
    // The clear card file as init() recorded it, found by its path relative to the archive folder.
    const QByteArray inChiaro = m_prima.value(QStringLiteral("Database.pro"));
    scriviFile(carte(), inChiaro);
    r.motivo = Copie::Motivo::AllaChiusura;
    r.adesso = r.adesso.addSecs(60);
    // The same damaged folder is refused for a copy at closing and accepted below for the copy
    // before a restore: the reason given in the request decides.
    QCOMPARE(Copie::Crea(r).errore, Copie::Errore::SchedeNonValide);
    r.motivo = Copie::Motivo::PrimaDelRipristino;
    r.adesso = r.adesso.addSecs(60);
    Copie::Esito prima;
    // The callback runs inside the restore. It stores its result in prima as well as returning it,
    // so the copy can be opened and checked afterwards.
    QVERIFY(Copie::Ripristina(buona.percorso, cartella(), {}, [&] { return prima = Copie::Crea(r); }).riuscito());
    FormatoSchede formato;
    QCOMPARE(FormatoSchede::DelFile(carte(), formato), FormatoSchede::Stato::Sigillato);
    QVERIFY(prima.riuscito());
    QTemporaryDir estratta;
    QVERIFY(Copie::Estrai(prima.percorso, estratta.filePath(QStringLiteral("a"))).riuscito());
    QFile f(estratta.filePath(QStringLiteral("a/Database.pro")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), inChiaro);
}

// Restores each kind of copy over the other kind of archive. Both comparisons are exact, so a
// restore has to replace the folder's state and not merge into it: a leftover key file or sealed
// attachment would fail the test.
void TestProtezione::copiaCifrataRipristinataSuUnArchivioInChiaroEViceversa() {
    Copie::Richiesta r;
    r.archivio = cartella();
    r.cartellaCopie = m_copie->path();
    r.adesso = QDateTime::currentDateTime();
    const Copie::Esito inChiaro = Copie::Crea(r);
    QVERIFY(inChiaro.riuscito() && !inChiaro.manifesto.cifrata);
    QVERIFY(cifra().riuscito());
    const QMap<QString, QByteArray> cifrato = file(cartella());
    r.adesso = r.adesso.addSecs(120);
    const Copie::Esito copiaCifrata = Copie::Crea(r);
    QVERIFY(copiaCifrata.riuscito() && copiaCifrata.manifesto.cifrata);
    // The plain copy over the encrypted archive: plain again, the key file gone.
    QVERIFY(Copie::Ripristina(inChiaro.percorso, cartella()).riuscito());
    QCOMPARE(file(cartella()), m_prima);
    // The encrypted one over it: encrypted again, opened by the password it had.
    QVERIFY(Copie::Ripristina(copiaCifrata.percorso, cartella()).riuscito());
    QCOMPARE(file(cartella()), cifrato);
    // The key still open in memory would hide a bad key file; with it dropped, the password has to
    // work from the restored files alone.
    Sigillo::DimenticaTutte();
    QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("segreta 1"))),
             ChiaviArchivio::Esito::Aperta);
    QCOMPARE(comeSiLegge(), m_lettoPrima);
}

void TestProtezione::conversioneUccisaInUnMomentoQualsiasi_data() {
    QTest::addColumn<bool>("cifrando");
    QTest::newRow("cifrando") << true;
    QTest::newRow("togliendo la cifratura") << false;
}

// Works in two rounds, both starting each time from the same saved folder. The first spreads its
// kills over the measured length of the conversion; the second aims at the short swap that puts
// the new files in place. Every kill goes through controlla(), which accepts the old state or the
// new one and counts which it was.
void TestProtezione::conversioneUccisaInUnMomentoQualsiasi() {
    QFETCH(bool, cifrando);
    // The state to start from, kept aside to begin each time anew; the other state, whole.
    if (!cifrando)
        QVERIFY(cifra().riuscito());
    const QString pulito = m_copie->filePath(QStringLiteral("di partenza"));
    QVERIFY(copiaAlbero(cartella(), pulito));
    const QMap<QString, QByteArray> partenza = file(cartella());
    const auto converti = [&] { return cifrando ? cifra() : Protezione::Decifra(cartella(), {}); };
    QElapsedTimer t;
    t.start();
    QVERIFY(converti().riuscito());
    // At least one millisecond, so the kill moments stay apart even if the conversion is very
    // quick.
    const qint64 durata = std::max<qint64>(t.nsecsElapsed() / 1000, 1000); // µs
    const QMap<QString, QByteArray> arrivo = file(cartella());
    const auto nomi = [](const QMap<QString, QByteArray> &tutti) {
        QStringList n; // the sealed attachments' names are of each run's own key
        // Each sealed attachment becomes the same word, so their number is still compared though
        // their names differ from run to run.
        for (const QString &k : tutti.keys())
            n << (k.endsWith(QLatin1String(".allegato")) ? QStringLiteral("allegato") : k);
        return n;
    };
    // The state after a kill and the next opening: the old one byte for byte, or the new
    // one whole (every card, version and attachment reads as before).
    int vecchi = 0, nuovi = 0, aMeta = 0;
    const auto controlla = [&] {
        // Has to be looked at before the repair below, which completes the swap and so removes the
        // trace of it.
        if (QFileInfo::exists(m_cartella->filePath(QStringLiteral(".varnelio-ripristino"))))
            ++aMeta; // the swap itself cut halfway: the opening finishes it
        comeAllApertura();
        const QMap<QString, QByteArray> dopo = file(cartella());
        // The key file exists in the encrypted state and not in the clear one. When encrypting,
        // its absence means the old state; when decrypting, its presence does. Both cases come out
        // as "exists differs from cifrando".
        if (QFileInfo::exists(FileChiavi::Percorso(carte())) != cifrando) {
            QCOMPARE(dopo, partenza);
            ++vecchi;
            return;
        }
        ++nuovi;
        Sigillo::DimenticaTutte();
        if (cifrando)
            QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("Segreta 1"))),
                     ChiaviArchivio::Esito::Aperta);
        QCOMPARE(comeSiLegge(), m_lettoPrima);
        // The list of names also catches work files that the repair should have cleared away,
        // which the reading above would not notice.
        QVERIFY2(nomi(dopo) == nomi(arrivo), qPrintable(QStringLiteral("after the kill: %1; converted whole: %2")
                                                            .arg(nomi(dopo).join(u' '), nomi(arrivo).join(u' '))));
        // Encrypting uses fresh keys, so two runs differ in their bytes; decrypting has a single
        // right result and can be compared exactly.
        if (!cifrando)
            QCOMPARE(dopo, arrivo);
    };
    // Back to the state to start from, its key open (taking the encryption away lets it go).
    const auto daCapo = [&] {
        // The folder is emptied first, since copying over it would leave files of the last attempt
        // behind. The path stays the same, so every helper keeps working. For a decryption the key
        // is opened here in the parent, and the forked child inherits it.
        return QDir(cartella()).removeRecursively() && QDir().mkpath(cartella()) && copiaAlbero(pulito, cartella())
               && (cifrando
                   || ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(QStringLiteral("Segreta 1")))
                          == ChiaviArchivio::Esito::Aperta);
    };
    // Killed at moments spread over the whole conversion, then later ones until a kill comes
    // after its end (on a busy machine the child takes longer than the conversion timed here).
    for (int volta = 0; volta < 18 || (nuovi == 0 && volta < 64); ++volta) {
        QVERIFY(daCapo());
        // The wait is durata * volta / 16. With 160000 µs, round 0 kills at once, round 8 after
        // 80000 and round 17 after 170000. Rounds beyond that run just while no conversion has got
        // through, up to round 63. The child leaves with _exit, so it never goes on with the
        // parent's test or its cleanup.
        const pid_t figlio = ::fork();
        if (figlio == 0)
            ::_exit(converti().riuscito() ? 0 : 1);
        ::usleep(useconds_t(durata * volta / 16));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        // The child has been reaped by now, so nothing writes to the folder while it is checked.
        controlla();
    }
    // If all kills fell on one side, the other outcome was never tested and the result would mean
    // little.
    QVERIFY(vecchi > 0 && nuovi > 0);
    // Then held where the new files are all written, and killed a moment after it goes on,
    // until one kill catches the swap itself: the moment grows while the kills come before
    // the swap and shrinks once one comes after it, however busy the machine is.
    double attesa = 25; // µs
    for (int volta = 0; volta < 400 && aMeta == 0; ++volta) {
        QVERIFY(daCapo());
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            const Protezione::Avanzamento ferma = [](qint64 fatti, qint64 totale) {
                // Once all the bytes are done the child stops itself, which gives the parent a
                // fixed point to count from. After SIGCONT the callback returns true and the
                // conversion goes on to the swap.
                if (fatti >= totale)
                    ::raise(SIGSTOP);
                return true;
            };
            ::_exit((cifrando ? Protezione::Cifra(cartella(), PasswordNormalizzata(QStringLiteral("Segreta 1")),
                                                  *m_codice, {}, ferma)
                              : Protezione::Decifra(cartella(), {}, ferma))
                            .riuscito()
                        ? 0
                        : 1);
        }
        int stato = 0;
        ::waitpid(figlio, &stato, WUNTRACED);
        // WUNTRACED makes waitpid return for a stopped child too. A child that ended instead never
        // reached the stopping point, and the timing below would measure nothing.
        QVERIFY(WIFSTOPPED(stato));
        ::kill(figlio, SIGCONT);
        ::usleep(useconds_t(attesa));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        // controlla() adds to nuovi, so the value before it tells whether this kill came too late.
        const int convertite = nuovi;
        controlla();
        // From 25 µs, a kill that came too early gives 25 * 1.15 + 10 = 38.75, and one that then
        // came too late gives 38.75 * 0.7, about 27. The added 10 keeps the wait growing even when
        // it has become very small.
        attesa = nuovi > convertite ? attesa * 0.7 : attesa * 1.15 + 10;
    }
    qInfo("%d conversions killed: %d left as they were, %d converted, %d of them in the swap", vecchi + nuovi, vecchi,
          nuovi, aMeta);
    QVERIFY2(aMeta > 0, "no kill caught the swap halfway");
}

// A password change touches both the store and the key file, so a kill can fall between the two.
// Whatever the moment, a password the store accepts must also open the cards, and at least one of
// the two must be accepted.
void TestProtezione::cambioDiPasswordUccisoAMeta() {
    QVERIFY(cifra().riuscito());
    const QString pulito = m_copie->filePath(QStringLiteral("di partenza"));
    QVERIFY(copiaAlbero(cartella(), pulito));
    QElapsedTimer t;
    t.start();
    // This first, undisturbed change shows that it works and measures its length, from which the
    // kill moments are spread as in the conversion test.
    QCOMPARE(ArchivioPassword(store()).cambia("Segreta 1", "Nuova 2", "Nuova 2"), ArchivioPassword::Cambio::Fatto);
    const qint64 durata = t.nsecsElapsed() / 1000;
    for (int volta = 0; volta < 18; ++volta) {
        // Back to the saved folder each time, since an earlier round may already have put the new
        // password in place.
        QVERIFY(QDir(cartella()).removeRecursively() && QDir().mkpath(cartella()) && copiaAlbero(pulito, cartella()));
        const pid_t figlio = ::fork();
        if (figlio == 0)
            ::_exit(ArchivioPassword(store()).cambia("Segreta 1", "Nuova 2", "Nuova 2")
                            == ArchivioPassword::Cambio::Fatto
                        ? 0
                        : 1);
        ::usleep(useconds_t(durata * volta / 16));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        // One of the two passwords opens both the store and the cards.
        Sigillo::DimenticaTutte();
        bool entrata = false;
        for (const QString &password : {QStringLiteral("Segreta 1"), QStringLiteral("Nuova 2")})
            if (ArchivioPassword(store()).verifica(password) == ArchivioPassword::Esito::Accettata) {
                QCOMPARE(ChiaviArchivio::ApriAlLogin(carte(), PasswordNormalizzata(password)),
                         ChiaviArchivio::Esito::Aperta);
                entrata = true;
            }
        QVERIFY(entrata);
        QCOMPARE(comeSiLegge(), m_lettoPrima);
        // After the login a single password wrap may be left in the key file, so an interrupted
        // change does not leave the other password's wrap behind.
        QVERIFY(ChiaviArchivio::PasswordAvvolte(carte()) == 1);
    }
}

// Runs with a core application, so the tests need no display. The test functions defined below are
// found through the class declaration and run all the same.
QTEST_GUILESS_MAIN(TestProtezione)

namespace {

// The cost a wrap of the key file asks for: its passes and its memory, as stored.
std::pair<quint32, quint64> costoDellAvvolta(const QString &carte, FileChiavi::Tipo tipo) {
    FileChiavi f;
    // A key file that cannot be read gives zero passes and zero memory, which no check in the test
    // accepts.
    if (FileChiavi::Leggi(FileChiavi::Percorso(carte), f) != FileChiavi::Lettura::Letto)
        return {};
    for (const FileChiavi::Avvolta &a : f.avvolte)
        if (a.tipo == tipo) {
            // Two little-endian 32-bit numbers at the start of the wrap, which must therefore hold
            // at least eight bytes: passes, then memory in KiB. For example 02 00 00 00 00 00 01
            // 00 gives 2 passes and 65536 KiB, returned as 67108864 bytes. The highest byte is
            // widened before its shift, so it cannot run into the sign bit of an int.
            const auto *p = reinterpret_cast<const unsigned char *>(a.byte.constData());
            return {quint32(p[0] | p[1] << 8 | p[2] << 16 | quint32(p[3]) << 24),
                    quint64(p[4] | p[5] << 8 | p[6] << 16 | quint64(p[7]) << 24) * 1024};
        }
    return {};
}

QString campo(const TScheda &s, Campo c) { return TestoDaCampo(s, c); }

} // namespace

// An archive encrypted by the program before the key's cost was calibrated, its pieces
// bound to their roles and the settings carried the mark (password "Segreta 1", recovery
// key 7K2Q-M9XD-4HJT-0PWR-ZV8C-3NYB): it opens whole, gets the mark at the login, is
// sealed anew in the current format with everything still there, and its key's wrap is
// strengthened at the next password change.
void TestProtezione::archivioCifratoDelleVersioniPrecedentiSiApre() {
    QTemporaryDir dir;
    const QDir fixture(QStringLiteral(FIXTURES "/cifrato-2026"));
    // Has to exist before the loop, because QFile::copy does not create folders.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Documenti_Allegati")));
    // The list mixes names from the top folder and from the attachments folder. Each is tried in
    // the top folder first; a name that is not there makes that copy fail, and the second copy
    // takes it from the attachments.
    for (const QString &nome : fixture.entryList(QDir::Files) + QDir(fixture.filePath(QStringLiteral("Documenti_Allegati")))
                                                                    .entryList(QDir::Files))
        QVERIFY(QFile::copy(fixture.filePath(nome), dir.filePath(nome))
                || QFile::copy(fixture.filePath(QStringLiteral("Documenti_Allegati/") + nome),
                               dir.filePath(QStringLiteral("Documenti_Allegati/") + nome)));
    const QString carte = dir.filePath(QStringLiteral("Database.pro"));
    QVERIFY(SegnoCifratura::Letto(carte).isEmpty());
    // The starting point for the end of the test: the old wrap asks for 2 passes, fewer than a
    // wrap made today.
    QCOMPARE(costoDellAvvolta(carte, FileChiavi::Tipo::Password).first, 2u);

    ArchivioPassword store(dir.filePath(QStringLiteral("unins000.dll")));
    // accedi() and then ApriAlLogin(), as at a login: the first handles the store and the second
    // the cards. The checks below look at what each of them brought up to date.
    QCOMPARE(store.accedi(QStringLiteral("Segreta 1")), ArchivioPassword::Esito::Accettata);
    QCOMPARE(ChiaviArchivio::ApriAlLogin(carte, PasswordNormalizzata(QStringLiteral("Segreta 1"))),
             ChiaviArchivio::Esito::Aperta);
    QVERIFY(ChiaviArchivio::SchedeCifrate(carte));
    FormatoSchede formato;
    QCOMPARE(FormatoSchede::DelFile(carte, formato), FormatoSchede::Stato::Sigillato);
    QCOMPARE(SegnoCifratura::Letto(carte), formato.id());
    // The store's hash now costs a guess what the key's wrap will.
    const QString hash = FileProfilo(dir.filePath(QStringLiteral("unins000.dll")))
                             .leggi(ArchivioPassword::Sezione, ArchivioPassword::Chiave);
    // The hash text carries its own cost, with the passes as "t=". The old value being gone shows
    // that the login hashed the password again.
    QVERIFY2(!hash.contains(QLatin1String("t=2,")), qPrintable(hash));

    // Run once after the login and once after the update to the current format, so both steps are
    // held to the same content.
    const auto tuttoSiLegge = [&] {
        TArchivio a(carte);
        a.Apri();
        QCOMPARE(a.NumeroSchede(), 3);
        const TScheda prima = a.LeggiScheda(1), seconda = a.LeggiScheda(2), terza = a.LeggiScheda(3);
        a.Chiudi();
        QCOMPARE(campo(prima, Campo::Campo01), QStringLiteral("Rossi Mario"));
        QCOMPARE(campo(seconda, Campo::Note), QStringLiteral("versione nuova"));
        QCOMPARE(campo(terza, Campo::Note), QStringLiteral("salvata dopo la cifratura"));
        // Collects the note of every version and draft of a card; one that cannot be read appears
        // as a word of its own and fails the comparison.
        const auto note = [&](int numero, const TScheda &attuale) {
            QStringList n;
            for (const Storico::Voce &v : Storico::DellaScheda(carte, numero, attuale).voci) {
                TScheda s;
                n << (Storico::Leggi(carte, v, s) ? campo(s, Campo::Note) : QStringLiteral("illeggibile"));
            }
            return n;
        };
        QCOMPARE(note(2, seconda), QStringList{QStringLiteral("versione vecchia")});
        QCOMPARE(note(3, terza), QStringList{QString()});
        // Asks just that the draft is among the entries, whereas the two cards above must have
        // exactly one earlier version each.
        QVERIFY(note(1, prima).contains(QStringLiteral("bozza non salvata")));
        DepositoAllegati::Lettura allegato(DepositoAllegati(carte), campo(prima, Campo::File01));
        QVERIFY(allegato.aperta());
        char testo[200];
        const qint64 letti = allegato.leggi(testo, sizeof testo);
        // A failed read returns a negative count; raised to zero it gives an empty text, which
        // fails the check instead of being used as a length.
        QVERIFY(QByteArray(testo, int(std::max<qint64>(letti, 0))).startsWith("Contratto di prova"));
    };
    tuttoSiLegge();
    QVERIFY(Protezione::DaAggiornare(dir.path()));
    QVERIFY(Protezione::Aggiorna(dir.path(), {}).riuscito());
    // The update must also clear the need for itself, or the program would offer it again each
    // time.
    QVERIFY(!Protezione::DaAggiornare(dir.path()));
    QCOMPARE(FormatoSchede::DelFile(carte, formato), FormatoSchede::Stato::Sigillato);
    QCOMPARE(formato.versione(), FormatoSchede::VersioneAttuale);
    tuttoSiLegge();

    // The recovery key, as a word processor writes it (en dashes, lower case), opens it too.
    Sigillo::DimenticaTutte();
    std::shared_ptr<const Sigillo::Chiave> chiave;
    // The key mixes an en dash, an em dash, a minus sign and spaces as separators, all of which
    // must be ignored.
    QCOMPARE(ChiaviArchivio::ApriConRecupero(
                 carte, ChiaviArchivio::CodiceRecupero(QStringLiteral("7k2q\u2013m9xd\u2013 4hjt 0pwr\u2014zv8c\u22123nyb")),
                 chiave),
             ChiaviArchivio::Esito::Aperta);
    QCOMPARE(store.cambia(QStringLiteral("Segreta 1"), QStringLiteral("Nuova 2"), QStringLiteral("Nuova 2")),
             ArchivioPassword::Cambio::Fatto);
    const auto [passaggi, memoria] = costoDellAvvolta(carte, FileChiavi::Tipo::Password);
    // The new wrap must reach the minimum in both passes and memory; raising one alone would not
    // be enough.
    QVERIFY(passaggi >= CostoArgon::PassaggiMinimi);
    QVERIFY(memoria >= CostoArgon::MemoriaMinima);
    QCOMPARE(ChiaviArchivio::Apri(carte, PasswordNormalizzata(QStringLiteral("nuova 2")), chiave),
             ChiaviArchivio::Esito::Aperta);
}

// A password is the same however its accents were typed (composed or not), also against
// a hash made of the uncomposed form before; a recovery key of the wrong length is a
// wrong format, not a wrong key; a password longer than the store takes is refused.
void TestProtezione::passwordComposteEChiaviDiRecuperoComeSiDigitano() {
    // The two strings look alike but hold 11 and 13 characters, because the second writes each of
    // its two accents as a separate mark after the letter.
    const QString composta = QStringLiteral("Perch\u00E9 cos\u00EC"), scomposta = QStringLiteral("Perche\u0301 cosi\u0300");
    QVERIFY(cifra(composta).riuscito());
    const QString carte = QDir(cartella()).filePath(QStringLiteral("Database.pro"));
    std::shared_ptr<const Sigillo::Chiave> chiave;
    QCOMPARE(ChiaviArchivio::Apri(carte, PasswordNormalizzata(scomposta), chiave), ChiaviArchivio::Esito::Aperta);
    // A store hashed from the uncomposed bytes by an older version opens as typed then,
    // and is hashed anew from the composed form.
    const QString store = QDir(cartella()).filePath(QStringLiteral("unins000.dll"));
    const QByteArray byte = QStringLiteral("PERCHE\u0301 COSI\u0300").toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // Two passes and 64 << 20, or 67108864, bytes of memory: a hash made directly with the
    // library, so that the store's own normalization does not touch the bytes.
    QCOMPARE(crypto_pwhash_str(hash, byte.constData(), quint64(byte.size()), 2, 64u << 20), 0);
    FileProfilo(store).scrivi(ArchivioPassword::Sezione, ArchivioPassword::Chiave, QString::fromLatin1(hash));
    ArchivioPassword archivio(store);
    // The order of these three checks is the point. The composed form is wrong against the old
    // hash, the login with the uncomposed form succeeds and rewrites the hash, and from then on
    // the composed form is right.
    QCOMPARE(archivio.verifica(composta), ArchivioPassword::Esito::Errata);
    QCOMPARE(archivio.accedi(scomposta), ArchivioPassword::Esito::Accettata);
    QCOMPARE(archivio.verifica(composta), ArchivioPassword::Esito::Accettata);

    // Five groups instead of six: the length is judged before the key is tried.
    QCOMPARE(archivio.recupera(QStringLiteral("7K2Q-M9XD-4HJT-0PWR-ZV8C"), QStringLiteral("Altra"), QStringLiteral("Altra")),
             ArchivioPassword::Recupero::FormatoNonValido);
    QCOMPARE(archivio.recupera(QStringLiteral("7K2Q-M9XD-4HJT-0PWR-ZV8C-3NYB"), QStringLiteral("Altra"),
                               QStringLiteral("Altra")),
             ArchivioPassword::Recupero::ChiaveErrata);
    // One character over the limit, made of letters that take two bytes each in UTF-8, so the
    // limit is tested with text whose byte count is larger than its length.
    const QString lunga(PasswordNormalizzata::CaratteriMassimi + 1, u'\u00E8');
    QCOMPARE(archivio.cambia(composta, lunga, lunga), ArchivioPassword::Cambio::TroppoLunga);
    // None of the refused calls above may have touched the store, so the password in force still
    // works.
    QCOMPARE(archivio.verifica(composta), ArchivioPassword::Esito::Accettata);
}

#include "tst_protezione.moc"

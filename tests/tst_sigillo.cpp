// The card file of an encrypted archive: every card sealed on its own, read and written in
// place as a plain one is, with its history; a changed byte, a swapped card, a missing key
// and a cut or damaged file told apart; what a crash leaves put right as for a plain file.
#include "Archivio.h"
#include "DueProcessi.h"
#include "FileChiavi.h"
#include "ImportazioneInterrotta.h"
#include "MemoriaProtetta.h"
#include "SegnoCifratura.h"
#include "Sigillo.h"
#include "Storico.h"

#include <QtTest>

#include <csignal>
#include <cstring>
#include <random>
#include <zlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

class TestSigillo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void schedeSigillateNulleInChiaro();
    void byteCambiatoEScambioDiSchede_data();
    void byteCambiatoEScambioDiSchede();
    void senzaChiaveOConUnAltraNullaSiApre();
    void testaDanneggiataEFileTagliato();
    void nienteInChiaroInUnArchivioCifrato_data();
    void nienteInChiaroInUnArchivioCifrato();
    void storicoSigillato();
    void pezziLegatiAlLoroRuolo_data();
    void pezziLegatiAlLoroRuolo();
    void fileIntegroOComeUnTutto_data();
    void fileIntegroOComeUnTutto();
    void scrittureUcciseSempreSpiegate();
    void dueCopieScrivonoInsieme();
    void salvataggioStrappatoRiparatoConLaChiave();
    void importazioneInterrottaAnnullata();
    void chiaveEIndiceFuoriDaiCoreDump();
    void nonceMaiRipetutiAncheDopoUnaFork();

private:
    QString carte() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    QByteArray contenuto(const QString &percorso) const;
    // A new encrypted archive without cards: its key file and its key open.
    void preparaCifrato();
    std::unique_ptr<QTemporaryDir> m_cartella;
    std::shared_ptr<const Sigillo::Chiave> m_chiave;
};

namespace {

TScheda scheda(const QString &primo, const QString &note = {}) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, primo);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL"));
    CampoDaTesto(s, Campo::Data, QStringLiteral("03/01/2027"));
    CampoDaTesto(s, Campo::Note, note);
    ScriviSegnalato(s, false);
    return s;
}

QString primo(const TScheda &s) { return TestoDaCampo(s, Campo::Campo01); }

constexpr int Testa = FormatoSchede::DimensioneTesta, Slot = Sigillo::DimensioneSlot;

} // namespace

void TestSigillo::init() {
    m_cartella = std::make_unique<QTemporaryDir>();
    preparaCifrato();
}

void TestSigillo::cleanup() {
    Sigillo::DimenticaTutte();
    RegistroIndice::Dimentica();
    m_chiave.reset();
}

void TestSigillo::preparaCifrato() {
    m_chiave = Sigillo::Chiave::Nuova();
    FileChiavi chiavi;
    chiavi.id = m_chiave->id();
    chiavi.avvolte.push_back({FileChiavi::Tipo::Recupero, QByteArray("avvolta dal recupero")});
    QVERIFY(chiavi.scrivi(FileChiavi::Percorso(carte())));
    Sigillo::Registra(m_chiave);
}

QByteArray TestSigillo::contenuto(const QString &percorso) const {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestSigillo::schedeSigillateNulleInChiaro() {
    TArchivio a(carte());
    a.Apri();
    QVERIFY(a.Formato().sigillato());
    QCOMPARE(a.NumeroSchede(), 0);
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("Rossi"), QStringLiteral("via Roma 1"))), 1);
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("Bianchi"))), 2);
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("Verdi"))), 3);
    a.ScriviScheda(2, scheda(QStringLiteral("Neri"), QStringLiteral("piazza Duomo")));
    QCOMPARE(QFileInfo(carte()).size(), qint64(Testa + 3 * Slot));
    QCOMPARE(primo(a.LeggiScheda(2)), QStringLiteral("Neri"));
    QStringList lette;
    a.Apri();
    while (!a.Fine()) {
        int n = 0;
        lette << primo(a.LeggiSuccessiva(n));
    }
    QCOMPARE(lette, QStringList({"Rossi", "Neri", "Verdi"}));
    QVERIFY(a.Danneggiate().empty());
    const TArchivio::Indicizzato indice = a.Indice();
    QCOMPARE(indice.indice->schede(), 3);
    QCOMPARE(QByteArray(indice.indice->campo(2, Campo::Campo01).dati, 5), QByteArray("Verdi"));
    a.Chiudi();
    // Neither the cards nor the version kept of the overwritten one are in the clear.
    const QByteArray tutto = contenuto(carte()) + contenuto(Storico::Percorso(carte()));
    for (const char *testo : {"Rossi", "Bianchi", "Verdi", "Neri", "via Roma", "piazza Duomo", "03/01/2027"})
        QVERIFY2(!tutto.contains(testo), testo);
    // The version kept reads back, sealed as it was.
    const Storico::Versioni versioni = Storico::DellaScheda(carte(), 2, scheda(QStringLiteral("Neri")));
    QCOMPARE(int(versioni.voci.size()), 1);
    TScheda versione;
    QVERIFY(Storico::Leggi(carte(), versioni.voci[0], versione));
    QCOMPARE(primo(versione), QStringLiteral("Bianchi"));
}

void TestSigillo::byteCambiatoEScambioDiSchede_data() {
    QTest::addColumn<QString>("guasto");
    QTest::addColumn<QList<int>>("danneggiate");
    QTest::newRow("un byte cambiato nella seconda") << "byte" << QList<int>{2};
    QTest::newRow("il nonce della terza") << "nonce" << QList<int>{3};
    QTest::newRow("la prima e la terza scambiate") << "scambio" << QList<int>{1, 3};
}

void TestSigillo::byteCambiatoEScambioDiSchede() {
    QFETCH(QString, guasto);
    QFETCH(QList<int>, danneggiate);
    {
        TArchivio a(carte());
        a.Apri();
        for (const char *nome : {"Uno", "Due", "Tre", "Quattro"})
            a.AccodaScheda(scheda(QString::fromLatin1(nome)));
    }
    QByteArray b = contenuto(carte());
    if (guasto == u"byte")
        b[Testa + Slot + 100] = char(b[Testa + Slot + 100] ^ 0x01);
    else if (guasto == u"nonce")
        b[Testa + 2 * Slot] = char(b[Testa + 2 * Slot] ^ 0x80);
    else
        b = b.left(Testa) + b.mid(Testa + 2 * Slot, Slot) + b.mid(Testa + Slot, Slot) + b.mid(Testa, Slot)
            + b.mid(Testa + 3 * Slot);
    QFile f(carte());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
    f.close();

    TArchivio a(carte());
    a.Apri();
    for (int n = 1; n <= 4; ++n) {
        if (danneggiate.contains(n)) {
            try {
                a.LeggiScheda(n);
                QFAIL("a damaged card was read");
            } catch (const SchedaDanneggiata &e) {
                QCOMPARE(e.numero(), n);
            }
        } else {
            QVERIFY(!primo(a.LeggiScheda(n)).isEmpty());
        }
    }
    const TArchivio::Indicizzato indice = a.Indice();
    if (guasto == u"scambio") {
        // Cards moved are not the ones the header vouches for: said by the first whole
        // reading, and from then on nothing is read or written over them.
        QVERIFY(!indice.errore.empty());
        try {
            a.Apri();
            QFAIL("a card file whose cards were moved is written to");
        } catch (const ErroreArchivio &e) {
            QCOMPARE(e.codice(), EBADMSG);
        }
        QCOMPARE(contenuto(carte()), b);
        return;
    }
    QVERIFY(indice.errore.empty());
    QCOMPARE(QList<int>(indice.indice->danneggiate().begin(), indice.indice->danneggiate().end()), danneggiate);
    QCOMPARE(indice.indice->campo(danneggiate.front() - 1, Campo::Campo01).lunghezza, 0);
    // A damaged card is saved over as any other, and is whole again; its damaged bytes
    // are what the history keeps of it.
    a.ScriviScheda(danneggiate.front(), scheda(QStringLiteral("Riscritta")));
    QCOMPARE(primo(a.LeggiScheda(danneggiate.front())), QStringLiteral("Riscritta"));
    QVERIFY(!a.Indice().indice->danneggiate().empty() || danneggiate.size() == 1);
    a.AccodaScheda(scheda(QStringLiteral("Cinque")));
    QCOMPARE(primo(a.LeggiScheda(5)), QStringLiteral("Cinque"));
}

void TestSigillo::senzaChiaveOConUnAltraNullaSiApre() {
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Rossi")));
    }
    const QByteArray prima = contenuto(carte());
    Sigillo::DimenticaTutte();
    m_chiave.reset();
    TArchivio a(carte());
    try {
        a.Apri();
        QFAIL("opened without its key");
    } catch (const ErroreArchivio &e) {
        QCOMPARE(e.codice(), ENOKEY);
    }
    QVERIFY(!Storico::AccodaBozza(carte(), 1, scheda(QStringLiteral("bozza")), 0));
    // Another key under the same id opens nothing, and writes nothing.
    unsigned char altra[Sigillo::ByteChiave] = {7};
    FormatoSchede letto;
    QCOMPARE(FormatoSchede::DelFile(carte(), letto), FormatoSchede::Stato::Sigillato);
    Sigillo::Registra(Sigillo::Chiave::Da(altra, letto.id()));
    // The header's keyed check already tells it is not this key.
    try {
        a.Apri();
        QFAIL("opened with another key");
    } catch (const ErroreArchivio &e) {
        QCOMPARE(e.codice(), EBADMSG);
    }
    QCOMPARE(contenuto(carte()), prima);
}

void TestSigillo::testaDanneggiataEFileTagliato() {
    {
        TArchivio a(carte());
        a.Apri();
        for (const char *nome : {"Uno", "Due", "Tre"})
            a.AccodaScheda(scheda(QString::fromLatin1(nome)));
    }
    // Cut mid-card by something else than a write of the program: the header vouches for
    // three cards, so it is said, and nothing goes over what is left of the third.
    const QByteArray intero = contenuto(carte());
    QVERIFY(QFile::resize(carte(), Testa + 2 * Slot + 1000));
    TArchivio a(carte());
    try {
        a.Apri();
        QFAIL("a card file cut back was taken as whole");
    } catch (const ErroreArchivio &e) {
        QCOMPARE(e.codice(), EBADMSG);
    }
    QCOMPARE(contenuto(carte()), intero.left(Testa + 2 * Slot + 1000));
    QFile tutto(carte());
    QVERIFY(tutto.open(QIODevice::WriteOnly) && tutto.write(intero) == intero.size());
    tutto.close();
    // A changed byte in the header: nothing is read, nothing written.
    QByteArray b = contenuto(carte());
    b[40] = char(b[40] ^ 0x10);
    QFile f(carte());
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(b) == b.size());
    f.close();
    try {
        a.Apri();
        QFAIL("a damaged header was read");
    } catch (const ErroreArchivio &e) {
        QCOMPARE(e.codice(), EBADMSG);
    }
    QCOMPARE(contenuto(carte()), b);
}

void TestSigillo::nienteInChiaroInUnArchivioCifrato_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("segnato"); // the settings carry the mark
    QTest::addColumn<bool>("senzaChiavi"); // the key file is gone
    QTest::newRow("un bit della firma cambiato") << "firma" << false << false;
    QTest::newRow("un file di schede in chiaro messo al suo posto") << "inChiaro" << false << false;
    QTest::newRow("schede in chiaro e file delle chiavi tolto") << "inChiaro" << true << true;
    QTest::newRow("file delle chiavi tolto, file delle schede vuoto") << "vuoto" << true << true;
    QTest::newRow("un file di schede corto, non cifrato") << "corto" << true << false;
}

// An encrypted archive never falls back to reading or writing plain cards: whatever its
// card file has become, nothing is read from it, nothing written, no card in the clear.
void TestSigillo::nienteInChiaroInUnArchivioCifrato() {
    QFETCH(QString, caso);
    QFETCH(bool, segnato);
    QFETCH(bool, senzaChiavi);
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Sigillata")));
    }
    if (segnato)
        SegnoCifratura::Scrivi(m_cartella->filePath(QStringLiteral("Archivio.ini")), m_chiave->id());
    QByteArray b = contenuto(carte());
    if (caso == u"firma") {
        b[3] = char(b[3] ^ 0x01);
    } else if (caso == u"inChiaro") {
        const TScheda vecchia = scheda(QStringLiteral("Vecchia"));
        b = QByteArray(reinterpret_cast<const char *>(&vecchia), DimensioneScheda).repeated(2);
    } else if (caso == u"vuoto") {
        b.clear();
    } else {
        b = QByteArray(100, 'x');
    }
    QFile f(carte());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size());
    f.close();
    if (senzaChiavi)
        QVERIFY(QFile::remove(FileChiavi::Percorso(carte())));

    QVERIFY(SegnoCifratura::Atteso(carte()));
    FormatoSchede formato;
    QCOMPARE(FormatoSchede::DelFile(carte(), formato), FormatoSchede::Stato::TestaDanneggiata);
    TArchivio a(carte());
    try {
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Nuova in chiaro")));
        QFAIL("a card file without its sealed header was taken as plain");
    } catch (const ErroreArchivio &e) {
        QVERIFY2(e.codice() == EBADMSG || e.codice() == ENOKEY, e.what());
    }
    const TArchivio::Indicizzato indice = TArchivio::LeggiIndice(carte());
    QVERIFY(!indice.errore.empty());
    QCOMPARE(indice.indice ? indice.indice->schede() : 0, 0);
    QCOMPARE(contenuto(carte()), b);
    QVERIFY(!contenuto(carte()).contains("Nuova in chiaro"));
    QVERIFY(!contenuto(Storico::Percorso(carte())).contains("Nuova in chiaro"));
}

void TestSigillo::pezziLegatiAlLoroRuolo_data() {
    QTest::addColumn<QString>("caso");
    QTest::newRow("la versione di una scheda copiata al suo posto nel file delle schede") << "versione";
    QTest::newRow("la bozza di una scheda copiata al suo posto nel file delle schede") << "bozza";
    QTest::newRow("l'ora di una versione riscritta, col suo CRC") << "ora";
}

// Each sealed piece opens only in its role and place: a version or a draft made the card
// does not open, and neither does a version whose time was changed.
void TestSigillo::pezziLegatiAlLoroRuolo() {
    QFETCH(QString, caso);
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Prima")));
        a.AccodaScheda(scheda(QStringLiteral("Seconda")));
        a.ScriviScheda(1, scheda(QStringLiteral("Prima ora")));
    }
    QVERIFY(Storico::AccodaBozza(carte(), 2, scheda(QStringLiteral("Seconda in bozza")), 5));
    constexpr int TestaStorico = 64, Voce = 48 + Slot;
    QByteArray storico = contenuto(Storico::Percorso(carte()));
    QCOMPARE(storico.size(), TestaStorico + 2 * Voce);
    const auto scrivi = [](const QString &percorso, qint64 dove, const QByteArray &byte) {
        QFile f(percorso);
        return f.open(QIODevice::ReadWrite) && f.seek(dove) && f.write(byte) == byte.size();
    };
    if (caso == u"ora") {
        // A day earlier, its head's CRC made to match.
        QByteArray testa = storico.mid(TestaStorico, 44);
        testa[13] = char(testa[13] ^ 0x05);
        const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef *>(testa.constData()), 44));
        for (int i = 0; i < 4; ++i)
            testa += char(crc >> (8 * i));
        QVERIFY(scrivi(Storico::Percorso(carte()), TestaStorico, testa));
        QVERIFY(Storico::DellaScheda(carte(), 1, scheda(QStringLiteral("Prima ora"))).voci.empty());
        QVERIFY(!Storico::TutteLeVersioni(carte(), {}).integro);
        return;
    }
    const int voce = caso == u"versione" ? 0 : 1, numero = caso == u"versione" ? 1 : 2;
    QVERIFY(scrivi(carte(), Testa + qint64(numero - 1) * Slot, storico.mid(TestaStorico + voce * Voce + 48, Slot)));
    TArchivio a(carte());
    a.Apri();
    QVERIFY_THROWS_EXCEPTION(SchedaDanneggiata, a.LeggiScheda(numero));
    QCOMPARE(primo(a.LeggiScheda(3 - numero)), numero == 1 ? QStringLiteral("Seconda") : QStringLiteral("Prima ora"));
}

void TestSigillo::fileIntegroOComeUnTutto_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("nelFile"); // what the message tells of which cards
    QTest::addColumn<bool>("cambiate");
    QTest::newRow("una scheda rimessa ai byte di prima") << "indietro" << 3 << true;
    QTest::newRow("una scheda portata da un'altra copia con la stessa chiave") << "altraCopia" << 3 << true;
    QTest::newRow("il file tagliato di una scheda intera") << "tagliato" << 2 << false;
    QTest::newRow("una scheda in più, accodata da fuori") << "allungato" << 4 << false;
}

// The card file as a whole is what its header vouches for: a card rolled back, brought
// from another copy of the archive, cut off or added by anything but the program is said
// at the opening or by the first whole reading, and nothing is written over it.
void TestSigillo::fileIntegroOComeUnTutto() {
    QFETCH(QString, caso);
    QFETCH(int, nelFile);
    QFETCH(bool, cambiate);
    {
        TArchivio a(carte());
        a.Apri();
        for (const char *nome : {"Uno", "Due", "Tre"})
            a.AccodaScheda(scheda(QString::fromLatin1(nome)));
    }
    const QByteArray prima = contenuto(carte());
    QTemporaryDir altra;
    QVERIFY(QFile::copy(carte(), altra.filePath(QStringLiteral("Database.pro"))));
    {
        TArchivio a(carte());
        a.Apri();
        a.ScriviScheda(2, scheda(QStringLiteral("Due, poi")));
        TArchivio b(altra.filePath(QStringLiteral("Database.pro")));
        b.Apri();
        b.ScriviScheda(2, scheda(QStringLiteral("Due, nell'altra")));
    }
    QByteArray b = contenuto(carte());
    if (caso == u"indietro")
        b.replace(Testa + Slot, Slot, prima.mid(Testa + Slot, Slot));
    else if (caso == u"altraCopia")
        b.replace(Testa + Slot, Slot, contenuto(altra.filePath(QStringLiteral("Database.pro"))).mid(Testa + Slot, Slot));
    else if (caso == u"tagliato")
        b.chop(Slot);
    else
        b += b.mid(Testa + Slot, Slot);
    QFile f(carte());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(b) == b.size());
    f.close();
    RegistroIndice::Dimentica();
    bool detto = false;
    try {
        TArchivio a(carte());
        a.Apri();
        detto = !a.Indice().errore.empty();
        a.Apri();
        a.ScriviScheda(1, scheda(QStringLiteral("Scritta sopra")));
        QFAIL("a card file that is not what its header vouches for was written to");
    } catch (const ErroreArchivio &e) {
        QCOMPARE(e.codice(), EBADMSG);
        detto = true;
    }
    QVERIFY(detto);
    QCOMPARE(contenuto(carte()), b);
    const TArchivio::Garanzia g = TArchivio::Garantite(carte());
    QCOMPARE(g.nelFile, nelFile);
    QCOMPARE(g.garantite, 3);
    QCOMPARE(g.cambiate, cambiate);
}

// Saves and appends killed at any moment: the next opening always explains what the disk
// holds, every card opens, and the header vouches for them all.
void TestSigillo::scrittureUcciseSempreSpiegate() {
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Uno")));
        a.AccodaScheda(scheda(QStringLiteral("Due")));
    }
    std::mt19937 caso(20270104);
    for (int volta = 0; volta < 30; ++volta) {
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            TArchivio a(carte());
            for (int i = 1;; ++i) {
                a.Apri();
                if (i % 3 == 0)
                    a.AccodaScheda(scheda(QStringLiteral("Accodata %1").arg(i)));
                else
                    a.ScriviScheda(2, scheda(QStringLiteral("Salvata %1").arg(i)));
                a.Chiudi();
            }
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(500, 20000)(caso)));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        RegistroIndice::Dimentica();
        TArchivio a(carte());
        a.Apri();
        const TArchivio::Indicizzato indice = a.Indice();
        QVERIFY2(indice.errore.empty(), qPrintable(QStringLiteral("volta %1: %2").arg(volta).arg(QString::fromStdString(indice.errore))));
        QVERIFY2(indice.indice->danneggiate().empty(), qPrintable(QStringLiteral("volta %1").arg(volta)));
        QCOMPARE(primo(a.LeggiScheda(1)), QStringLiteral("Uno"));
        // One of the versions written, whole (a slow machine may not have saved it yet).
        const QString due = primo(a.LeggiScheda(2));
        QVERIFY2(due == QStringLiteral("Due") || due.startsWith(QStringLiteral("Salvata")), qPrintable(due));
    }
}

// Two running copies saving and appending at once: each write takes the header as the
// other left it, so that it vouches for every card of both.
void TestSigillo::dueCopieScrivonoInsieme() {
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Comune")));
    }
    constexpr int PerCopia = 120;
    QVERIFY(InDueProcessi([&](int k) {
        try {
            for (int i = 0; i < PerCopia; ++i) {
                TArchivio a(carte());
                a.Apri();
                if (i % 4 == 3)
                    a.ScriviScheda(1, scheda(QStringLiteral("Comune, dalla copia %1").arg(k)));
                else
                    a.AccodaScheda(scheda(QStringLiteral("copia %1 scheda %2").arg(k).arg(i)));
            }
        } catch (const ErroreArchivio &) {
            return false;
        }
        return true;
    }));
    RegistroIndice::Dimentica();
    TArchivio a(carte());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 1 + 2 * (PerCopia - PerCopia / 4));
    const TArchivio::Indicizzato indice = a.Indice();
    QVERIFY2(indice.errore.empty(), indice.errore.c_str());
    QVERIFY(indice.indice->danneggiate().empty());
}

void TestSigillo::storicoSigillato() {
    TArchivio a(carte());
    a.Apri();
    a.AccodaScheda(scheda(QStringLiteral("Prima")));
    a.ScriviScheda(1, scheda(QStringLiteral("Seconda")));
    a.ScriviScheda(1, scheda(QStringLiteral("Terza")));
    QVERIFY(Storico::AccodaBozza(carte(), 1, scheda(QStringLiteral("Bozza segreta")), 1));
    const Storico::Versioni v = Storico::DellaScheda(carte(), 1, a.LeggiScheda(1));
    QCOMPARE(int(v.voci.size()), 3);
    QStringList lette;
    for (const Storico::Voce &voce : v.voci) {
        TScheda s;
        QVERIFY(Storico::Leggi(carte(), voce, s));
        lette << primo(s);
    }
    lette.sort();
    QCOMPARE(lette, QStringList({"Bozza segreta", "Prima", "Seconda"}));
    // Its checksums are keyed: the CRC-32 of no card is in the file.
    const QByteArray storico = contenuto(Storico::Percorso(carte()));
    QVERIFY(!storico.contains("Bozza"));
    for (const char *nome : {"Prima", "Seconda", "Terza"}) {
        const quint32 crc = Storico::Somma(scheda(QString::fromLatin1(nome)));
        QVERIFY(!storico.contains(QByteArray(reinterpret_cast<const char *>(&crc), 4)));
    }
    // The versions for a merge come with the CRC-32 of their cards, as a plain history's.
    const Storico::Elenco e = Storico::TutteLeVersioni(carte(), {});
    QVERIFY(e.integro);
    QCOMPARE(int(e.versioni.size()), 2);
    QCOMPARE(e.versioni[0].sommaChiara, Storico::Somma(scheda(QStringLiteral("Prima"))));
    // Without the key the history lists nothing, and keeps nothing.
    Sigillo::DimenticaTutte();
    QVERIFY(Storico::DellaScheda(carte(), 1, scheda(QStringLiteral("Terza"))).voci.empty());
    QVERIFY(!Storico::TutteLeVersioni(carte(), {}).integro);
}

void TestSigillo::salvataggioStrappatoRiparatoConLaChiave() {
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Uno")));
        a.AccodaScheda(scheda(QStringLiteral("Vecchia")));
        a.AccodaScheda(scheda(QStringLiteral("Tre")));
    }
    // A save's steps up to its write, then half of the new card on the disk.
    FormatoSchede formato;
    QCOMPARE(FormatoSchede::DelFile(carte(), formato), FormatoSchede::Stato::Sigillato);
    CodificaSchede codifica(formato);
    Storico::VersioneDaAccodare v;
    v.numero = 2;
    SlotScheda vecchia;
    std::memcpy(vecchia.byte, contenuto(carte()).constData() + Testa + Slot, Slot);
    const TScheda comEra = scheda(QStringLiteral("Vecchia"));
    v.prendi(formato, vecchia, &comEra);
    v.somma = codifica.somma(comEra);
    v.sommaNuova = codifica.somma(scheda(QStringLiteral("Nuova")));
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(carte()).constData(), &st) == 0);
    QVERIFY(Storico::Accoda(carte(), formato, v, st, 1));
    SlotScheda nuova;
    codifica.scrivi(scheda(QStringLiteral("Nuova")), 2, nuova.byte);
    // The header notes the write before it is made.
    const auto annota = [&] {
        const QByteArray testa = contenuto(carte()).left(Testa);
        RiassuntoSchede r;
        QVERIFY(r.leggi(reinterpret_cast<const unsigned char *>(testa.constData()), *m_chiave));
        SlotScheda sulDisco;
        std::memcpy(sulDisco.byte, contenuto(carte()).constData() + Testa + Slot, Slot);
        r.annota(2, RiassuntoSchede::Etichetta(sulDisco.byte), RiassuntoSchede::Etichetta(nuova.byte), *m_chiave);
        QFile t(carte());
        const QByteArray nota = formato.testaNuova(r);
        QVERIFY(t.open(QIODevice::ReadWrite) && t.write(nota) == nota.size());
    };
    annota();
    QFile f(carte());
    QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(Testa + Slot + 2000)
            && f.write(reinterpret_cast<const char *>(nuova.byte) + 2000, Slot - 2000) == Slot - 2000);
    f.close();
    const QByteArray strappata = contenuto(carte());
    // Without the key the repair waits; with it, the card as it was comes back.
    Sigillo::DimenticaTutte();
    TArchivio::Ripara(carte());
    QCOMPARE(contenuto(carte()), strappata);
    Sigillo::Registra(m_chiave);
    TArchivio a(carte());
    a.Apri();
    QCOMPARE(primo(a.LeggiScheda(2)), QStringLiteral("Vecchia"));
    QCOMPARE(primo(a.LeggiScheda(3)), QStringLiteral("Tre"));
    // A whole new card is no torn one: it stays.
    QVERIFY(Storico::Accoda(carte(), formato, v, st, 2));
    annota();
    QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(Testa + Slot)
            && f.write(reinterpret_cast<const char *>(nuova.byte), Slot) == Slot);
    f.close();
    a.Apri();
    QCOMPARE(primo(a.LeggiScheda(2)), QStringLiteral("Nuova"));
    QVERIFY(a.Indice().errore.empty()); // and the header vouches for what is there
}

void TestSigillo::importazioneInterrottaAnnullata() {
    {
        TArchivio a(carte());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Uno")));
    }
    QVERIFY(QFile::resize(carte(), Testa + Slot + 333)); // a damaged tail, kept as it was
    const QByteArray prima = contenuto(carte());
    {
        TArchivio::Accodamento accoda(carte());
        for (int i = 0; i < 600; ++i)
            accoda.aggiungi(scheda(QStringLiteral("Importata %1").arg(i)));
    } // never concluded
    QCOMPARE(contenuto(carte()), prima);
    // A merge's overwrite, undone with the rest after a crash: the record keeps the card
    // sealed as it was, and nothing of it in the clear.
    TArchivio::Accodamento::Piano piano;
    piano.sovrascritture.push_back({1, Storico::Somma(scheda(QStringLiteral("Uno")))});
    piano.nuova = [](std::size_t, TScheda &s) {
        s = scheda(QStringLiteral("Presa"));
        return true;
    };
    {
        TArchivio::Accodamento unione(carte(), piano);
        unione.aggiungi(scheda(QStringLiteral("Aggiunta")));
        QVERIFY(!contenuto(ImportazioneInterrotta::Percorso(carte())).contains("Uno"));
        TArchivio a(carte());
        a.Apri(); // held by the merge: nothing put right under it
    }
    QCOMPARE(contenuto(carte()), prima);
    TArchivio::Accodamento fatta(carte(), piano);
    fatta.aggiungi(scheda(QStringLiteral("Aggiunta")));
    QCOMPARE(fatta.concludi(), std::make_pair(2, 2));
    TArchivio a(carte());
    a.Apri();
    QCOMPARE(primo(a.LeggiScheda(1)), QStringLiteral("Presa"));
    QCOMPARE(primo(a.LeggiScheda(2)), QStringLiteral("Aggiunta"));
}

void TestSigillo::chiaveEIndiceFuoriDaiCoreDump() {
    QVERIFY2(FlagsDellaMappa(m_chiave->dati()).contains(" dd"), FlagsDellaMappa(m_chiave->dati()).constData());
    TArchivio a(carte());
    a.Apri();
    a.AccodaScheda(scheda(QStringLiteral("Rossi")));
    const auto indice = a.Indice().indice;
    QVERIFY(FlagsDellaMappa(indice->campo(0, Campo::Campo01).dati).contains(" dd"));
}

// The nonces are drawn many at a time: never one twice, neither in a run nor in a child
// forked with the same draw in its memory (one nonce twice under one key gives GCM away).
void TestSigillo::nonceMaiRipetutiAncheDopoUnaFork() {
    Sigillo::Cifrario cifrario(Sigillo::Chiave::Nuova());
    const auto nonce = [&](int quanti) {
        QSet<QByteArray> visti;
        unsigned char slot[Sigillo::DimensioneSlot];
        for (int i = 0; i < quanti; ++i) {
            cifrario.sigilla(scheda(QStringLiteral("Rossi")), quint32(i + 1), Sigillo::Legame{}, slot);
            visti.insert(QByteArray(reinterpret_cast<const char *>(slot), Sigillo::ByteNonce));
        }
        return visti;
    };
    QCOMPARE(nonce(300).size(), 300);
    int tubo[2];
    QVERIFY(::pipe(tubo) == 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        QByteArray tutti;
        for (const QByteArray &n : nonce(20))
            tutti += n;
        ::_exit(::write(tubo[1], tutti.constData(), std::size_t(tutti.size())) == tutti.size() ? 0 : 1);
    }
    const QSet<QByteArray> padre = nonce(20);
    QByteArray delFiglio(20 * Sigillo::ByteNonce, '\0');
    QCOMPARE(::read(tubo[0], delFiglio.data(), std::size_t(delFiglio.size())), ssize_t(delFiglio.size()));
    ::waitpid(figlio, nullptr, 0);
    ::close(tubo[0]);
    ::close(tubo[1]);
    for (int i = 0; i < 20; ++i)
        QVERIFY(!padre.contains(delFiglio.mid(i * Sigillo::ByteNonce, Sigillo::ByteNonce)));
}

QTEST_GUILESS_MAIN(TestSigillo)
#include "tst_sigillo.moc"

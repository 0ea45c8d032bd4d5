// Merging another copy of the archive: each card classified by both histories, the
// choices written all or nothing, attachments copied without replacing anything, and
// every unsuitable source refused before anything changes.
#include "Archivio.h"
#include "ChiaviArchivio.h"
#include "Copie.h"
#include "DepositoAllegati.h"
#include "DiscoPieno.h"
#include "IdentitaArchivio.h"
#include "ImportazioneInterrotta.h"
#include "Storico.h"
#include "Protezione.h"
#include "Sigillo.h"
#include "Unione.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using Unione::Errore;
using Unione::Scelta;

namespace {

// The card starts value-initialised and gets one text and a fixed date, so two cards built from
// the same text hold the same content. The scenario where both sides write "z" depends on that.
TScheda scheda(const QString &testo) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, testo);
    CampoDaTesto(s, Campo::Data, QStringLiteral("01/02/2020"));
    return s;
}

// The functions that work on cards or on the history take this path, while IdentitaArchivio and
// Unione::Apri take the folder; mixing the two up still compiles, since both are plain strings.
QString carteDi(const QString &cartella) { return cartella + QStringLiteral("/Database.pro"); }

// A base archive of three cards "1", "2", "3" with its identity and an empty history.
void creaBase(const QString &cartella, int quante = 3) {
    // mkpath makes the archive's own folder as well, which must exist before the card file can be
    // created in it.
    QDir().mkpath(cartella + QStringLiteral("/Documenti_Allegati"));
    TArchivio a(carteDi(cartella));
    a.Apri();
    for (int i = 1; i <= quante; ++i)
        a.AccodaScheda(scheda(QString::number(i)));
    a.Chiudi();
    // The identity is made here, before any copy is taken, so that a folder copied from this one
    // carries the same identity and is accepted as another copy of the same archive.
    QVERIFY(!IdentitaArchivio::Assicura(cartella).isEmpty());
    QVERIFY(Storico::AccodaBozza(carteDi(cartella), 0, scheda(QStringLiteral("bozza")), 0)); // the history file is made
}

// cp -a keeps times and permissions. The destination must not exist yet: with an existing folder,
// cp would put the copy inside it instead of making it the copy, which is why callers delete the
// old folder first.
void copiaCartella(const QString &da, const QString &a) {
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), da, a}), 0);
}

// "2=x" overwrites card 2 with "x" (as a save does, its old version into the history),
// "+y" appends a card "y".
void applica(const QString &cartella, const QString &operazioni) {
    // Operations run from left to right on one open archive, so "2=a,2=b" leaves "b" on card 2
    // with "a" among its older versions. Card numbers start at 1.
    TArchivio a(carteDi(cartella));
    a.Apri();
    // Skipping empty parts lets a scenario pass an empty string for a side that stays unchanged.
    for (const QString &op : operazioni.split(u',', Qt::SkipEmptyParts)) {
        if (op.startsWith(u'+'))
            a.AccodaScheda(scheda(op.mid(1)));
        else
            a.ScriviScheda(op.section(u'=', 0, 0).toInt(), scheda(op.section(u'=', 1)));
    }
    a.Chiudi();
}

// Gives the first field of each card in card order, which the tests join with "|": a fresh base
// reads "1|2|3".
QStringList testi(const QString &cartella) {
    TArchivio a(carteDi(cartella));
    a.Apri();
    QStringList t;
    for (int n = 1; n <= a.NumeroSchede(); ++n)
        t << TestoDaCampo(a.LeggiScheda(n), Campo::Campo01);
    a.Chiudi();
    return t;
}

// An empty list becomes an empty string, so a blank column in the scenario table means that no
// card belongs to that class.
QString elenco(const std::vector<int> &numeri) {
    QStringList t;
    for (int n : numeri)
        t << QString::number(n);
    return t.join(u',');
}

// Reduces the conflicts to their card numbers so that they compare like the other classes.
QString elenco(const std::vector<Unione::Conflitto> &conflitti) {
    std::vector<int> numeri;
    for (const auto &c : conflitti)
        numeri.push_back(c.numero);
    return elenco(numeri);
}

// Reads the raw bytes, so an equal result means the file is unchanged byte for byte, not merely
// that its cards read the same. A file that cannot be opened gives an empty array.
QByteArray contenuto(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// Each test, and each row of a data-driven one, starts from two folders with the same cards,
// identity and history. The tests change one or both, merge "la" into "qui", and then look at the
// cards, the history, the attachments and whatever a failed or stopped merge might leave behind.
class TestUnione : public QObject {
    Q_OBJECT

private slots:
    void init();
    void scenari_data();
    void scenari();
    void sceltaDeiConflitti_data();
    void sceltaDeiConflitti();
    void allegati();
    void sorgentiRifiutate_data();
    void sorgentiRifiutate();
    void copiaEFileDiSchede();
    void cambiatoNelFrattempo();
    void discoPieno();
    void unAltroProgrammaScrive();
    void moltePrese();
    void fermataDallUtente();
    void uccisoDuranteLaScrittura();
    void copieInConflitto();
    void copieCifrate_data();
    void copieCifrate();

private:
    // An archive of 700 cards here; there its first 600 changed and aggiunte added.
    void preparaMoltePrese(int aggiunte);
    // Merges la into qui; the comparison in c.
    Unione::Esito unisci(Unione::Confronto &c, Unione::Risultato &r, const QString &sorgente = {});

    // Owns both folders: replacing it deletes the previous temporary directory with everything in
    // it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // m_qui is the archive that receives the merge, m_la the one it is merged from.
    QString m_qui, m_la;
};

// Qt Test runs this before each test function and each data row; a test that needs a fresh pair
// for a second pass calls it itself.
void TestUnione::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    m_qui = m_dir->filePath(QStringLiteral("qui"));
    m_la = m_dir->filePath(QStringLiteral("la"));
    creaBase(m_qui);
    // The copy is taken after the identity and the history exist, so the two sides differ only by
    // what a test then does to them.
    copiaCartella(m_qui, m_la);
}

// Runs the three steps in their required order, opening the source, comparing and writing, and
// returns the first failure without trying the next step. An empty sorgente stands for m_la.
// Nothing sets a choice between comparing and writing, so conflicts go through with their default
// one, which leaves this side's card in place.
Unione::Esito TestUnione::unisci(Unione::Confronto &c, Unione::Risultato &r, const QString &sorgente) {
    Unione::Sorgente s;
    const QByteArray identita = IdentitaArchivio::Leggi(m_qui);
    Unione::Esito e = Unione::Apri(sorgente.isEmpty() ? m_la : sorgente, m_qui, identita, s);
    if (e.riuscito())
        e = Unione::Confronta(carteDi(m_qui), s, c);
    if (e.riuscito())
        e = Unione::Scrivi(carteDi(m_qui), s, c, r);
    return e;
}

void TestUnione::scenari_data() {
    QTest::addColumn<QString>("qui");
    QTest::addColumn<QString>("la");
    QTest::addColumn<QString>("guasto"); // "storico là", "storico qui": missing or damaged
    // This column and the next four hold card numbers as elenco() writes them, such as "4,5".
    QTest::addColumn<QString>("tenute");
    QTest::addColumn<QString>("prese");
    QTest::addColumn<QString>("entrambe");
    QTest::addColumn<QString>("aggiunte");
    QTest::addColumn<QString>("conflitti");
    QTest::addColumn<QString>("risultato"); // the cards after the merge, conflicts left as here

    // clang-format off
    QTest::newRow("cambiata solo qui") << "2=q" << "" << "" << "2" << "" << "" << "" << "" << "1|q|3";
    // The "2" still on this side is in the other side's history, which proves the other card
    // newer, so it is taken without asking.
    QTest::newRow("cambiata solo là") << "" << "2=l" << "" << "" << "2" << "" << "" << "" << "1|l|3";
    QTest::newRow("cambiata là due volte") << "" << "2=a,2=b" << "" << "" << "2" << "" << "" << "" << "1|b|3";
    // The other side's "a" is found in this side's history, so the other copy is merely behind and
    // the card here stays.
    QTest::newRow("qui più recente di là") << "2=a,2=b" << "2=a" << "" << "2" << "" << "" << "" << "" << "1|b|3";
    // Equal cards need no decision and appear in none of the lists, whatever their histories.
    QTest::newRow("cambiata allo stesso modo") << "2=z" << "2=z" << "" << "" << "" << "" << "" << "" << "1|z|3";
    // Neither history contains the other side's present card, so neither is known to be newer and
    // the user must choose.
    QTest::newRow("cambiata in modo diverso") << "2=q" << "2=l" << "" << "" << "" << "" << "" << "2" << "1|q|3";
    // Both sides added a card 4 independently. Neither replaces the other: this side's keeps
    // number 4 and the other's is appended as 5.
    QTest::newRow("aggiunte da entrambe") << "+q" << "+l" << "" << "" << "" << "4" << "" << "" << "1|2|3|q|l";
    QTest::newRow("aggiunte solo là") << "" << "+l1,+l2" << "" << "" << "" << "" << "4,5" << "" << "1|2|3|l1|l2";
    // The numbers in the lists are those of the other copy: card 5 there has no counterpart among
    // the four here. Cards only added come first and those kept beside a card of this side follow,
    // so "l5" lands at 5 and "l4" at 6.
    QTest::newRow("di tutto un po'") << "1=q,+q4" << "3=l,+l4,+l5" << "" << "1" << "3" << "4" << "5" << ""
                                     << "q|2|l|q4|l5|l4";
    // Without the other history nothing proves that "l" came after "2", so a card changed on one
    // side only becomes a conflict instead of being taken.
    QTest::newRow("senza storico là") << "" << "2=l" << "storico là" << "" << "" << "" << "" << "2" << "1|2|3";
    QTest::newRow("storico danneggiato qui") << "2=q" << "" << "storico qui" << "" << "" << "" << "" << "2"
                                              << "1|q|3";
    // With a history missing, two different cards 4 are no longer known to be separate additions:
    // they count as a conflict, and "l" is not appended.
    QTest::newRow("aggiunte, storico mancante") << "+q" << "+l" << "storico là" << "" << "" << "" << "" << "4"
                                                << "1|2|3|q";
    // clang-format on
}

void TestUnione::scenari() {
    QFETCH(QString, qui);
    QFETCH(QString, la);
    QFETCH(QString, guasto);
    applica(m_qui, qui);
    applica(m_la, la);
    if (guasto == u"storico là")
        QVERIFY(QFile::remove(m_la + QStringLiteral("/Storico.pro")));
    // One byte is overwritten near the end of the history, so the file keeps its length and only
    // its content is wrong.
    if (guasto == u"storico qui") {
        QFile f(m_qui + QStringLiteral("/Storico.pro"));
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(f.size() - 100) && f.write("x", 1) == 1);
    }
    // Counted after the damage and just before the merge, so the later difference is due to the
    // merge alone.
    const qint64 storicoPrima = Storico::Dimensione(carteDi(m_qui)).versioni;
    Unione::Confronto c;
    Unione::Risultato r;
    QVERIFY(unisci(c, r).riuscito());
    // QTEST compares with the column of that name in the current row.
    QTEST(elenco(c.tenute), "tenute");
    QTEST(elenco(c.prese), "prese");
    QTEST(elenco(c.entrambe), "entrambe");
    QTEST(elenco(c.aggiunte), "aggiunte");
    QTEST(elenco(c.conflitti), "conflitti");
    QTEST(testi(m_qui).join(u'|'), "risultato");
    // Each card taken went into the history first, as any overwrite.
    QCOMPARE(Storico::Dimensione(carteDi(m_qui)).versioni, storicoPrima + qint64(c.prese.size()));
    // The write reports as taken exactly the cards that the comparison had announced.
    QCOMPARE(r.prese, c.prese);
    // The record used to undo an unfinished write must be gone once the merge has succeeded, or
    // the next opening would treat it as interrupted.
    QVERIFY(!ImportazioneInterrotta::Presente(carteDi(m_qui)));
}

void TestUnione::sceltaDeiConflitti_data() {
    QTest::addColumn<int>("scelta");
    QTest::addColumn<QString>("risultato");
    QTest::newRow("tieni questa") << int(Scelta::TieniQuesta) << "1|q|3|4q";
    QTest::newRow("prendi l'altra") << int(Scelta::PrendiLAltra) << "1|l|3|4q";
    // The other side's card 2 does not touch card 2 here; it is appended after card 4 and becomes
    // card 5.
    QTest::newRow("tieni entrambe") << int(Scelta::TieniEntrambe) << "1|q|3|4q|l";
}

void TestUnione::sceltaDeiConflitti() {
    QFETCH(int, scelta);
    // The extra card 4 exists only here, so a card appended by the merge gets number 5 and its old
    // and new numbers cannot be confused with each other.
    applica(m_qui, QStringLiteral("2=q,+4q"));
    applica(m_la, QStringLiteral("2=l"));
    Unione::Sorgente s;
    QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
    Unione::Confronto c;
    QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
    QCOMPARE(elenco(c.conflitti), QStringLiteral("2"));
    // The choice is set in the comparison itself, between Confronta and Scrivi; card 2 is the only
    // conflict, hence index 0.
    c.conflitti[0].scelta = Scelta(scelta);
    Unione::Risultato r;
    QVERIFY(Unione::Scrivi(carteDi(m_qui), s, c, r).riuscito());
    QTEST(testi(m_qui).join(u'|'), "risultato");
    if (Scelta(scelta) == Scelta::TieniEntrambe) {
        QCOMPARE(r.aggiunte.size(), std::size_t(1));
        // The result pairs the number a card had in the other copy with the one it received here,
        // 2 and 5.
        QCOMPARE(r.aggiunte[0].la, 2);
        QCOMPARE(r.aggiunte[0].qui, 5);
    }
    // This side's card, overwritten, is still in its history.
    TArchivio a(carteDi(m_qui));
    a.Apri();
    const TScheda attuale = a.LeggiScheda(2);
    // The versions come newest first. When the other card was taken, the history of card 2 holds
    // the original "2" and then "q", so the front entry must be "q", the text overwritten by the
    // merge.
    const Storico::Versioni v = Storico::DellaScheda(carteDi(m_qui), 2, attuale);
    if (Scelta(scelta) == Scelta::PrendiLAltra) {
        TScheda vecchia;
        QVERIFY(!v.voci.empty() && Storico::Leggi(carteDi(m_qui), v.voci.front(), vecchia));
        QCOMPARE(TestoDaCampo(vecchia, Campo::Campo01), QStringLiteral("q"));
    }
}

void TestUnione::allegati() {
    // Card 4 of the other copy attaches "lettera.txt", which here is another file, and
    // "foto.jpg", the same file as here; card 5 attaches a file the other copy lacks.
    const auto scriviFile = [](const QString &percorso, const QByteArray &dati) {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size());
    };
    // The two files called lettera.txt differ in content while the two foto.jpg are equal, so the
    // merge must decide by content and not by name.
    scriviFile(m_qui + QStringLiteral("/Documenti_Allegati/lettera.txt"), "di qui");
    scriviFile(m_qui + QStringLiteral("/Documenti_Allegati/foto.jpg"), "foto");
    scriviFile(m_la + QStringLiteral("/Documenti_Allegati/lettera.txt"), "di là");
    scriviFile(m_la + QStringLiteral("/Documenti_Allegati/foto.jpg"), "foto");
    TScheda quattro = scheda(QStringLiteral("l4")), cinque = scheda(QStringLiteral("l5"));
    CampoDaTesto(quattro, Campo::File01, QStringLiteral("lettera.txt"));
    CampoDaTesto(quattro, Campo::File02, QStringLiteral("foto.jpg"));
    CampoDaTesto(cinque, Campo::File01, QStringLiteral("manca.pdf"));
    CampoDaTesto(cinque, Campo::File02, QStringLiteral("../fuori.txt"));
    {
        // The archive object lives only in this block, so it is destroyed before the merge opens
        // the same card file.
        TArchivio a(carteDi(m_la));
        a.Apri();
        a.AccodaScheda(quattro);
        a.AccodaScheda(cinque);
    }
    Unione::Confronto c;
    Unione::Risultato r;
    QVERIFY(unisci(c, r).riuscito());
    TArchivio a(carteDi(m_qui));
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 5);
    const TScheda presa = a.LeggiScheda(4);
    // The name is already used here by a different file, so the copy gets " (2)" before its
    // extension and the card is rewritten to point to it. Keeping the old name would attach this
    // side's letter to the other side's card.
    QCOMPARE(TestoDaCampo(presa, Campo::File01), QStringLiteral("lettera (2).txt"));
    // Same name and same content: the file already here serves the new card, and no second copy is
    // made.
    QCOMPARE(TestoDaCampo(presa, Campo::File02), QStringLiteral("foto.jpg"));
    // A file that the other copy lacks does not stop the merge: the card keeps the name and the
    // result lists it as missing.
    QCOMPARE(TestoDaCampo(a.LeggiScheda(5), Campo::File01), QStringLiteral("manca.pdf"));
    QCOMPARE(contenuto(m_qui + QStringLiteral("/Documenti_Allegati/lettera.txt")), QByteArray("di qui"));
    QCOMPARE(contenuto(m_qui + QStringLiteral("/Documenti_Allegati/lettera (2).txt")), QByteArray("di là"));
    QCOMPARE(QDir(m_qui + QStringLiteral("/Documenti_Allegati")).count(), 2u + 3u); // ".", "..", three files
    QCOMPARE(r.allegatiRinominati, QStringList{QStringLiteral("lettera.txt → lettera (2).txt")});
    // Only the plain name is listed: "../fuori.txt", which leads out of the attachments folder, is
    // not reported as a missing attachment.
    QCOMPARE(r.allegatiMancanti, QStringList{QStringLiteral("manca.pdf")});
    QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("fuori.txt"))));
}

void TestUnione::sorgentiRifiutate_data() {
    QTest::addColumn<QString>("caso");
    QTest::addColumn<int>("errore");
    // The first column picks the branch of sorgentiRifiutate() that prepares the source; "vuota"
    // has no branch of its own and is handled by the final else.
    QTest::newRow("un altro archivio") << "altro" << int(Errore::AltroArchivio);
    QTest::newRow("la cartella stessa") << "stessa" << int(Errore::StessoArchivio);
    QTest::newRow("lo stesso file delle schede") << "stesso file" << int(Errore::StessoArchivio);
    QTest::newRow("schede tagliate a metà") << "tagliato" << int(Errore::Danneggiata);
    QTest::newRow("copia danneggiata") << "zip danneggiato" << int(Errore::Danneggiata);
    QTest::newRow("copia di un altro archivio") << "zip altro" << int(Errore::AltroArchivio);
    QTest::newRow("non c'è") << "mancante" << int(Errore::NonTrovata);
    QTest::newRow("cartella senza archivio") << "vuota" << int(Errore::NonUnArchivio);
}

void TestUnione::sorgentiRifiutate() {
    QFETCH(QString, caso);
    // The other side holds real changes, so a source wrongly accepted would alter this archive and
    // show in the comparison of bytes.
    applica(m_la, QStringLiteral("2=l,+l4"));
    QString sorgente = m_la;
    const QString copie = m_dir->filePath(QStringLiteral("copie"));
    // Makes a backup copy of the given folder and returns its path; a missing path is caught by
    // the check that sorgente is not empty, before the merge is tried.
    const auto copia = [&](const QString &archivio) {
        Copie::Richiesta q;
        q.archivio = archivio;
        q.cartellaCopie = copie;
        q.identita = IdentitaArchivio::Leggi(archivio);
        q.adesso = QDateTime::currentDateTime();
        const Copie::Esito e = Copie::Crea(q);
        return e.percorso;
    };
    if (caso == u"altro") {
        // With Archivio.ini gone, Assicura makes a new identity. The cards still descend from the
        // same base, so it is the identity alone that marks this as another archive.
        QFile::remove(m_la + QStringLiteral("/Archivio.ini"));
        QVERIFY(!IdentitaArchivio::Assicura(m_la).isEmpty());
    } else if (caso == u"stessa") {
        // The added "/." names the same folder with a different string, so comparing the two paths
        // as text would not recognise it.
        sorgente = m_qui + QStringLiteral("/.");
    } else if (caso == u"stesso file") {
        sorgente = carteDi(m_qui);
    } else if (caso == u"tagliato") {
        sorgente = carteDi(m_la);
        QFile f(sorgente);
        QVERIFY(f.resize(f.size() - 1000));
    } else if (caso == u"zip danneggiato") {
        sorgente = copia(m_la);
        QFile f(sorgente);
        QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(f.size() / 3));
        QVERIFY(f.resize(f.size() * 2 / 3)); // cut: its end, with the list of its files, is gone
    } else if (caso == u"zip altro") {
        // The identity must change before the copy is made, because the backup is given the one
        // read from the folder at that moment.
        QFile::remove(m_la + QStringLiteral("/Archivio.ini"));
        QVERIFY(!IdentitaArchivio::Assicura(m_la).isEmpty());
        sorgente = copia(m_la);
    } else if (caso == u"mancante") {
        // This path is never created, unlike the next one, which is an existing folder without any
        // archive in it.
        sorgente = m_dir->filePath(QStringLiteral("nessuna"));
    } else {
        sorgente = m_dir->filePath(QStringLiteral("vuota"));
        QDir().mkpath(sorgente);
    }
    QVERIFY(!sorgente.isEmpty());
    const QByteArray prima = contenuto(carteDi(m_qui));
    Unione::Confronto c;
    Unione::Risultato r;
    // The error must be the expected one, not just any failure, since each tells the user
    // something different.
    QTEST(int(unisci(c, r, sorgente).errore), "errore");
    QCOMPARE(contenuto(carteDi(m_qui)), prima);
    // A backup is unpacked inside this archive's folder, and the unpacked files must be gone after
    // a refusal too.
    QVERIFY(!QFileInfo::exists(m_qui + QStringLiteral("/.varnelio-unione-sorgente")));
}

void TestUnione::copiaEFileDiSchede() {
    // A backup copy of the other side is checked, unpacked beside the archive's files and
    // read with its history; a lone card file has no history, so a changed card is a conflict.
    applica(m_la, QStringLiteral("2=l,+l4"));
    Copie::Richiesta q;
    q.archivio = m_la;
    q.cartellaCopie = m_dir->filePath(QStringLiteral("copie"));
    q.identita = IdentitaArchivio::Leggi(m_la);
    q.adesso = QDateTime::currentDateTime();
    const Copie::Esito copia = Copie::Crea(q);
    QVERIFY(copia.riuscito());
    // The lone file sits in a folder without Storico.pro or Archivio.ini, so it brings neither a
    // history nor an identity.
    const QString fileSolo = m_dir->filePath(QStringLiteral("Database (copia in conflitto).pro"));
    QVERIFY(QFile::copy(carteDi(m_la), fileSolo));

    // The card file of an archive folder, chosen as a file, is that folder, with its history.
    Unione::Sorgente dellaCartella;
    QVERIFY(Unione::Apri(carteDi(m_la), m_qui, IdentitaArchivio::Leggi(m_qui), dellaCartella).riuscito());
    QCOMPARE(dellaCartella.genere, Unione::Genere::Cartella);
    QCOMPARE(dellaCartella.identita, Unione::Sorgente::Identita::Stessa);

    Unione::Sorgente s;
    QVERIFY(Unione::Apri(fileSolo, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
    // A source without an identity is accepted and marked as such; only an identity that differs
    // makes it another archive.
    QCOMPARE(s.identita, Unione::Sorgente::Identita::Nessuna);
    Unione::Confronto c;
    // This comparison is never written, so the archive is still untouched when the backup copy is
    // merged further down.
    QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
    QCOMPARE(elenco(c.conflitti), QStringLiteral("2"));
    // Card 4 has no counterpart here, so it can be added even without a history; only the changed
    // card needs one.
    QCOMPARE(elenco(c.aggiunte), QStringLiteral("4"));

    Unione::Risultato r;
    QVERIFY(unisci(c, r, copia.percorso).riuscito());
    // The backup has the same cards as the lone file but carries the history too, which turns card
    // 2 from a conflict into a card to take.
    QCOMPARE(elenco(c.prese), QStringLiteral("2"));
    QCOMPARE(testi(m_qui).join(u'|'), QStringLiteral("1|l|3|l4"));
    QVERIFY(!QFileInfo::exists(m_qui + QStringLiteral("/.varnelio-unione-sorgente")));
}

void TestUnione::cambiatoNelFrattempo() {
    // A card saved here, or the other side changed, between the report and the write:
    // nothing is written, the comparison must be made again.
    for (const bool qui : {true, false}) {
        // The second pass needs a fresh pair, since the first one has already changed this
        // archive.
        init();
        applica(m_la, QStringLiteral("2=l,+l4"));
        Unione::Sorgente s;
        QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
        Unione::Confronto c;
        QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
        // The pause puts some time between the comparison and the later save, so that the two
        // moments can differ in the file's modification time.
        QThread::msleep(10);
        applica(qui ? m_qui : m_la, QStringLiteral("2=nel frattempo"));
        // Read after the intervening save, which in the first pass changes this very file: what
        // must survive is that newer state.
        const QByteArray prima = contenuto(carteDi(m_qui));
        Unione::Risultato r;
        QCOMPARE(Unione::Scrivi(carteDi(m_qui), s, c, r).errore, Errore::Cambiato);
        QCOMPARE(contenuto(carteDi(m_qui)), prima);
        QVERIFY(!ImportazioneInterrotta::Presente(carteDi(m_qui)));
    }
}

void TestUnione::discoPieno() {
    // The disk fills while the cards are written: the archive stays exactly as it was,
    // attachments copied for the merge are gone again.
    QFile allegato(m_la + QStringLiteral("/Documenti_Allegati/nuovo.txt"));
    // The attachment exists only in the other copy, so finding it here afterwards would mean that
    // the failed merge left it.
    QVERIFY(allegato.open(QIODevice::WriteOnly) && allegato.write("nuovo") == 5);
    allegato.close();
    TScheda s = scheda(QStringLiteral("l4"));
    CampoDaTesto(s, Campo::File01, QStringLiteral("nuovo.txt"));
    {
        TArchivio a(carteDi(m_la));
        a.Apri();
        // One overwritten card beside the 300 appended ones makes the merge change existing
        // content as well as lengthen the file, and both must be undone.
        a.ScriviScheda(1, scheda(QStringLiteral("l1")));
        for (int i = 0; i < 300; ++i)
            a.AccodaScheda(s);
    }
    const QByteArray prima = contenuto(carteDi(m_qui));
    Unione::Sorgente sorgente;
    QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), sorgente).riuscito());
    Unione::Confronto c;
    QVERIFY(Unione::Confronta(carteDi(m_qui), sorgente, c).riuscito());
    Unione::Risultato r;
    Unione::Esito e;
    {
        // The room allowed is the file's present size plus 100 cards, while 300 are to be
        // appended, so the write starts and fails on the way. The limit ends with this block,
        // before the results are checked.
        const DiscoPieno pieno(qint64(prima.size()) + 100 * DimensioneScheda);
        e = Unione::Scrivi(carteDi(m_qui), sorgente, c, r);
    }
    QVERIFY(!e.riuscito());
    QCOMPARE(contenuto(carteDi(m_qui)), prima);
    QVERIFY(!QFileInfo::exists(m_qui + QStringLiteral("/Documenti_Allegati/nuovo.txt")));
    QVERIFY(!ImportazioneInterrotta::Presente(carteDi(m_qui)));
}

void TestUnione::unAltroProgrammaScrive() {
    // Another running program holds the card file for a long work (an import): the merge
    // does not wait without end, says so, and writes nothing.
    applica(m_la, QStringLiteral("2=l,+l4"));
    Unione::Sorgente s;
    QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
    Unione::Confronto c;
    QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
    const QByteArray prima = contenuto(carteDi(m_qui));
    // The pipe lets the child say when it holds the file; a fixed wait could start the merge too
    // early on a slow machine.
    int pronto[2];
    QVERIFY(::pipe(pronto) == 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        // The object must stay alive while the parent tries to merge, so the child sleeps in
        // pause() with it still in scope.
        TArchivio::Accodamento importazione(carteDi(m_qui));
        if (::write(pronto[1], "x", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char x = 0;
    // Blocks until the child's byte arrives, which is sent only after the child has the card file
    // in hand.
    QCOMPARE(::read(pronto[0], &x, 1), 1);
    Unione::Risultato r;
    const Unione::Esito e = Unione::Scrivi(carteDi(m_qui), s, c, r);
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    QCOMPARE(e.errore, Errore::ArchivioInUso);
    // The killed child had no chance to finish its work, so the archive is opened and closed once
    // before its bytes are compared, letting the opening settle what was left.
    TArchivio a(carteDi(m_qui));
    a.Apri();
    a.Chiudi();
    QCOMPARE(contenuto(carteDi(m_qui)), prima);
}

void TestUnione::preparaMoltePrese(int aggiunte) {
    // The pair made by init() has only three cards and must go first, or cp would nest the new
    // copy inside the old folder.
    QVERIFY(QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), m_qui, m_la}) == 0);
    creaBase(m_qui, 700);
    copiaCartella(m_qui, m_la);
    TArchivio a(carteDi(m_la));
    a.Apri();
    // Each overwrite leaves the old card in the other side's history, so cards 1 to 600 count as
    // taken; 601 to 700 stay equal on both sides.
    for (int n = 1; n <= 600; ++n)
        a.ScriviScheda(n, scheda(QStringLiteral("l%1").arg(n)));
    for (int n = 1; n <= aggiunte; ++n)
        a.AccodaScheda(scheda(QStringLiteral("nuova %1").arg(n)));
}

void TestUnione::fermataDallUtente() {
    // "Interrompi" while the attachments are copied, the versions kept, the cards
    // overwritten or appended: nothing of the merge stays, and it says it was stopped.
    preparaMoltePrese(300);
    const QByteArray prima = contenuto(carteDi(m_qui));
    Unione::Sorgente s;
    QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
    Unione::Confronto c;
    QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
    // The callback returns true until its call number dopo and then false. With 4, three calls let
    // the write go on and the fourth stops it; the different values stop it at different stages.
    for (const int dopo : {1, 4, 6, 9}) {
        int chiamate = 0;
        Unione::Risultato r;
        const Unione::Esito e =
            Unione::Scrivi(carteDi(m_qui), s, c, r, {}, [&](qint64, qint64) { return ++chiamate < dopo; });
        QCOMPARE(e.errore, Errore::Interrotta);
        // Once told to stop, the write does not call back again, not even while it undoes its
        // work.
        QCOMPARE(chiamate, dopo);
        QCOMPARE(contenuto(carteDi(m_qui)), prima);
        QVERIFY(!ImportazioneInterrotta::Presente(carteDi(m_qui)));
    }
    Unione::Risultato r;
    // The same source and comparison still serve after four stopped attempts, which also shows
    // that undoing them did not make the archive look changed.
    QVERIFY(Unione::Scrivi(carteDi(m_qui), s, c, r).riuscito());
    // 700 cards of the base plus the 300 added by the other side.
    QCOMPARE(testi(m_qui).size(), 1000);
}

void TestUnione::moltePrese() {
    // More cards taken than one block holds: each goes to the history and is written;
    // a disk that fills while the history is written leaves archive and history as they were.
    preparaMoltePrese(0);
    const QByteArray prima = contenuto(carteDi(m_qui));
    const QByteArray storicoPrima = contenuto(m_qui + QStringLiteral("/Storico.pro"));
    Unione::Sorgente s;
    QVERIFY(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).riuscito());
    Unione::Confronto c;
    QVERIFY(Unione::Confronta(carteDi(m_qui), s, c).riuscito());
    QCOMPARE(c.prese.size(), std::size_t(600));
    Unione::Risultato r;
    {
        // Room for the record of the 600 cards as they are, not for their 600 versions.
        const DiscoPieno pieno(qint64(storicoPrima.size()) + 595 * (48 + DimensioneScheda));
        // The failure comes while the old versions are being kept, before this side's cards are
        // overwritten.
        QVERIFY(!Unione::Scrivi(carteDi(m_qui), s, c, r).riuscito());
    }
    QCOMPARE(contenuto(carteDi(m_qui)), prima);
    QCOMPARE(contenuto(m_qui + QStringLiteral("/Storico.pro")), storicoPrima);
    // With room again, the very comparison used in the failed attempt is written successfully, so
    // a failure does not force the user to compare anew.
    QVERIFY(Unione::Scrivi(carteDi(m_qui), s, c, r).riuscito());
    const QStringList t = testi(m_qui);
    QCOMPARE(t.size(), 700);
    QCOMPARE(t[0], QStringLiteral("l1"));
    // Index 599 is card 600, the last one changed, and index 600 is card 601, the first left
    // alone: together they check the edge of the range.
    QCOMPARE(t[599], QStringLiteral("l600"));
    QCOMPARE(t[600], QStringLiteral("601"));
    // Both histories began equal and each received 600 versions, one side by saving and the other
    // by merging, so their counts must agree.
    QCOMPARE(Storico::Dimensione(carteDi(m_qui)).versioni, Storico::Dimensione(carteDi(m_la)).versioni);
}

void TestUnione::uccisoDuranteLaScrittura() {
    // kill -9 at spread moments of the write: at the next opening the archive is wholly
    // as before or wholly merged, the attachments with it.
    QFile allegato(m_la + QStringLiteral("/Documenti_Allegati/nuovo.txt"));
    QVERIFY(allegato.open(QIODevice::WriteOnly) && allegato.write("nuovo") == 5);
    allegato.close();
    {
        TArchivio a(carteDi(m_la));
        a.Apri();
        // Thousands of cards make the write last long enough for a kill to fall in the middle of
        // it.
        for (int i = 0; i < 3000; ++i) {
            TScheda s = scheda(QStringLiteral("l%1").arg(i));
            // Thirty cards, at i = 0, 100 and so on up to 2900, share one attachment.
            if (i % 100 == 0)
                CampoDaTesto(s, Campo::File01, QStringLiteral("nuovo.txt"));
            a.AccodaScheda(s);
        }
        a.ScriviScheda(1, scheda(QStringLiteral("l1")));
        a.ScriviScheda(3, scheda(QStringLiteral("l3")));
    }
    const QString base = m_dir->filePath(QStringLiteral("base"));
    // Keeps the state before the merge, from which this archive is rebuilt for each kill.
    copiaCartella(m_qui, base);
    // The merged state, made once without a kill; how long it takes spreads the kills.
    Unione::Confronto c;
    Unione::Risultato r;
    QElapsedTimer tempo;
    tempo.start();
    QVERIFY(unisci(c, r).riuscito());
    // In microseconds, as usleep takes them, and at least 1000 so that the fractions used below do
    // not shrink to nothing on a fast machine. It covers opening and comparing as well as writing.
    const qint64 durata = std::max<qint64>(tempo.nsecsElapsed() / 1000, 1000);
    const QByteArray unito = contenuto(carteDi(m_qui));
    const QByteArray prima = contenuto(carteDi(base));
    int vecchi = 0, uniti = 0, annullate = 0;
    // One trial: rebuild the archive, start the merge in a child, kill it after ritardo
    // microseconds and see what the next opening makes of the remains.
    const auto uccidiDopo = [&](qint64 ritardo) {
        QVERIFY(QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), m_qui}) == 0);
        copiaCartella(base, m_qui);
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            Unione::Confronto cc;
            Unione::Risultato rr;
            // If the merge ends before the kill, the child waits in pause() instead of returning,
            // since returning would have it run the rest of the test as a second process.
            unisci(cc, rr);
            ::pause();
            ::_exit(0);
        }
        ::usleep(useconds_t(ritardo));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        // Must be read before the archive is opened: the opening undoes the unfinished write and
        // removes its record, after which this case looks like one that never began.
        annullate += ImportazioneInterrotta::Presente(carteDi(m_qui));
        TArchivio a(carteDi(m_qui));
        a.Apri();
        a.Chiudi();
        const QByteArray dopo = contenuto(carteDi(m_qui));
        // Only two results are allowed, byte for byte; a mixture of old and merged cards fails and
        // reports the delay that produced it.
        QVERIFY2(dopo == prima || dopo == unito, qPrintable(QStringLiteral("ritardo %1").arg(ritardo)));
        const bool conAllegato = QFileInfo::exists(m_qui + QStringLiteral("/Documenti_Allegati/nuovo.txt"));
        // The attachment must share the fate of the cards: present with the merged ones, absent
        // with the old ones.
        QCOMPARE(conAllegato, dopo == unito);
        (dopo == prima ? vecchi : uniti)++;
        QVERIFY(!ImportazioneInterrotta::Presente(carteDi(m_qui)));
    };
    // From before it begins to after it ends; then, until a kill has caught the write
    // halfway (its undo at the next opening), more moments in between.
    for (int k = 0; k <= 16; ++k)
        uccidiDopo(durata * k / 12);
    // The loop before this stops at 16/12 of the measured time, which a slow run could exceed;
    // this much longer wait lets a whole merge finish.
    uccidiDopo(durata * 4 + 300000);
    for (int k = 1; k < 60 && annullate == 0; ++k)
        uccidiDopo(durata * k / 60);
    // The test proves something only if the kills fell in all three places: before the change took
    // hold, after it was complete, and in between.
    QVERIFY(vecchi > 0 && uniti > 0 && annullate > 0);
}

void TestUnione::copieInConflitto() {
    for (const char *nome : {"Database.sync-conflict-20261216-101500-ABCD.pro",
                             "Database (copia in conflitto di "
                             "Anna 2026-12-16).pro",
                             "Database (Anna's conflicted copy).pro", "Altro.pro", "Database.pro.unito"})
        QVERIFY(QFile::copy(carteDi(m_la), m_qui + u'/' + QString::fromUtf8(nome)));
    // "Altro.pro" and "Database.pro.unito" are there to be passed over: the first has another base
    // name, the second does not end in .pro.
    QStringList trovate = Unione::CopieInConflitto(m_qui);
    for (QString &t : trovate)
        t = QFileInfo(t).fileName();
    // Sorted because the test does not depend on the order in which the folder lists its files.
    trovate.sort();
    QCOMPARE(trovate, (QStringList{QStringLiteral("Database (Anna's conflicted copy).pro"),
                                   QStringLiteral("Database (copia in conflitto di Anna 2026-12-16).pro"),
                                   QStringLiteral("Database.sync-conflict-20261216-101500-ABCD.pro")}));
    const QString conflitto = m_qui + QStringLiteral("/Database.sync-conflict-20261216-101500-ABCD.pro");
    // The file is renamed, not deleted, and the new path is returned.
    const QString messo = Unione::MettiDaParte(conflitto);
    QVERIFY(!messo.isEmpty() && QFileInfo::exists(messo) && !QFileInfo::exists(conflitto));
    // Two remain of the three: the name given to the file set aside is no longer recognised as a
    // conflicting copy, so it will not be offered again.
    QCOMPARE(Unione::CopieInConflitto(m_qui).size(), 2);
}

void TestUnione::copieCifrate_data() {
    QTest::addColumn<QString>("cifrate");
    QTest::newRow("entrambe, con la stessa chiave") << "entrambe";
    QTest::newRow("questa sì, l'altra in chiaro") << "qui";
    QTest::newRow("l'altra cifrata per conto suo") << "là";
}

void TestUnione::copieCifrate() {
    // Either copy encrypted, or both: cards and attachments merge as between plain copies,
    // each side in its own format; another copy encrypted on its own opens with its password.
    QFETCH(QString, cifrate);
    // Encrypts a whole archive folder under the normalised password, with a new recovery code each
    // time, so two separate calls give two archives with keys of their own.
    const auto cifra = [](const QString &cartella, const QString &password) {
        QVERIFY(Protezione::Cifra(cartella, PasswordNormalizzata(password), ChiaviArchivio::CodiceRecupero::Nuovo(), {})
                    .riuscito());
    };
    // In the "là" case this side is encrypted further down instead, once the other side's key has
    // been forgotten.
    if (cifrate != u"là")
        cifra(m_qui, QStringLiteral("Qui"));
    if (cifrate == u"entrambe") {
        QVERIFY(QDir(m_la).removeRecursively());
        // Copying the folder after encryption is what gives both sides the same key; encrypting
        // each by itself would not.
        copiaCartella(m_qui, m_la);
    } else if (cifrate == u"là") {
        cifra(m_la, QStringLiteral("Là"));
    }
    applica(m_la, QStringLiteral("2=l"));
    QFile lettera(m_dir->filePath(QStringLiteral("lettera.txt")));
    // Six bytes for five characters, because "à" takes two in UTF-8.
    QVERIFY(lettera.open(QIODevice::WriteOnly) && lettera.write("di là") == 6);
    lettera.close();
    // Goes through the store rather than writing the file directly, so the attachment is kept in
    // the format of the other copy, plain or encrypted.
    QVERIFY(DepositoAllegati(carteDi(m_la)).metti(lettera.fileName(), QStringLiteral("lettera.txt"), nullptr));
    TScheda quattro = scheda(QStringLiteral("l4"));
    CampoDaTesto(quattro, Campo::File01, QStringLiteral("lettera.txt"));
    {
        TArchivio a(carteDi(m_la));
        a.Apri();
        a.AccodaScheda(quattro);
    }
    if (cifrate == u"là") {
        // Its key is not this program's until its password is given.
        Sigillo::DimenticaTutte();
        // Done after all keys were forgotten, so this archive's key is the only one the program
        // holds when it tries to open the other copy.
        cifra(m_qui, QStringLiteral("Qui"));
        Unione::Sorgente s;
        // A missing key has an error of its own, distinct from damage, so that the caller can ask
        // for the password.
        QCOMPARE(Unione::Apri(m_la, m_qui, IdentitaArchivio::Leggi(m_qui), s).errore, Errore::Cifrata);
        std::shared_ptr<const Sigillo::Chiave> chiave;
        // The archive was encrypted with "Là" and opens with "là": normalising the password
        // removes the difference in case.
        QCOMPARE(ChiaviArchivio::Apri(carteDi(m_la), PasswordNormalizzata(QStringLiteral("là")), chiave),
                 ChiaviArchivio::Esito::Aperta);
        // Opening with the password only yields the key; the merge can read the other copy once it
        // is registered.
        Sigillo::Registra(chiave);
    }
    applica(m_qui, QStringLiteral("1=q"));
    Unione::Confronto c;
    Unione::Risultato r;
    const Unione::Esito e = unisci(c, r);
    QVERIFY2(e.riuscito(), qPrintable(QString::number(int(e.errore)) + e.dettaglio));
    // Card 1 changed only here and card 2 only there, both after encryption, so the histories must
    // be readable on both sides to avoid two conflicts.
    QCOMPARE(elenco(c.tenute), QStringLiteral("1"));
    QCOMPARE(elenco(c.prese), QStringLiteral("2"));
    QCOMPARE(testi(m_qui).join(u'|'), QStringLiteral("q|l|3|l4"));
    // The attachment came across, in this archive's format.
    const DepositoAllegati qui(carteDi(m_qui));
    DepositoAllegati::Lettura l(qui, QStringLiteral("lettera.txt"));
    char letti[16];
    QVERIFY(l.aperta());
    // Read through the store, the attachment gives back its original text.
    QCOMPARE(QByteArray(letti, int(l.leggi(letti, sizeof letti))), QByteArray("di là"));
    // This side is encrypted in all three cases, so the stored file must not show the beginning of
    // the plain text.
    QVERIFY(!contenuto(qui.percorso(QStringLiteral("lettera.txt"))).contains("di l"));
    // The registered keys are shared by the whole process, so they are dropped here to keep the
    // next row from opening an archive with a key left over from this one.
    Sigillo::DimenticaTutte();
}

// Runs the tests with a QCoreApplication and no graphical interface, so no display is needed.
QTEST_GUILESS_MAIN(TestUnione)
#include "tst_unione.moc"

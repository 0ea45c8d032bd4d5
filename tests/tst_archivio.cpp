// The card file: counting, reading, overwriting, appending, scanning and failing.
#include "Archivio.h"
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "AvvisoRiparazioni.h"
#include "ImportazioneInterrotta.h"
#include "SenzaPrivilegi.h"
#include "Storico.h"

#include <QtTest>

#include <csignal>
#include <fcntl.h>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

class TestArchivio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void fileMancanteCreatoVuoto();
    void accodaELeggi();
    void frammentoFinale();
    void sovrascritturaLasciaIntatteLeAltre();
    void scansioneSequenziale_data();
    void scansioneSequenziale();
    void numeroFuoriIntervallo();
    void fileSolaLetturaSiLeggeSoltanto();
    void cartellaSolaLetturaSenzaFile();
    void discoPienoNonAccodaNulla();
    void importazioneInterrotta_data();
    void importazioneInterrotta();
    void importazioneInCorsoDiUnAltraCopia();
    void scritturaDopoUnImportazioneMorta_data();
    void scritturaDopoUnImportazioneMorta();
    void annullamentoRipreso_data();
    void annullamentoRipreso();
    void salvataggioStrappato_data();
    void salvataggioStrappato();
    void salvataggioUccisoInUnMomentoQualsiasi();
    void dueCopieAccodanoInsieme();
    void dueCopieCreanoInsieme();
    void indiceSeguitoDaQuestaCopia();
    void indiceVedeUnAltroProcesso_data();
    void indiceVedeUnAltroProcesso();

private:
    QString percorso() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    QByteArray contenuto() const;
    void scriviFile(const QByteArray &dati);
    std::unique_ptr<QTemporaryDir> m_cartella;
};

static TScheda scheda(const QString &primo, bool segnalato = false) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, primo);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL"));
    ScriviSegnalato(s, segnalato);
    return s;
}

static QByteArray byteDi(const TScheda &s) { return QByteArray(reinterpret_cast<const char *>(&s), sizeof s); }

void TestArchivio::init() { m_cartella = std::make_unique<QTemporaryDir>(); }

QByteArray TestArchivio::contenuto() const {
    QFile f(percorso());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestArchivio::scriviFile(const QByteArray &dati) {
    QFile f(percorso());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

void TestArchivio::fileMancanteCreatoVuoto() {
    QVERIFY(!QFile::exists(percorso()));
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 0);
    QVERIFY(a.Fine());
    a.Chiudi();
    QVERIFY(QFile::exists(percorso()));
    QCOMPARE(QFileInfo(percorso()).size(), 0);
}

void TestArchivio::accodaELeggi() {
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("Rossi"), true)), 1);
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("Bianchi"))), 2);
    a.Chiudi();

    // A fresh object sees what reached the disk.
    TArchivio b(percorso());
    b.Apri();
    QCOMPARE(b.NumeroSchede(), 2);
    const TScheda seconda = b.LeggiScheda(2);
    QCOMPARE(TestoDaCampo(seconda, Campo::Campo01), QStringLiteral("Bianchi"));
    QCOMPARE(LeggiSegnalato(seconda), std::optional<bool>(false));
    QVERIFY(b.Fine()); // position is 2 after reading card 2
    QCOMPARE(LeggiSegnalato(b.LeggiScheda(1)), std::optional<bool>(true));
    QVERIFY(!b.Fine());
    b.Chiudi();
    QCOMPARE(contenuto().size(), 2 * DimensioneScheda);
}

void TestArchivio::frammentoFinale() {
    scriviFile(byteDi(scheda(QStringLiteral("uno"))) + byteDi(scheda(QStringLiteral("due"))) + QByteArray(100, 'z'));
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 2);
    int letti = 0, numero = 0;
    while (!a.Fine()) {
        a.LeggiSuccessiva(numero);
        ++letti;
    }
    QCOMPARE(letti, 2);
    QCOMPARE(numero, 2);
    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("tre"))), 3);
    a.Chiudi();
    QCOMPARE(contenuto().size(), 3 * DimensioneScheda);
    QCOMPARE(contenuto().mid(2 * DimensioneScheda), byteDi(scheda(QStringLiteral("tre"))));
}

void TestArchivio::sovrascritturaLasciaIntatteLeAltre() {
    QByteArray prima;
    for (int i = 1; i <= 5; ++i) {
        TScheda s = scheda(QStringLiteral("scheda %1").arg(i));
        // Meaningless bytes after each length must survive untouched in the other cards.
        s.Campo20.Caratteri[200] = char(i);
        prima += byteDi(s);
    }
    scriviFile(prima);
    TArchivio a(percorso());
    a.Apri();
    a.ScriviScheda(3, scheda(QStringLiteral("nuova")));
    a.Chiudi();
    const QByteArray dopo = contenuto();
    QCOMPARE(dopo.size(), prima.size());
    QCOMPARE(dopo.left(2 * DimensioneScheda), prima.left(2 * DimensioneScheda));
    QCOMPARE(dopo.mid(2 * DimensioneScheda, DimensioneScheda), byteDi(scheda(QStringLiteral("nuova"))));
    QCOMPARE(dopo.mid(3 * DimensioneScheda), prima.mid(3 * DimensioneScheda));
}

void TestArchivio::scansioneSequenziale_data() {
    QTest::addColumn<int>("schede");
    QTest::newRow("nessuna") << 0;
    QTest::newRow("una") << 1;
    QTest::newRow("oltre un blocco di lettura") << 600;
}

void TestArchivio::scansioneSequenziale() {
    QFETCH(int, schede);
    QByteArray dati;
    for (int i = 1; i <= schede; ++i)
        dati += byteDi(scheda(QString::number(i)));
    scriviFile(dati);
    TArchivio a(percorso());
    a.Apri();
    int attesa = 0;
    while (!a.Fine()) {
        int numero = 0;
        const TScheda &s = a.LeggiSuccessiva(numero);
        ++attesa;
        QCOMPARE(numero, attesa);
        QCOMPARE(TestoDaCampo(s, Campo::Campo01), QString::number(attesa));
    }
    QCOMPARE(attesa, schede);
    a.Chiudi();
}

void TestArchivio::numeroFuoriIntervallo() {
    scriviFile(byteDi(scheda(QStringLiteral("uno"))));
    TArchivio a(percorso());
    a.Apri();
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.LeggiScheda(0));
    a.Apri();
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.LeggiScheda(2));
    a.Apri();
    // Writing past the end would leave empty cards in between.
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.ScriviScheda(3, scheda(QStringLiteral("x"))));
    a.Apri();
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.ScriviScheda(0, scheda(QStringLiteral("x"))));
    QCOMPARE(contenuto(), byteDi(scheda(QStringLiteral("uno"))));
}

void TestArchivio::fileSolaLetturaSiLeggeSoltanto() {
    // An archive on read-only media: every card can be read, no write gets through.
    const QByteArray dati = byteDi(scheda(QStringLiteral("uno"))) + byteDi(scheda(QStringLiteral("due")));
    scriviFile(dati);
    SenzaPrivilegi::apriCartella(m_cartella->path());
    QFile::setPermissions(percorso(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    {
        SenzaPrivilegi guardia;
        TArchivio a(percorso());
        a.Apri();
        QVERIFY(a.SolaLettura());
        QCOMPARE(a.NumeroSchede(), 2);
        QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Campo01), QStringLiteral("due"));
        QCOMPARE(TArchivio::LeggiIndice(percorso()).indice->schede(), 2);
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.ScriviScheda(1, scheda(QStringLiteral("x"))));
        a.Apri();
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.AccodaScheda(scheda(QStringLiteral("x"))));
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, TArchivio::Accodamento{percorso()});
    }
    QCOMPARE(contenuto(), dati);
}

void TestArchivio::cartellaSolaLetturaSenzaFile() {
    QFile::setPermissions(m_cartella->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    {
        SenzaPrivilegi guardia;
        TArchivio a(percorso());
        QVERIFY_THROWS_EXCEPTION(ErroreArchivio, a.Apri());
    }
    QVERIFY(!QFile::exists(percorso()));
}

void TestArchivio::discoPienoNonAccodaNulla() {
    QByteArray dati;
    for (int i = 1; i <= 3; ++i)
        dati += byteDi(scheda(QString::number(i)));
    scriviFile(dati);
    bool rifiutata = false;
    {
        DiscoPieno disco(3 * DimensioneScheda + 100);
        TArchivio a(percorso());
        a.Apri();
        try {
            a.AccodaScheda(scheda(QStringLiteral("quarta")));
        } catch (const ErroreArchivio &) {
            rifiutata = true;
        }
    }
    QVERIFY(rifiutata);
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 3);
    QCOMPARE(contenuto(), dati); // cut back to whole cards: no fragment for other readers

    QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("quarta"))), 4);
    QCOMPARE(contenuto().size(), 4 * DimensioneScheda);
}

void TestArchivio::importazioneInterrotta_data() {
    // Where the import's process dies (kill -9): after so many whole blocks of cards, with
    // a torn card after them, or at a moment of the clock while it writes.
    QTest::addColumn<int>("schede");      // cards handed to the import before it dies
    QTest::addColumn<int>("strappo");     // bytes of a card half written after them
    QTest::addColumn<int>("microsecondi"); // > 0: killed by the clock instead, while writing on
    QTest::newRow("appena registrato") << 0 << 0 << 0;
    QTest::newRow("dopo un blocco") << 256 << 0 << 0;
    QTest::newRow("dopo un blocco, una scheda a metà") << 256 << 2552 << 0;
    QTest::newRow("tutte scritte, prima della conclusione") << 3 * 256 << 0 << 0;
    for (int us : {300, 1000, 3000, 10000, 30000})
        QTest::newRow(qPrintable(QStringLiteral("dopo %1 µs").arg(us))) << 0 << 0 << us;
}

void TestArchivio::importazioneInterrotta() {
    // Whatever moment the process dies at, the next opening puts back the very bytes there
    // were, the trailing fragment of a damaged file included, and says so once.
    QFETCH(int, schede);
    QFETCH(int, strappo);
    QFETCH(int, microsecondi);
    QByteArray prima;
    for (int i = 1; i <= 3; ++i)
        prima += byteDi(scheda(QString::number(i)));
    prima += QByteArray(100, '\x7F'); // a damaged tail the import writes over
    scriviFile(prima);
    int pronto[2];
    QVERIFY(::pipe(pronto) == 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        ::close(pronto[0]);
        TArchivio::Accodamento accodamento(percorso());
        if (::write(pronto[1], "x", 1) != 1)
            ::_exit(1);
        for (int i = 0; microsecondi > 0 || i < schede; ++i)
            accodamento.aggiungi(scheda(QStringLiteral("importata %1").arg(i)));
        if (strappo > 0) {
            QFile f(percorso());
            if (f.open(QIODevice::ReadWrite) && f.seek(f.size()))
                f.write(byteDi(scheda(QStringLiteral("strappata"))).left(strappo));
        }
        ::raise(SIGKILL);
    }
    ::close(pronto[1]);
    char c = 0;
    QCOMPARE(::read(pronto[0], &c, 1), 1); // the record is made: the import has begun
    ::close(pronto[0]);
    if (microsecondi > 0)
        ::usleep(useconds_t(microsecondi));
    ::kill(figlio, SIGKILL);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    QVERIFY(WIFSIGNALED(stato));
    QVERIFY(ImportazioneInterrotta::Presente(percorso()));

    int avvisi = 0;
    AvvisoRiparazioni::AvvisaCon([&](AvvisoRiparazioni::Esito e, int) {
        avvisi += e == AvvisoRiparazioni::Esito::Annullata ? 1 : 100;
    });
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 3);
    a.Chiudi();
    a.Apri();
    AvvisoRiparazioni::AvvisaCon({});
    QCOMPARE(contenuto(), prima);
    QCOMPARE(avvisi, 1);
    QVERIFY(!ImportazioneInterrotta::Presente(percorso()));
}

void TestArchivio::importazioneInCorsoDiUnAltraCopia() {
    // Another running copy's import is not an interrupted one: its cards stay, and are all
    // there once it ends.
    scriviFile(byteDi(scheda(QStringLiteral("uno"))));
    int aMeta[2], avanti[2];
    QVERIFY(::pipe(aMeta) == 0 && ::pipe(avanti) == 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        TArchivio::Accodamento accodamento(percorso());
        for (int i = 0; i < 600; ++i)
            accodamento.aggiungi(scheda(QStringLiteral("importata %1").arg(i)));
        char c = 0;
        if (::write(aMeta[1], "x", 1) != 1 || ::read(avanti[0], &c, 1) != 1)
            ::_exit(1);
        accodamento.concludi();
        ::_exit(0);
    }
    char c = 0;
    QCOMPARE(::read(aMeta[0], &c, 1), 1);
    {
        TArchivio a(percorso());
        a.Apri();
        QVERIFY(a.NumeroSchede() > 1); // written so far, and left alone
        QVERIFY(ImportazioneInterrotta::Presente(percorso()));
    }
    QCOMPARE(::write(avanti[1], "x", 1), 1);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    QVERIFY(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 601);
    QVERIFY(!ImportazioneInterrotta::Presente(percorso()));
}

void TestArchivio::scritturaDopoUnImportazioneMorta_data() {
    QTest::addColumn<bool>("accoda");
    QTest::newRow("una scheda accodata") << true;
    QTest::newRow("una scheda sovrascritta") << false;
}

void TestArchivio::scritturaDopoUnImportazioneMorta() {
    // Another copy imports; this one saves a card meanwhile, and waits for the lock; the
    // importing copy dies. The save must land on the card file as it was before the
    // import, never after the half-written cards that the next opening takes away.
    QFETCH(bool, accoda);
    QByteArray prima;
    for (int i = 1; i <= 3; ++i)
        prima += byteDi(scheda(QString::number(i)));
    scriviFile(prima);
    int pronto[2];
    QVERIFY(::pipe(pronto) == 0);
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        TArchivio::Accodamento accodamento(percorso());
        for (int i = 0; i < 600; ++i)
            accodamento.aggiungi(scheda(QStringLiteral("importata %1").arg(i)));
        if (::write(pronto[1], "x", 1) != 1)
            ::_exit(1);
        ::pause();
        ::_exit(0);
    }
    char c = 0;
    QCOMPARE(::read(pronto[0], &c, 1), 1);
    TArchivio a(percorso());
    a.Apri();
    QVERIFY(a.NumeroSchede() > 3); // the import's cards so far
    int numero = 0;
    bool fallito = false;
    std::thread scrittura([&] {
        try {
            if (accoda)
                numero = a.AccodaScheda(scheda(QStringLiteral("salvata")));
            else
                a.ScriviScheda(numero = 2, scheda(QStringLiteral("salvata")));
        } catch (const ErroreArchivio &) {
            fallito = true;
        }
    });
    ::usleep(200000); // the save is waiting for the lock
    ::kill(figlio, SIGKILL);
    ::waitpid(figlio, nullptr, 0);
    scrittura.join();
    QVERIFY(!fallito);
    QCOMPARE(numero, accoda ? 4 : 2);
    a.Chiudi();
    TArchivio nuova(percorso());
    nuova.Apri();
    QCOMPARE(nuova.NumeroSchede(), accoda ? 4 : 3);
    QCOMPARE(TestoDaCampo(nuova.LeggiScheda(numero), Campo::Campo01), QStringLiteral("salvata"));
    QVERIFY(!ImportazioneInterrotta::Presente(percorso()));
}

void TestArchivio::annullamentoRipreso_data() {
    // The state the card file is found in, with the record of an import of 5 cards made
    // over a file of 3 cards and a damaged tail of 100 bytes.
    QTest::addColumn<QString>("caso");
    QTest::addColumn<bool>("annullata"); // else the record is dropped, the file left as it is
    QTest::newRow("l'annullamento ucciso dopo il taglio") << QStringLiteral("tagliato") << true;
    QTest::newRow("l'annullamento ucciso a metà frammento") << QStringLiteral("mezzo frammento") << true;
    QTest::newRow("riscritto sul posto da un altro programma") << QStringLiteral("riscritto") << false;
    QTest::newRow("accorciato da un altro programma") << QStringLiteral("accorciato") << false;
}

void TestArchivio::annullamentoRipreso() {
    // Undoing an interrupted import is done again from the start after a crash at any of
    // its steps, damaged tail included; a record whose card file no longer has the cards
    // it had is dropped with a notice, and the card file left as it is.
    QFETCH(QString, caso);
    QFETCH(bool, annullata);
    QByteArray prima;
    for (int i = 1; i <= 3; ++i)
        prima += byteDi(scheda(QString::number(i)));
    const QByteArray coda(100, '\x7F');
    scriviFile(prima + coda);
    {
        const int fd = ::open(QFile::encodeName(percorso()).constData(), O_RDWR);
        QVERIFY(fd >= 0);
        QVERIFY(ImportazioneInterrotta::Registra(percorso(), fd, off_t(prima.size() + coda.size()), coda));
        ::close(fd);
    }
    QFile f(percorso());
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.seek(prima.size()));
    for (int i = 0; i < 5; ++i)
        f.write(byteDi(scheda(QStringLiteral("importata %1").arg(i))));
    if (caso == u"tagliato")
        QVERIFY(f.resize(prima.size()));
    else if (caso == u"mezzo frammento")
        QVERIFY(f.resize(prima.size()) && f.seek(prima.size()) && f.write(coda.left(40)) == 40);
    else if (caso == u"riscritto")
        QVERIFY(f.seek(2 * DimensioneScheda) && f.write(byteDi(scheda(QStringLiteral("altro")))) == DimensioneScheda);
    else
        QVERIFY(f.resize(2 * DimensioneScheda));
    f.close();
    const QByteArray trovato = contenuto();

    std::vector<AvvisoRiparazioni::Esito> avvisi;
    AvvisoRiparazioni::AvvisaCon([&](AvvisoRiparazioni::Esito e, int) { avvisi.push_back(e); });
    TArchivio a(percorso());
    a.Apri();
    a.Chiudi();
    a.Apri();
    AvvisoRiparazioni::AvvisaCon({});
    QCOMPARE(contenuto(), annullata ? prima + coda : trovato);
    QCOMPARE(avvisi.size(), std::size_t(1));
    QCOMPARE(avvisi.front(), annullata ? AvvisoRiparazioni::Esito::Annullata : AvvisoRiparazioni::Esito::Ignorata);
    QVERIFY(!ImportazioneInterrotta::Presente(percorso()));
}

void TestArchivio::salvataggioStrappato_data() {
    // What the overwrite of card 2 left in the file when the process or the power went:
    // so many bytes of the new card, the rest of the old one; or the other way round.
    QTest::addColumn<int>("nuovi");      // bytes of the new card from the start
    QTest::addColumn<bool>("alRovescio"); // the new bytes at the end instead
    QTest::addColumn<bool>("dallaScrittura"); // put right by the next write, not the opening
    QTest::addColumn<QString>("attesa");
    QTest::newRow("mai scritta") << 0 << false << false << QStringLiteral("vecchia");
    QTest::newRow("interrotta al limite di pagina") << 524 << false << false << QStringLiteral("vecchia");
    QTest::newRow("pagine scritte al rovescio") << 3000 << true << false << QStringLiteral("vecchia");
    QTest::newRow("rimessa dalla scrittura seguente") << 524 << false << true << QStringLiteral("vecchia");
    QTest::newRow("scritta per intero") << DimensioneScheda << false << false << QStringLiteral("nuova");
}

void TestArchivio::salvataggioStrappato() {
    // A save cut short never leaves a card made of two versions: the next opening, or the
    // next write of any copy, finds the card neither old nor new and puts the old one back.
    QFETCH(int, nuovi);
    QFETCH(bool, alRovescio);
    QFETCH(bool, dallaScrittura);
    QFETCH(QString, attesa);
    TScheda vecchia = scheda(QStringLiteral("vecchia")), nuova = scheda(QStringLiteral("nuova"), true);
    CampoDaTesto(vecchia, Campo::Note, QString(200, u'v'));
    CampoDaTesto(nuova, Campo::Note, QString(200, u'n'));
    CampoDaTesto(nuova, Campo::Desc03, QStringLiteral("fine"));
    scriviFile(byteDi(scheda(QStringLiteral("uno"))) + byteDi(vecchia) + byteDi(scheda(QStringLiteral("tre"))));
    TArchivio a(percorso());
    a.Apri();
    // The save's steps up to its write, then the part of the write that reached the disk.
    struct stat st {};
    QVERIFY(::stat(QFile::encodeName(percorso()).constData(), &st) == 0);
    Storico::VersioneDaAccodare v;
    v.numero = 2;
    v.somma = Storico::Somma(vecchia);
    v.sommaNuova = Storico::Somma(nuova);
    std::memcpy(v.vecchia.byte, &vecchia, DimensioneScheda);
    QVERIFY(Storico::Accoda(percorso(), FormatoSchede(), v, st, QDateTime::currentMSecsSinceEpoch()));
    QFile f(percorso());
    QVERIFY(f.open(QIODevice::ReadWrite));
    const QByteArray b = byteDi(nuova);
    if (alRovescio)
        QVERIFY(f.seek(2 * DimensioneScheda - nuovi) && f.write(b.right(nuovi)) == nuovi);
    else
        QVERIFY(f.seek(DimensioneScheda) && f.write(b.left(nuovi)) == nuovi);
    f.close();

    if (dallaScrittura) {
        QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("quattro"))), 4);
    } else {
        a.Chiudi();
        a.Apri();
    }
    const TScheda letta = a.LeggiScheda(2);
    QCOMPARE(byteDi(letta), byteDi(attesa == u"nuova" ? nuova : vecchia));
    // The version of a save that never happened is no version to bring back.
    QCOMPARE(Storico::DellaScheda(percorso(), 2, letta).voci.size(), std::size_t(attesa == u"nuova" ? 1 : 0));
}

void TestArchivio::salvataggioUccisoInUnMomentoQualsiasi() {
    // A process saves card 2 over and over, two versions in turn, and is killed at a
    // moment of the clock: after the next opening the card is always wholly one of them,
    // and so is every version the history lists.
    TScheda versioni[2] = {scheda(QStringLiteral("pari")), scheda(QStringLiteral("dispari"), true)};
    for (int k = 0; k < 2; ++k)
        for (int n = 13; n <= 20; ++n)
            CampoDaTesto(versioni[k], campoTesto(n), QString(250, k ? u'd' : u'p'));
    scriviFile(byteDi(scheda(QStringLiteral("uno"))) + byteDi(versioni[0]));
    std::mt19937 caso(20261216);
    for (int volta = 0; volta < 30; ++volta) {
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            TArchivio a(percorso());
            for (int i = 1;; ++i) {
                a.Apri();
                a.ScriviScheda(2, versioni[i % 2]);
                a.Chiudi();
            }
        }
        ::usleep(useconds_t(std::uniform_int_distribution<int>(2000, 40000)(caso)));
        ::kill(figlio, SIGKILL);
        ::waitpid(figlio, nullptr, 0);
        TArchivio a(percorso());
        a.Apri();
        const TScheda letta = a.LeggiScheda(2);
        QVERIFY2(byteDi(letta) == byteDi(versioni[0]) || byteDi(letta) == byteDi(versioni[1]),
                 qPrintable(QStringLiteral("volta %1").arg(volta)));
    }
    TArchivio a(percorso());
    a.Apri();
    for (const Storico::Voce &v : Storico::DellaScheda(percorso(), 2, a.LeggiScheda(2)).voci) {
        TScheda s;
        QVERIFY(Storico::Leggi(percorso(), v, s));
        QVERIFY(byteDi(s) == byteDi(versioni[0]) || byteDi(s) == byteDi(versioni[1]));
    }
}

void TestArchivio::dueCopieAccodanoInsieme() {
    // Each copy is told a number for each card it appends; every card must be there, under it.
    constexpr int PerCopia = 300;
    const QString cartella = m_cartella->path();
    QVERIFY(InDueProcessi([&](int k) {
        QFile numeri(cartella + QStringLiteral("/numeri%1").arg(k));
        if (!numeri.open(QIODevice::WriteOnly))
            return false;
        try {
            for (int i = 0; i < PerCopia; ++i) {
                TArchivio a(percorso());
                a.Apri();
                const int numero = a.AccodaScheda(scheda(QStringLiteral("copia %1 scheda %2").arg(k).arg(i)));
                a.Chiudi();
                numeri.write(QByteArray::number(numero) + '\n');
            }
        } catch (const ErroreArchivio &) {
            return false;
        }
        return numeri.flush();
    }));
    TArchivio a(percorso());
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 2 * PerCopia);
    for (int k = 0; k < 2; ++k) {
        QFile numeri(cartella + QStringLiteral("/numeri%1").arg(k));
        QVERIFY(numeri.open(QIODevice::ReadOnly));
        const QList<QByteArray> righe = numeri.readAll().split('\n');
        for (int i = 0; i < PerCopia; ++i)
            QCOMPARE(TestoDaCampo(a.LeggiScheda(righe[i].toInt()), Campo::Campo01),
                     QStringLiteral("copia %1 scheda %2").arg(k).arg(i));
    }
}

void TestArchivio::dueCopieCreanoInsieme() {
    // Two copies meeting a missing card file at the same moment both open it.
    const QString cartella = m_cartella->path();
    QVERIFY(InDueProcessi([&](int) {
        try {
            for (int i = 0; i < 300; ++i) {
                TArchivio a(cartella + QStringLiteral("/Database%1.pro").arg(i));
                a.Apri();
                a.Chiudi();
            }
        } catch (const ErroreArchivio &) {
            return false;
        }
        return true;
    }));
}

void TestArchivio::indiceSeguitoDaQuestaCopia() {
    // This copy's own writes go into the index it keeps: no new scan.
    scriviFile(byteDi(scheda(QStringLiteral("uno"))) + byteDi(scheda(QStringLiteral("due"))));
    std::weak_ptr<const IndiceSchede> tenuto = TArchivio::LeggiIndice(percorso()).indice;
    {
        TArchivio a(percorso());
        a.Apri();
        a.ScriviScheda(1, scheda(QStringLiteral("UNO"), true));
        QCOMPARE(a.AccodaScheda(scheda(QStringLiteral("tre"))), 3);
    }
    const auto letto = TArchivio::LeggiIndice(percorso());
    QCOMPARE(letto.indice.get(), tenuto.lock().get());
    QCOMPARE(letto.indice->schede(), 3);
    const ByteCampo primo = letto.indice->campo(0, Campo::Campo01);
    QCOMPARE(QByteArray(primo.dati, primo.lunghezza), QByteArray("UNO"));
    QVERIFY(letto.indice->segnalata(0));
    const ByteCampo terzo = letto.indice->campo(2, Campo::Campo01);
    QCOMPARE(QByteArray(terzo.dati, terzo.lunghezza), QByteArray("tre"));
}

void TestArchivio::indiceVedeUnAltroProcesso_data() {
    QTest::addColumn<bool>("accoda");
    QTest::addColumn<bool>("senzaBlocco");
    QTest::newRow("un'altra copia sovrascrive") << false << false;
    QTest::newRow("un'altra copia accoda") << true << false;
    QTest::newRow("un altro programma sovrascrive") << false << true;
}

void TestArchivio::indiceVedeUnAltroProcesso() {
    // Right after this copy made its index, another process changes the card file: the
    // next search must see it, however soon it comes. The change before the index is made
    // comes just as quickly, so the two often fall in one tick of the file's clock.
    QFETCH(bool, accoda);
    QFETCH(bool, senzaBlocco);
    scriviFile(byteDi(scheda(QStringLiteral("uno"))) + byteDi(scheda(QStringLiteral("due"))));
    auto cambia = [&](const QString &nuovo) {
        if (senzaBlocco) {
            QFile f(percorso());
            const QByteArray b = byteDi(scheda(nuovo));
            return f.open(QIODevice::ReadWrite) && f.seek(DimensioneScheda) && f.write(b) == b.size();
        }
        const pid_t figlio = ::fork();
        if (figlio == 0) {
            try {
                TArchivio a(percorso());
                a.Apri();
                if (accoda)
                    a.AccodaScheda(scheda(nuovo));
                else
                    a.ScriviScheda(2, scheda(nuovo));
                ::_exit(0);
            } catch (const ErroreArchivio &) {
                ::_exit(1);
            }
        }
        int stato = 0;
        ::waitpid(figlio, &stato, 0);
        return WIFEXITED(stato) && WEXITSTATUS(stato) == 0;
    };
    for (int volta = 0; volta < 40; ++volta) {
        QVERIFY(cambia(QStringLiteral("prima %1").arg(volta)));
        const int prima = TArchivio::LeggiIndice(percorso()).indice->schede();
        const QString nuovo = QStringLiteral("dopo %1").arg(volta);
        QVERIFY(cambia(nuovo));
        const auto letto = TArchivio::LeggiIndice(percorso());
        QCOMPARE(letto.indice->schede(), accoda ? prima + 1 : prima);
        const ByteCampo c = letto.indice->campo(accoda ? prima : 1, Campo::Campo01);
        QCOMPARE(QString::fromLatin1(c.dati, c.lunghezza), nuovo);
    }
}

QTEST_GUILESS_MAIN(TestArchivio)
#include "tst_archivio.moc"

// The scrambling routines and the password store.
#include "ArchivioPassword.h"
#include "Crypt.h"
#include "PasswordNormalizzata.h"
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "MemoriaProtetta.h"
#include "Profilo.h"
#include "SenzaPrivilegi.h"

#include <QRandomGenerator>
#include <QtTest>

using Esito = ArchivioPassword::Esito;

// Tests the scrambling functions on their own, then a password store kept as one profile value in
// a temporary folder, then the buffer that holds a normalised password. The store tests put a raw
// value or file in place, go through ArchivioPassword, and look at both the reported outcome and
// what is left on disk. The path they follow most is a scrambled value that a successful login
// replaces with an Argon2id hash, including when that write fails or another process writes too.
// They share just the folder, which is renewed before each run, so they don't depend on order.
class TestCrypt : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void andataERitorno();
    void codificaStabile_data();
    void codificaStabile();
    void formaDelTesto();
    void decodificaTollerante();
    void decodificaNonEsadecimale_data();
    void decodificaNonEsadecimale();
    void verificaFormaCodificata_data();
    void verificaFormaCodificata();
    void aggiornamentoAHash();
    void impostaScriveUnHash();
    void archivioMancanteOIlleggibile_data();
    void archivioMancanteOIlleggibile();
    void aggiornamentoFallitoNonRifiuta();
    void aggiornamentoSuDiscoPieno();
    void scritturaRifiutataLasciaIlVecchio();
    void costoAssurdoIlleggibile_data();
    void costoAssurdoIlleggibile();
    void chiaveDoppiaNonLasciaLaVecchia();
    void cambioDuranteUnAccessoDiUnAltraCopia();
    void passwordNormalizzataECancellata_data();
    void passwordNormalizzataECancellata();

private:
    QString store() const { return m_cartella->filePath(QStringLiteral("unins000.dll")); }
    // Reads the raw stored text through FileProfilo, so the tests see what is on disk and not what
    // ArchivioPassword reports about it.
    QString valore() const { return FileProfilo(store()).leggi(QStringLiteral("Accesso"), QStringLiteral("Valore")); }
    void scriviValore(const QString &v) {
        FileProfilo(store()).scrivi(QStringLiteral("Accesso"), QStringLiteral("Valore"), v);
    }
    std::unique_ptr<QTemporaryDir> m_cartella;
};

// QtTest calls this before each test function and again before each data row. Assigning the new
// folder deletes the previous one, so no store carries over; the "file mancante" row depends on
// that.
void TestCrypt::init() { m_cartella = std::make_unique<QTemporaryDir>(); }

void TestCrypt::andataERitorno() {
    auto *caso = QRandomGenerator::global();
    // The upper bound of bounded(1, 256) is excluded, so characters run from 1 to 255: each fits
    // one byte, and zero is left out.
    for (int lunghezza = 1; lunghezza <= 255; ++lunghezza) {
        QString testo;
        for (int i = 0; i < lunghezza; ++i)
            testo += QChar(char16_t(caso->bounded(1, 256)));
        QCOMPARE(Crypt::DecodificaPassword(Crypt::CodificaPassword(testo)), testo);
    }
    QString tutti;
    // The counter is wider than a byte on purpose: an 8-bit one would wrap from 255 to 0 and the
    // loop would never end.
    for (char16_t c = 1; c <= 0xFF; ++c)
        tutti += QChar(c);
    QCOMPARE(Crypt::DecodificaPassword(Crypt::CodificaPassword(tutti)), tutti);
}

void TestCrypt::codificaStabile_data() {
    // Stores written by earlier versions must keep working: the scrambled form never changes.
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("codificata");
    QTest::newRow("iniziale") << "VARNELIO"
                              << "3D690F918EA89B23";
    QTest::newRow("breve") << "ABC"
                           << "2A42F3";
    QTest::newRow("un carattere") << "X"
                                  << "33";
    QTest::newRow("con cifre") << "PASSWORD123"
                               << "3BA1166C5ADF94E501F351";
    // Five accented letters give ten digits, so each is scrambled as one byte and not as its two
    // UTF-8 bytes.
    QTest::newRow("accentate") << "ÀÈÌÒÙ"
                               << "AB4F8FED72";
    QTest::newRow("lunga e ripetuta") << "ZZZZZZZZZZZZZZZZ"
                                      << "3121915BE2C01BB6F3DD4BB6813155BA";
}

void TestCrypt::codificaStabile() {
    QFETCH(QString, password);
    QFETCH(QString, codificata);
    // Both directions are held to fixed text. A change made to encoder and decoder alike would
    // still pass the round trip in andataERitorno, but it fails here.
    QCOMPARE(Crypt::CodificaPassword(password), codificata);
    QCOMPARE(Crypt::DecodificaPassword(codificata), password);
}

void TestCrypt::formaDelTesto() {
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("VARNELIO"));
    // Two hexadecimal digits per character: 8 characters give 16 digits, in upper case.
    QCOMPARE(codificata.size(), 16);
    QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(codificata).hasMatch());
    // The state runs on: equal characters do not give equal bytes.
    const QString ripetuta = Crypt::CodificaPassword(QStringLiteral("AAAA"));
    // Fails only if the first three pairs are all equal; two equal neighbours alone can happen and
    // are allowed.
    QVERIFY(ripetuta.mid(0, 2) != ripetuta.mid(2, 2) || ripetuta.mid(2, 2) != ripetuta.mid(4, 2));
    QCOMPARE(Crypt::CodificaPassword(QString()), QString());
    QCOMPARE(Crypt::CodificaPassword(QStringLiteral("X")).size(), 2);
}

void TestCrypt::decodificaTollerante() {
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("Segreto9"));
    QCOMPARE(Crypt::DecodificaPassword(codificata.toLower()), QStringLiteral("Segreto9"));
    // An odd digit at the end is dropped: 17 digits decode as the first 16. A lone "7" therefore
    // has no full pair and gives an empty text, not an error.
    QCOMPARE(Crypt::DecodificaPassword(codificata + u'F'), QStringLiteral("Segreto9"));
    QCOMPARE(Crypt::DecodificaPassword(QStringLiteral("7")), QString());
}

void TestCrypt::decodificaNonEsadecimale_data() {
    QTest::addColumn<QString>("valore");
    QTest::newRow("lettera") << "4G";
    QTest::newRow("spazio in mezzo") << "41 42";
    // A general number parser would take "-1" as a valid value, and QChar::isDigit accepts the
    // Arabic digits of the next row. Both must be refused, so the decoder can't lean on either.
    QTest::newRow("segno") << "-1";
    QTest::newRow("cifra non latina") << "٣٣";
}

void TestCrypt::decodificaNonEsadecimale() {
    QFETCH(QString, valore);
    QVERIFY_THROWS_EXCEPTION(Crypt::ErroreDecodifica, Crypt::DecodificaPassword(valore));
}

void TestCrypt::verificaFormaCodificata_data() {
    QTest::addColumn<QString>("memorizzata");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<bool>("accettata");
    QTest::newRow("uguale") << "VARNELIO"
                            << "VARNELIO" << true;
    QTest::newRow("minuscole e spazi") << "VARNELIO"
                                       << "  varNelio \t" << true;
    QTest::newRow("diversa") << "VARNELIO"
                             << "VARNELI" << false;
    // Case folding covers A to Z only. "caffè" becomes "CAFFè" and matches the next row, while
    // "CAFFÈ" keeps its È and differs from the stored è.
    QTest::newRow("accento minuscolo non piegato") << "CAFFè"
                                                   << "CAFFÈ" << false;
    QTest::newRow("accento uguale") << "CAFFè"
                                    << "caffè" << true;
    // The stored side is trimmed as well as the typed one, so a value saved with outer spaces
    // still lets its owner in.
    QTest::newRow("spazi nel valore memorizzato") << "  ROSSI "
                                                  << "rossi" << true;
}

void TestCrypt::verificaFormaCodificata() {
    QFETCH(QString, memorizzata);
    QFETCH(QString, digitata);
    QFETCH(bool, accettata);
    scriviValore(Crypt::CodificaPassword(memorizzata));
    QCOMPARE(ArchivioPassword(store()).verifica(digitata), accettata ? Esito::Accettata : Esito::Errata);
}

void TestCrypt::aggiornamentoAHash() {
    scriviValore(Crypt::CodificaPassword(QStringLiteral("VARNELIO")));
    ArchivioPassword archivio(store());
    // Only a login rewrites the store: a check alone leaves it byte for byte.
    QFile file(store());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray prima = file.readAll();
    file.close();
    QCOMPARE(archivio.verifica(QStringLiteral("varnelio")), Esito::Accettata);
    // Reopening puts the read position back at the start, so the whole file is compared again.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), prima);
    file.close();
    QCOMPARE(archivio.accedi(QStringLiteral("varnelio")), Esito::Accettata);
    QVERIFY(valore().startsWith(QLatin1String("$argon2id$")));
    // The scrambled form can be reversed, so it must not survive beside the hash.
    QVERIFY(!valore().contains(Crypt::CodificaPassword(QStringLiteral("VARNELIO"))));
    QCOMPARE(archivio.verifica(QStringLiteral("Varnelio ")), Esito::Accettata);
    QCOMPARE(archivio.verifica(QStringLiteral("altro")), Esito::Errata);

    // A wrong password leaves the scrambled form as it is.
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("ROSSI"));
    scriviValore(codificata);
    // The upgrade has to come after the check: a hash made from the rejected "bianchi" would lock
    // out the owner of ROSSI.
    QCOMPARE(archivio.accedi(QStringLiteral("bianchi")), Esito::Errata);
    QCOMPARE(valore(), codificata);
}

void TestCrypt::impostaScriveUnHash() {
    ArchivioPassword archivio(store());
    archivio.imposta(QStringLiteral("  Nuova Più "));
    QVERIFY(valore().startsWith(QLatin1String("$argon2id$")));
    QCOMPARE(archivio.verifica(QStringLiteral("NUOVA PIù")), Esito::Accettata);
    QCOMPARE(archivio.verifica(QStringLiteral("nuova più")), Esito::Accettata);
    // The text set above is normalised to "NUOVA PIù", with a small ù, so a capital Ù is a
    // different password even under the hash.
    QCOMPARE(archivio.verifica(QStringLiteral("NUOVA PIÙ")), Esito::Errata);
    // Hashing has none of the old scheme's limits.
    const QString lunga = QString(300, u'ж');
    // 300 characters go past the 255 tried for scrambling, and ж (U+0436) does not fit in one
    // byte.
    archivio.imposta(lunga);
    QCOMPARE(archivio.verifica(lunga), Esito::Accettata);
}

void TestCrypt::archivioMancanteOIlleggibile_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<int>("esito");
    // Empty content tells the test to create no file at all.
    QTest::newRow("file mancante") << QByteArray() << "x" << int(Esito::Errata);
    QTest::newRow("chiave mancante") << QByteArray("[Accesso]\r\n") << "x" << int(Esito::Errata);
    // The typed spaces trim down to nothing and would equal the empty stored value. An empty store
    // must still refuse them.
    QTest::newRow("vuoto non ammette il vuoto") << QByteArray("[Accesso]\r\nValore=\r\n") << "  " << int(Esito::Errata);
    // A damaged value has its own outcome, so that it isn't taken for a mistyped password.
    QTest::newRow("non esadecimale") << QByteArray("[Accesso]\r\nValore=ZZ12\r\n") << "x"
                                     << int(Esito::ArchivioIlleggibile);
    QTest::newRow("hash rovinato") << QByteArray("[Accesso]\r\nValore=$argon2id$v=19$rotto\r\n") << "x"
                                   << int(Esito::ArchivioIlleggibile);
}

void TestCrypt::archivioMancanteOIlleggibile() {
    QFETCH(QByteArray, file);
    QFETCH(QString, digitata);
    QFETCH(int, esito);
    if (!file.isEmpty()) {
        // The file object lives in this block only; its destructor flushes and closes it before
        // the store is read below.
        QFile f(store());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
    }
    QCOMPARE(int(ArchivioPassword(store()).verifica(digitata)), esito);
}

void TestCrypt::aggiornamentoFallitoNonRifiuta() {
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("VARNELIO"));
    scriviValore(codificata);
    // The store must be written before this. Without write permission on the folder no new file
    // can be put beside the store, and the next line stops writing in place. Read permission for
    // others stays, so the value can still be read under another user.
    QFile::setPermissions(m_cartella->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(store(), QFile::ReadOwner | QFile::ReadOther);
    {
        SenzaPrivilegi guardia;
        // The upgrade is a side effect of logging in, so its failure must not turn away a correct
        // password.
        QCOMPARE(ArchivioPassword(store()).accedi(QStringLiteral("varnelio")), Esito::Accettata);
    }
    QCOMPARE(valore(), codificata);
}

void TestCrypt::aggiornamentoSuDiscoPieno() {
    // The hash does not fit: the old store stays whole, the login is accepted, and the
    // next login still works.
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("VARNELIO"));
    scriviValore(codificata);
    QFile file(store());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray prima = file.readAll();
    file.close();
    {
        // The guard covers the login alone and is gone before the store is read back and the
        // second login runs.
        DiscoPieno disco(40);
        QCOMPARE(ArchivioPassword(store()).accedi(QStringLiteral("varnelio")), Esito::Accettata);
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), prima);
    // The folder must list the store and nothing else, so a partly written copy left under an
    // ordinary name fails here.
    QCOMPARE(QDir(m_cartella->path()).entryList(QDir::Files), QStringList{QStringLiteral("unins000.dll")});
    QCOMPARE(ArchivioPassword(store()).accedi(QStringLiteral("varnelio")), Esito::Accettata);
}

void TestCrypt::scritturaRifiutataLasciaIlVecchio() {
    const QString codificata = Crypt::CodificaPassword(QStringLiteral("VARNELIO"));
    scriviValore(codificata);
    QFile::setPermissions(m_cartella->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(store(), QFile::ReadOwner | QFile::ReadOther);
    {
        SenzaPrivilegi guardia;
        // Setting a password is what the caller asked for, so a failed write is thrown, unlike the
        // upgrade at login, which fails quietly.
        QVERIFY_THROWS_EXCEPTION(ErroreProfilo, ArchivioPassword(store()).imposta(QStringLiteral("nuova")));
    }
    QCOMPARE(valore(), codificata);
}

void TestCrypt::costoAssurdoIlleggibile_data() {
    QTest::addColumn<QString>("hash");
    // Every row shares this tail, so only the cost parameters differ between them.
    const QString sale = QStringLiteral("$c29tZXNhbHRzb21lc2FsdA$YWJjZGVmZ2hpamtsbW5vcHFyc3R1dnd4eXphYmNkZWY");
    // 4294967295 is the largest unsigned 32-bit number: it parses correctly and has to be refused
    // for its size.
    QTest::newRow("passaggi enormi") << QStringLiteral("$argon2id$v=19$m=65536,t=4294967295,p=1") + sale;
    // Argon2 counts memory in KiB, so 1048576 asks for 1 GiB.
    QTest::newRow("un gigabyte") << QStringLiteral("$argon2id$v=19$m=1048576,t=2,p=1") + sale;
    QTest::newRow("troppe corsie") << QStringLiteral("$argon2id$v=19$m=65536,t=2,p=255") + sale;
    // About 10^20, more than 64 bits can hold. The parser must notice the overflow and not wrap
    // round to a small, acceptable count.
    QTest::newRow("cifre senza fine") << QStringLiteral("$argon2id$v=19$m=65536,t=99999999999999999999,p=1") + sale;
}

void TestCrypt::costoAssurdoIlleggibile() {
    // Refused before any hashing: the test would hang or run out of memory otherwise.
    QFETCH(QString, hash);
    scriviValore(hash);
    QCOMPARE(ArchivioPassword(store()).accedi(QStringLiteral("varnelio")), Esito::ArchivioIlleggibile);
}

void TestCrypt::chiaveDoppiaNonLasciaLaVecchia() {
    const QByteArray codificata = Crypt::CodificaPassword(QStringLiteral("VARNELIO")).toLatin1();
    QFile file(store());
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The same value sits under a repeated key, a key in other case and a repeated section in
    // other case. Replacing just the first match would leave a reversible copy behind.
    file.write("[Accesso]\r\nValore=" + codificata + "\r\nvalore=" + codificata
               + "\r\n[accesso]\r\nValore=" + codificata + "\r\n");
    file.close();
    QCOMPARE(ArchivioPassword(store()).accedi(QStringLiteral("varnelio")), Esito::Accettata);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray dopo = file.readAll();
    QVERIFY(!dopo.contains(codificata));
    // Exactly one hash: the duplicates are removed, not each turned into a hash.
    QCOMPARE(dopo.count("$argon2id$"), 1);
    QCOMPARE(ArchivioPassword(store()).verifica(QStringLiteral("varnelio")), Esito::Accettata);
}

void TestCrypt::cambioDuranteUnAccessoDiUnAltraCopia() {
    // One copy changes the password while another logs in for the first time (and so
    // replaces the installation's scrambled value): a change reported done always holds.
    const QString esito = m_cartella->filePath(QStringLiteral("esito"));
    // How the two processes interleave varies from run to run, so several rounds give a clash more
    // chances to show.
    for (int prova = 0; prova < 6; ++prova) {
        // Each round goes back to the scrambled form; otherwise the login would find a hash and
        // have nothing to replace.
        scriviValore(Crypt::CodificaPassword(QStringLiteral("VECCHIA")));
        auto copia = [&](int k) {
            ArchivioPassword archivio(store());
            // The login may be accepted or refused, depending on whether the change lands first.
            // Only an unreadable store counts as failure.
            if (k == 1)
                return archivio.accedi(QStringLiteral("vecchia")) != ArchivioPassword::Esito::ArchivioIlleggibile;
            const auto cambio =
                archivio.cambia(QStringLiteral("vecchia"), QStringLiteral("nuova"), QStringLiteral("nuova"));
            // The processes share no memory, so the outcome of the change travels through a file.
            // Opening it for writing empties the previous round's result.
            QFile f(esito);
            return f.open(QIODevice::WriteOnly) && f.write(QByteArray::number(int(cambio))) > 0;
        };
        QVERIFY(InDueProcessi(copia));
        QFile f(esito);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray::number(int(ArchivioPassword::Cambio::Fatto)));
        // Fails if the login read the old value, then wrote a hash of "vecchia" over the finished
        // change.
        QCOMPARE(ArchivioPassword(store()).verifica(QStringLiteral("nuova")), ArchivioPassword::Esito::Accettata);
    }
}

void TestCrypt::passwordNormalizzataECancellata_data() {
    QTest::addColumn<QString>("digitata");
    QTest::addColumn<QByteArray>("utf8");
    QTest::newRow("minuscole e spazi") << QStringLiteral("  varnelio\t") << QByteArray("VARNELIO");
    // The à keeps its small form and ß does not become SS, as full Unicode upper-casing would make
    // it.
    QTest::newRow("solo A-Z") << QStringLiteral("città ß") << QByteArray("CITT\xC3\xA0 \xC3\x9F");
    // In a QString this character is a surrogate pair. It must come out as one four-byte UTF-8
    // sequence, not as two halves encoded apart.
    QTest::newRow("fuori dal piano di base") << QStringLiteral("a\U0001F600") << QByteArray("A\xF0\x9F\x98\x80");
    QTest::newRow("vuota") << QStringLiteral("   ") << QByteArray();
}

void TestCrypt::passwordNormalizzataECancellata() {
    // The normalised form is made straight in guarded memory of its own (left out of core
    // dumps, wiped and unmapped when the object goes), as the hash and the scrambled store
    // compare it; the object's own bytes hold nothing of it.
    QFETCH(QString, digitata);
    QFETCH(QByteArray, utf8);
    // Building the object in a plain byte array lets the test search the object's own bytes
    // further down.
    alignas(PasswordNormalizzata) unsigned char area[sizeof(PasswordNormalizzata)];
    auto *password = new (area) PasswordNormalizzata(digitata);
    QCOMPARE(QByteArray(password->dati(), password->lunghezza()), utf8);
    QVERIFY(password->uguale(QString::fromUtf8(utf8) + QStringLiteral("  ")));
    // The argument of uguale is trimmed but not folded: "  varnelio\t" is not equal to VARNELIO,
    // while the row of spaces is equal to the empty password.
    QCOMPARE(password->uguale(digitata), digitata.trimmed() == QString::fromUtf8(utf8));
    // On Linux "dd" marks a mapping left out of core dumps; the leading space ties the match to
    // the start of a flag.
    QVERIFY(FlagsDellaMappa(password->dati()).contains(" dd"));
    // Every byte array contains the empty one, so the empty row has to skip the search.
    QVERIFY(utf8.isEmpty() || !QByteArray(reinterpret_cast<const char *>(area), sizeof area).contains(utf8));
    // Placement new has no matching delete here, so the destructor is called by hand.
    password->~PasswordNormalizzata();
}

QTEST_GUILESS_MAIN(TestCrypt)
#include "tst_crypt.moc"

// Profile (INI) files: the reading and writing rules, encodings and refused writes.
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "FileAtomico.h"
#include "Profilo.h"
#include "SenzaPrivilegi.h"

#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

// Checks the reading and writing of INI files down to their exact bytes. A test usually prepares
// Archivio.ini with scriviFile, works on it through FileProfilo and compares the file with
// contenuto, because a value read back correctly would not reveal changed line ends, encoding or
// neighbouring lines. Later tests make a write fail, leave temporary files behind or let two
// copies write at once, and then look at what is left on disk. init gives each run a fresh folder,
// so no test depends on the file of another.
class TestProfilo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void lettura_data();
    void lettura();
    void letturaFileMancante();
    void scrittura_data();
    void scrittura();
    void codificheRispettate_data();
    void codificheRispettate();
    void scritturaRifiutata();
    void discoPienoLasciaIlVecchio();
    void avanziDiScrittureInterrotte();
    void righeNonToccateRestanoUguali_data();
    void righeNonToccateRestanoUguali();
    void dueCopieNonPerdonoScritture();

private:
    QString percorso() const { return m_cartella->filePath(QStringLiteral("Archivio.ini")); }
    QByteArray contenuto() const;
    void scriviFile(const QByteArray &dati);
    std::unique_ptr<QTemporaryDir> m_cartella;
};

// QtTest calls this before each test function and before each row of a data table. Assigning the
// new folder destroys the previous QTemporaryDir, which removes its folder, so a row starts with
// no Archivio.ini.
void TestProfilo::init() { m_cartella = std::make_unique<QTemporaryDir>(); }

// A file that cannot be opened gives the marker <missing> and not an empty array, so that a
// missing file and an empty one compare as different.
QByteArray TestProfilo::contenuto() const {
    QFile f(percorso());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Replaces the whole file. The QFile is closed when it goes out of scope, so the bytes are on disk
// before the caller creates a FileProfilo.
void TestProfilo::scriviFile(const QByteArray &dati) {
    QFile f(percorso());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(dati);
}

void TestProfilo::lettura_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("atteso");
    // The section is spelt "Nome campi" here, while rows below ask for "Nome Campi" and "NOME
    // CAMPI": section and key names must match without regard to case.
    const QByteArray base = "[Database]\r\nNome Archivio=Rubrica\r\n[Nome campi]\r\nCampo 01=Cognome\r\n";
    QTest::newRow("semplice") << base << "Database"
                              << "Nome Archivio"
                              << "Rubrica";
    QTest::newRow("sezione con altre maiuscole") << base << "Nome Campi"
                                                 << "Campo 01"
                                                 << "Cognome";
    QTest::newRow("tutto maiuscolo") << base << "NOME CAMPI"
                                     << "CAMPO 01"
                                     << "Cognome";
    QTest::newRow("sezione mancante") << base << "Altro"
                                      << "Campo 01"
                                      << "";
    QTest::newRow("chiave mancante") << base << "Nome campi"
                                     << "Campo 02"
                                     << "";
    // The key exists in the file, but under [Nome campi]; the search must stop at the end of the
    // section asked for.
    QTest::newRow("chiave di un'altra sezione") << base << "Database"
                                                << "Campo 01"
                                                << "";
    // Blanks are dropped around the section name, the key and the value, also inside the brackets.
    QTest::newRow("spazi intorno") << QByteArray("  [ Database ]  \n  Nome Archivio  =   Rubrica  \n") << "Database"
                                   << "Nome Archivio"
                                   << "Rubrica";
    // Quotes protect the blanks inside them: the pair is removed and the two leading blanks and
    // the trailing one stay part of the value.
    QTest::newRow("virgolette doppie") << QByteArray("[A]\nk=\"  tra virgolette \"\n") << "A"
                                       << "k"
                                       << "  tra virgolette ";
    QTest::newRow("virgolette semplici") << QByteArray("[A]\nk='x'\n") << "A"
                                         << "k"
                                         << "x";
    // Quotes come off only as a matching pair. Here the value starts with a double quote and ends
    // with a single one, so both characters are kept.
    QTest::newRow("virgolette non appaiate") << QByteArray("[A]\nk=\"x'\n") << "A"
                                             << "k"
                                             << "\"x'";
    // The same character is first and last here, yet it is one quote and not a pair, so it must
    // survive.
    QTest::newRow("una sola virgoletta") << QByteArray("[A]\nk=\"\n") << "A"
                                         << "k"
                                         << "\"";
    // The first equals sign ends the key; later ones belong to the value.
    QTest::newRow("uguale nel valore") << QByteArray("[A]\nk=a=b\n") << "A"
                                       << "k"
                                       << "a=b";
    // Without a byte order mark the bytes are read as Windows-1252, where E0 is à and 80 is €.
    QTest::newRow("Windows-1252") << QByteArray("[A]\nk=Citt\xE0 \x80\n") << "A"
                                  << "k"
                                  << "Città €";
    // [A] and [a] are the same section to the reader, and the first one in the file supplies the
    // value.
    QTest::newRow("prima sezione vince") << QByteArray("[A]\nk=1\n[a]\nk=2\n") << "A"
                                         << "k"
                                         << "1";
    // A value of 3000 characters is read back cut to its first 2047.
    QTest::newRow("limite 2047") << "[A]\nk=" + QByteArray(3000, 'v') + "\n"
                                 << "A"
                                 << "k" << QString(2047, u'v');
    QTest::newRow("vuoto") << QByteArray() << "A"
                           << "k"
                           << "";
}

void TestProfilo::lettura() {
    QFETCH(QByteArray, file);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    QFETCH(QString, atteso);
    scriviFile(file);
    QCOMPARE(FileProfilo(percorso()).leggi(sezione, chiave), atteso);
}

// Reading must not create the file as a side effect. The missing value comes back as an empty
// string, and a null QString compares equal to an empty one.
void TestProfilo::letturaFileMancante() {
    QCOMPARE(FileProfilo(percorso()).leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")), QString());
    QVERIFY(!QFile::exists(percorso()));
}

void TestProfilo::scrittura_data() {
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<QString>("sezione");
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QByteArray>("dopo");
    // The marker makes scrittura start without a file. The new file gets CR LF line ends, and the
    // blanks and the tab around the value are not written.
    QTest::newRow("file nuovo") << QByteArray("<missing>") << "Database"
                                << "Nome Archivio"
                                << "  Rubrica \t" << QByteArray("[Database]\r\nNome Archivio=Rubrica\r\n");
    // The section and key are passed in other case than in the file. The file's own spelling
    // stays, the blanks around the equals sign go, and the comment, the blank line and the other
    // section are unchanged.
    QTest::newRow("sostituzione sul posto")
        << QByteArray(
               "; note\r\n[Database]\r\nNome Archivio = Vecchio\r\nAltro=1\r\n\r\n[Nome campi]\r\nCampo 01=x\r\n")
        << "database"
        << "NOME ARCHIVIO"
        << "Nuovo"
        << QByteArray("; note\r\n[Database]\r\nNome Archivio=Nuovo\r\nAltro=1\r\n\r\n[Nome campi]\r\nCampo 01=x\r\n");
    // The new key goes after the last key of its section and before the blank line that separates
    // the next one, so the spacing between sections is kept.
    QTest::newRow("chiave nuova in fondo alla sezione")
        << QByteArray("[Nome campi]\r\nCampo 01=a\r\n\r\n[Database]\r\nNome Archivio=R\r\n") << "Nome Campi"
        << "Campo 02"
        << "b" << QByteArray("[Nome campi]\r\nCampo 01=a\r\nCampo 02=b\r\n\r\n[Database]\r\nNome Archivio=R\r\n");
    // The last line has no line end, so one is added first, then a blank line and the new section.
    // The file uses LF, and the added lines follow it.
    QTest::newRow("sezione nuova") << QByteArray("[Database]\nNome Archivio=R") << "Nome campi"
                                   << "Campo 01"
                                   << "Cognome"
                                   << QByteArray("[Database]\nNome Archivio=R\n\n[Nome campi]\nCampo 01=Cognome\n");
    // A value made of blanks is written as an empty one; the key keeps its line.
    QTest::newRow("valore vuoto") << QByteArray("[A]\r\nk=x\r\n") << "A"
                                  << "k"
                                  << "   " << QByteArray("[A]\r\nk=\r\n");
    // The Cyrillic letter has no place in Windows-1252 and becomes a question mark, while à and €
    // become the bytes E0 and 80.
    QTest::newRow("in Windows-1252") << QByteArray("<missing>") << "A"
                                     << "k"
                                     << "Città € ж" << QByteArray("[A]\r\nk=Citt\xE0 \x80 ?\r\n");
    // A letter followed by a combining accent is joined into one character before encoding: A with
    // U+0300 becomes C0 and e with U+0301 becomes E9. Left apart, the accents would have no
    // Windows-1252 byte.
    QTest::newRow("accento scomposto") << QByteArray("<missing>") << "A"
                                       << "k"
                                       << "A\u0300 e\u0301" << QByteArray("[A]\r\nk=\xC0 \xE9\r\n");
    // Each CR or LF turns into one blank, so the CR LF before "tre" leaves two, and the blank from
    // the final CR is trimmed. An unreplaced line end would split the value into further lines of
    // the file.
    QTest::newRow("a capo nel valore, incollato")
        << QByteArray("[A]\r\nk=x\r\nj=y\r\n") << "A"
        << "k"
        << "uno\ndue\r\ntre\r" << QByteArray("[A]\r\nk=uno due  tre\r\nj=y\r\n");
    // Section and key names get the same treatment as values: the CR LF inside the key becomes two
    // blanks.
    QTest::newRow("a capo nel nome") << QByteArray("<missing>") << "A\nB"
                                     << "k\r\nj"
                                     << "v" << QByteArray("[A B]\r\nk  j=v\r\n");
    // The first k in [A] takes the new value. The K below it and the k in the later [a] are
    // removed, as both name the same entry, while the k in [B] belongs to another section and
    // stays.
    QTest::newRow("chiave doppia: resta una") << QByteArray("[A]\r\nk=1\r\nK=2\r\n[B]\r\nk=3\r\n[a]\r\nk=4\r\n") << "A"
                                              << "k"
                                              << "9" << QByteArray("[A]\r\nk=9\r\n[B]\r\nk=3\r\n[a]\r\n");
}

void TestProfilo::scrittura() {
    QFETCH(QByteArray, prima);
    QFETCH(QString, sezione);
    QFETCH(QString, chiave);
    QFETCH(QString, valore);
    QFETCH(QByteArray, dopo);
    if (prima != "<missing>")
        scriviFile(prima);
    FileProfilo profilo(percorso());
    profilo.scrivi(sezione, chiave, valore);
    QCOMPARE(contenuto(), dopo);
    // The object that wrote must give the same value as one that reads the file anew. For "Città €
    // ж" that means both return the question mark stored in the file and not the letter that was
    // passed in.
    QCOMPARE(profilo.leggi(sezione, chiave), FileProfilo(percorso()).leggi(sezione, chiave));
}

void TestProfilo::codificheRispettate_data() {
    QTest::addColumn<QByteArray>("bom");
    QTest::addColumn<QByteArray>("codifica");
    QTest::newRow("UTF-8") << QByteArray("\xEF\xBB\xBF") << QByteArray("UTF-8");
    QTest::newRow("UTF-16LE") << QByteArray("\xFF\xFE") << QByteArray("UTF-16LE");
    QTest::newRow("UTF-16BE") << QByteArray("\xFE\xFF") << QByteArray("UTF-16BE");
}

void TestProfilo::codificheRispettate() {
    QFETCH(QByteArray, bom);
    QFETCH(QByteArray, codifica);
    // The encoder writes no byte order mark by default, so the mark from the row is put in front
    // by hand, both for the starting file and for the expected one.
    auto codifica_ = [&](const QString &s) { return bom + QStringEncoder(codifica.constData())(s); };
    scriviFile(codifica_(QStringLiteral("[Database]\r\nNome Archivio=Città ж\r\n")));
    FileProfilo profilo(percorso());
    QCOMPARE(profilo.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")), QStringLiteral("Città ж"));
    // None of Ü's companions need special care in UTF-8 or UTF-16, but ∑ does not exist in
    // Windows-1252: it would be lost if the write fell back to that encoding instead of keeping
    // the one named by the mark.
    profilo.scrivi(QStringLiteral("Database"), QStringLiteral("Sottotitolo Archivio"), QStringLiteral("Über ∑"));
    QCOMPARE(contenuto(),
             codifica_(QStringLiteral("[Database]\r\nNome Archivio=Città ж\r\nSottotitolo Archivio=Über ∑\r\n")));
}

void TestProfilo::scritturaRifiutata() {
    const QByteArray prima("[Database]\r\nNome Archivio=Rubrica\r\n");
    scriviFile(prima);
    // The folder loses its write permission as well as the file, so that a temporary file beside
    // it cannot be created either. Both are changed before the guard below comes into force.
    QFile::setPermissions(m_cartella->path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QFile::setPermissions(percorso(), QFile::ReadOwner | QFile::ReadOther);
    // Declared outside the block so that the message can be compared after the guard has ended.
    QString messaggio;
    {
        SenzaPrivilegi guardia;
        FileProfilo profilo(percorso());
        try {
            profilo.scrivi(QStringLiteral("Database"), QStringLiteral("Nome Archivio"), QStringLiteral("Altro"));
        } catch (const ErroreProfilo &e) {
            messaggio = QString::fromUtf8(e.what());
        }
        // The failed write is not remembered as if it had happened.
        QCOMPARE(profilo.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")), QStringLiteral("Rubrica"));
    }
    QCOMPARE(messaggio, QStringLiteral("Unable to write to ") + percorso());
    QCOMPARE(contenuto(), prima);
}

void TestProfilo::discoPienoLasciaIlVecchio() {
    const QByteArray prima("[Database]\r\nNome Archivio=Rubrica\r\n");
    scriviFile(prima);
    bool rifiutata = false;
    {
        // The argument is 39: the old file has 35 bytes and the one with the subtitle would need
        // 87. The block limits the guard's life, so the checks below run after it.
        DiscoPieno disco(prima.size() + 4);
        try {
            FileProfilo(percorso())
                .scrivi(QStringLiteral("Database"), QStringLiteral("Sottotitolo Archivio"),
                        QStringLiteral("Un sottotitolo che non ci sta"));
        } catch (const ErroreProfilo &) {
            rifiutata = true;
        }
    }
    QVERIFY(rifiutata);
    QCOMPARE(contenuto(), prima);
    // The failed write must also clear up after itself: the folder holds the profile and no
    // temporary file.
    QCOMPARE(QDir(m_cartella->path()).entryList(QDir::Files), QStringList{QStringLiteral("Archivio.ini")});
}

void TestProfilo::avanziDiScrittureInterrotte() {
    // A killed writer leaves its temporary file; the next write removes it, but never
    // the one another running copy is still writing.
    scriviFile("[A]\r\nk=1\r\n");
    // Both names are made from the profile's path and the suffix FileAtomico uses, since leftovers
    // are recognised by name.
    const QString abbandonato = percorso() + QLatin1String(FileAtomico::SuffissoTemporaneo) + QStringLiteral("a1B2c3");
    const QString inCorso = percorso() + QLatin1String(FileAtomico::SuffissoTemporaneo) + QStringLiteral("x9Y8z7");
    for (const QString &nome : {abbandonato, inCorso}) {
        QFile f(nome);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[A]\r\nk=");
    }
    // flock locks belong to the open file description, so this lock also stands against another
    // opening of the file within the same process. It is held until the close below, past the
    // write being tested, and marks the file as still in use.
    const int fd = ::open(QFile::encodeName(inCorso).constData(), O_RDONLY);
    QVERIFY(fd >= 0);
    QCOMPARE(::flock(fd, LOCK_EX), 0);
    FileProfilo(percorso()).scrivi(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"));
    QVERIFY(!QFile::exists(abbandonato));
    QVERIFY(QFile::exists(inCorso));
    ::close(fd);
    QCOMPARE(contenuto(), QByteArray("[A]\r\nk=2\r\n"));
}

void TestProfilo::righeNonToccateRestanoUguali_data() {
    // Bytes that do not decode cleanly, and mixed line ends: a write of one key leaves
    // every other line's bytes as they were.
    QTest::addColumn<QByteArray>("prima");
    QTest::addColumn<QByteArray>("dopo");
    // Caff\xE8 and the lone \xC3 are not valid UTF-8. Decoding the file and encoding it again
    // would replace them, so untouched lines must be carried over as bytes. The new line ends in
    // CR LF like the first line, although the line before it ends in LF.
    QTest::newRow("UTF-8 con byte non validi")
        << QByteArray("\xEF\xBB\xBF[Database]\r\nNome Archivio=Caff\xE8\r\nAltro=\xC3\n")
        << QByteArray("\xEF\xBB\xBF[Database]\r\nNome Archivio=Caff\xE8\r\nAltro=\xC3\nk=v\r\n");
    // The value is the lone surrogate D800. The lengths 22 and 32 are given because the data
    // contain zero bytes, at which a plain C string would end; the difference is the five UTF-16
    // units of "k=v" and its line end.
    QTest::newRow("UTF-16LE con surrogato isolato")
        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0\x00\xD8\r\0\n\0", 22)
        << QByteArray("\xFF\xFE[\0A\0]\0\r\0\n\0x\0=\0\x00\xD8\r\0\n\0k\0=\0v\0\r\0\n\0", 32);
    // The last line gets the line end it lacked, LF like the first line's, before the new key
    // follows.
    QTest::newRow("Windows-1252, fine riga mista, ultima senza")
        << QByteArray("[A]\nx=\x81\x9D\r\ny=2") << QByteArray("[A]\nx=\x81\x9D\r\ny=2\nk=v\n");
}

void TestProfilo::righeNonToccateRestanoUguali() {
    QFETCH(QByteArray, prima);
    QFETCH(QByteArray, dopo);
    scriviFile(prima);
    FileProfilo profilo(percorso());
    // The rows use two section names. In the UTF-16 row zero bytes stand between the letters, so
    // this byte search fails and A is chosen, which is the section that row has.
    const QString sezione = prima.contains("[Database]") ? QStringLiteral("Database") : QStringLiteral("A");
    profilo.scrivi(sezione, QStringLiteral("k"), QStringLiteral("v"));
    QCOMPARE(contenuto(), dopo);
}

void TestProfilo::dueCopieNonPerdonoScritture() {
    // One copy writes the twenty field titles five times over while another keeps writing
    // the archive's name: each of them finds, at the end, the last value it wrote.
    scriviFile("[Database]\r\nNome Archivio=Rubrica\r\n");
    // k tells the copies apart: 0 writes the field titles, the other value the archive's name. A
    // new FileProfilo is made for each write. A refused write is reported as false, since the
    // QtTest macros return without a value and cannot be used in a function returning bool.
    auto copia = [&](int k) {
        try {
            for (int giro = 0; giro < 5; ++giro)
                for (int n = 1; n <= 20; ++n) {
                    if (k == 0)
                        FileProfilo(percorso())
                            .scrivi(QStringLiteral("Nome campi"), QString::asprintf("Campo %02d", n),
                                    QStringLiteral("giro %1 campo %2").arg(giro).arg(n));
                    else
                        FileProfilo(percorso())
                            .scrivi(QStringLiteral("Database"), QStringLiteral("Nome Archivio"),
                                    QStringLiteral("nome %1").arg(giro * 20 + n));
                }
        } catch (const ErroreProfilo &) {
            return false;
        }
        return true;
    };
    QVERIFY(InDueProcessi(copia));
    FileProfilo profilo(percorso());
    // The last round is number 4, so title 7 must read "giro 4 campo 7". The last archive name is
    // 4 * 20 + 20, hence "nome 100" below. An older value or a missing title would mean one copy
    // had overwritten the other's work.
    for (int n = 1; n <= 20; ++n)
        QCOMPARE(profilo.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n)),
                 QStringLiteral("giro 4 campo %1").arg(n));
    QCOMPARE(profilo.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")), QStringLiteral("nome 100"));
}

QTEST_GUILESS_MAIN(TestProfilo)
#include "tst_profilo.moc"

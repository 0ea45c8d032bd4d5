// Whole-or-nothing replacement of a file: its temporary files, and two running copies
// replacing the same file at once.
#include "DueProcessi.h"
#include "FileAtomico.h"

#include <QtTest>

#include <sys/stat.h>

class TestFileAtomico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void soloIPropriAvanzi_data();
    void soloIPropriAvanzi();
    void inCorsoNonVieneTolto();
    void dueCopieSostituisconoInsieme();
    void sostituisceQualunqueFile_data();
    void sostituisceQualunqueFile();
};

void TestFileAtomico::soloIPropriAvanzi_data() {
    // A file left beside the target: removed by the next writer only when its name is
    // exactly one the writer makes (and no writer holds it).
    QTest::addColumn<QString>("destinazione");
    QTest::addColumn<QString>("avanzo");
    QTest::addColumn<bool>("rimosso");
    QTest::newRow("temporaneo abbandonato") << "Archivio.ini"
                                            << "Archivio.ini.varnelio-tmp-a1B2c3" << true;
    QTest::newRow("allegato, temporaneo abbandonato") << "report.pdf"
                                                      << "report.pdf.varnelio-tmp-Zz9900" << true;
    QTest::newRow("file dell'utente") << "report.pdf"
                                      << "report.pdf.varnelio-tmp-notes" << false;
    QTest::newRow("sette caratteri") << "report.pdf"
                                     << "report.pdf.varnelio-tmp-notes12" << false;
    QTest::newRow("con estensione") << "Archivio.ini"
                                    << "Archivio.ini.varnelio-tmp-a1B2c3.bak" << false;
    QTest::newRow("carattere non di mkstemp") << "Archivio.ini"
                                              << "Archivio.ini.varnelio-tmp-a1B2c_" << false;
    QTest::newRow("solo il prefisso") << "Archivio.ini"
                                      << "Archivio.ini.varnelio-tmp-" << false;
    QTest::newRow("maiuscole diverse") << "Archivio.ini"
                                       << "archivio.ini.varnelio-tmp-a1B2c3" << false;
    QTest::newRow("di un altro file") << "Archivio.ini"
                                      << "Logo.bmp.varnelio-tmp-a1B2c3" << false;
}

void TestFileAtomico::soloIPropriAvanzi() {
    QFETCH(QString, destinazione);
    QFETCH(QString, avanzo);
    QFETCH(bool, rimosso);
    QTemporaryDir cartella;
    const QString altro = cartella.filePath(avanzo);
    {
        QFile f(altro);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("dell'utente");
    }
    QVERIFY(SostituisciFile(cartella.filePath(destinazione), "nuovo"));
    QCOMPARE(!QFile::exists(altro), rimosso);
    QStringList attesi{destinazione};
    if (!rimosso)
        attesi << avanzo;
    attesi.sort();
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files, QDir::Name), attesi);
}

void TestFileAtomico::inCorsoNonVieneTolto() {
    // A writer halfway through: another write of the same file meanwhile cleans up
    // around it, yet the first one's temporary file stays, and it completes.
    QTemporaryDir cartella;
    const QString destinazione = cartella.filePath(QStringLiteral("Archivio.ini"));
    FileAtomico primo(destinazione);
    QVERIFY(primo.apri());
    QVERIFY(primo.scrivi("del primo"));
    QVERIFY(SostituisciFile(destinazione, "del secondo"));
    QVERIFY2(primo.conferma(), qPrintable(primo.errore()));
    QFile letto(destinazione);
    QVERIFY(letto.open(QIODevice::ReadOnly));
    QCOMPARE(letto.readAll(), QByteArray("del primo"));
}

void TestFileAtomico::dueCopieSostituisconoInsieme() {
    // Each copy's writes all succeed and the file is always one whole version: the
    // clean-up of one copy never takes the other's temporary file while it is written.
    QTemporaryDir cartella;
    const QString destinazione = cartella.filePath(QStringLiteral("allegato.pdf"));
    auto copia = [&](int k) {
        const QByteArray contenuto = QByteArray(20000, char('a' + k));
        for (int i = 0; i < 150; ++i) {
            QString errore;
            if (!SostituisciFile(destinazione, contenuto, &errore)) {
                std::fprintf(stderr, "copy %d, write %d: %s\n", k, i, qPrintable(errore));
                return false;
            }
            QFile letto(destinazione);
            if (!letto.open(QIODevice::ReadOnly))
                return false;
            const QByteArray d = letto.readAll();
            if (d != QByteArray(20000, 'a') && d != QByteArray(20000, 'b'))
                return false;
        }
        return true;
    };
    QVERIFY(InDueProcessi(copia));
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{QStringLiteral("allegato.pdf")});
}

void TestFileAtomico::sostituisceQualunqueFile_data() {
    // What was at the target: a large file (whose space is given back afterwards) or a
    // pipe, which must not be waited on.
    QTest::addColumn<bool>("pipe");
    QTest::newRow("file of 100 MB") << false;
    QTest::newRow("named pipe") << true;
}

void TestFileAtomico::sostituisceQualunqueFile() {
    QFETCH(bool, pipe);
    QTemporaryDir cartella;
    const QString destinazione = cartella.filePath(QStringLiteral("Database.xls"));
    if (pipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(destinazione).constData(), 0600), 0);
    } else {
        QFile grande(destinazione);
        QVERIFY(grande.open(QIODevice::WriteOnly) && grande.resize(qint64(100) << 20));
    }
    QVERIFY(SostituisciFile(destinazione, "nuovo"));
    QFile letto(destinazione);
    QVERIFY(letto.open(QIODevice::ReadOnly));
    QCOMPARE(letto.readAll(), QByteArray("nuovo"));
}

QTEST_GUILESS_MAIN(TestFileAtomico)
#include "tst_fileatomico.moc"

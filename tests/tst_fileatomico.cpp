// Whole-or-nothing replacement of a file: its temporary files, and two running copies
// replacing the same file at once.
#include "DueProcessi.h"
#include "FileAtomico.h"

#include <QtTest>

#include <sys/stat.h>

#include <atomic>
#include <thread>

class TestFileAtomico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void soloIPropriAvanzi_data();
    void soloIPropriAvanzi();
    void inCorsoNonVieneTolto();
    void dueCopieSostituisconoInsieme();
    void sostituisceQualunqueFile_data();
    void sostituisceQualunqueFile();
    void permessiSenzaToccareLaMaschera();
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

void TestFileAtomico::permessiSenzaToccareLaMaschera() {
    // A new file gets the usual permissions (the process's mask applied), a replaced one
    // keeps its own; the mask itself never changes, not even for a moment.
    QTemporaryDir cartella;
    const mode_t prima = ::umask(027);
    std::atomic<bool> fine{false}, cambiata{false};
    std::thread osservatore([&] {
        while (!fine) {
            // The mask can only be read by setting it: with the mask it already has.
            const mode_t m = ::umask(027);
            ::umask(m);
            cambiata = cambiata || m != 027;
        }
    });
    const QString nuovo = cartella.filePath(QStringLiteral("nuovo")), vecchio = cartella.filePath(QStringLiteral("vecchio"));
    bool scritti = true;
    for (int i = 0; i < 200; ++i)
        scritti = scritti && SostituisciFile(nuovo + QString::number(i), "x");
    QVERIFY(SostituisciFile(vecchio, "uno"));
    QVERIFY(QFile::setPermissions(vecchio, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    QVERIFY(SostituisciFile(vecchio, "due"));
    fine = true;
    osservatore.join();
    ::umask(prima);
    QVERIFY(scritti);
    QVERIFY(!cambiata);
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(nuovo + u'0').constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0640));
    QCOMPARE(::stat(QFile::encodeName(vecchio).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, mode_t(0604));
}

QTEST_GUILESS_MAIN(TestFileAtomico)
#include "tst_fileatomico.moc"

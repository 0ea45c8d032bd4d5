// The start-screen picture file: no picture is a normal outcome; a save replaces it whole.
#include "Disegni.h"
#include "DiscoPieno.h"
#include "Logo.h"
#include "SenzaPrivilegi.h"

#include <QBuffer>

#include <QtTest>

class TestLogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nessunaImmagine_data();
    void nessunaImmagine();
    void salvaERileggi();
    void salvataggioRifiutatoLasciaIlVecchio();
    void discoPienoLasciaIlVecchio();
    void disegniAllaScalaDelloSchermo();
};

// Encodes a plain 64 x 48 picture in memory, so the broken files below can be cut from real ones.
// The format name must be one that Qt has a writer for; otherwise the result is empty.
static QByteArray codificata(const char *formato) {
    QImage immagine(64, 48, QImage::Format_RGB32);
    immagine.fill(QColor(0x336699));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    immagine.save(&buffer, formato);
    return buffer.data();
}

void TestLogo::nessunaImmagine_data() {
    QTest::addColumn<QByteArray>("contenuto"); // "<none>": no file
    QTest::newRow("file mancante") << QByteArray("<none>");
    QTest::newRow("file vuoto") << QByteArray();
    // Only the two letters that open a bitmap are right, so a check of the signature alone would
    // let it through.
    QTest::newRow("non un'immagine") << QByteArray("BM this is not a bitmap");
    // A broken copy: the header is whole, the pixels are not.
    const QByteArray bmp = codificata("bmp");
    QTest::newRow("bitmap troncata") << bmp.left(bmp.size() - 700);
    // A common bitmap header takes 54 bytes, so 60 leave it whole with only six bytes of pixels.
    QTest::newRow("bitmap senza pixel") << bmp.left(60);
    const QByteArray jpeg = codificata("jpg");
    // JPEG decoders often fill the missing part with grey and merely warn, so a picture coming
    // back does not prove that the file was whole.
    QTest::newRow("jpeg troncato") << jpeg.left(jpeg.size() * 2 / 3);
}

void TestLogo::nessunaImmagine() {
    QFETCH(QByteArray, contenuto);
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Logo.bmp"));
    // The file is closed at the end of this block, so its bytes are on disk before carica reads
    // it.
    if (contenuto != "<none>") {
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(contenuto);
    }
    QVERIFY(Logo::carica(percorso).isNull());
}

void TestLogo::salvaERileggi() {
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Logo.bmp"));
    QImage immagine(40, 20, QImage::Format_RGB32);
    immagine.fill(QColor(0x336699));
    // One odd pixel away from the centre shows up a picture saved upside down or mirrored; the
    // size and the plain colour would not.
    immagine.setPixelColor(3, 4, Qt::red);
    QVERIFY(Logo::salva(immagine, percorso));
    QFile f(percorso);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(2), QByteArray("BM"));
    const QImage letta = Logo::carica(percorso);
    QCOMPARE(letta.size(), QSize(40, 20));
    QCOMPARE(letta.pixelColor(3, 4), QColor(Qt::red));
    QCOMPARE(letta.pixelColor(10, 10), QColor(0x336699));
}

void TestLogo::salvataggioRifiutatoLasciaIlVecchio() {
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Logo.bmp"));
    QImage vecchia(8, 8, QImage::Format_RGB32);
    vecchia.fill(Qt::green);
    QVERIFY(Logo::salva(vecchia, percorso));
    // Without the write right on the folder no file can be created or renamed in it. Those rights
    // do not bind root, so the save is tried while guardia lives.
    QFile::setPermissions(cartella.path(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    QImage nuova(8, 8, QImage::Format_RGB32);
    nuova.fill(Qt::blue);
    {
        SenzaPrivilegi guardia;
        QVERIFY(!Logo::salva(nuova, percorso));
    }
    // Given back before the end, because the temporary folder cannot delete its contents without
    // the write right.
    QFile::setPermissions(cartella.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(Logo::carica(percorso).pixelColor(0, 0), QColor(Qt::green));
}

void TestLogo::discoPienoLasciaIlVecchio() {
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Logo.bmp"));
    QImage vecchia(8, 8, QImage::Format_RGB32);
    vecchia.fill(Qt::green);
    QVERIFY(Logo::salva(vecchia, percorso));
    // Even at one byte a pixel this picture needs 40000 bytes, far more than the 4096 given to
    // disco, so the save must fail part way.
    QImage nuova(200, 200, QImage::Format_RGB32);
    nuova.fill(Qt::blue);
    {
        DiscoPieno disco(4096);
        QVERIFY(!Logo::salva(nuova, percorso));
    }
    QCOMPARE(Logo::carica(percorso).size(), QSize(8, 8));
    // The failed save must also leave no partly written file beside the old one.
    QCOMPARE(QDir(cartella.path()).entryList(QDir::Files), QStringList{QStringLiteral("Logo.bmp")});
    // The untouched bitmap itself loads whole.
    QCOMPARE(Logo::carica(percorso).pixelColor(7, 7), QColor(Qt::green));
}

void TestLogo::disegniAllaScalaDelloSchermo() {
    // The drawn pictures have as many pixels as the screen shows (at 2x, twice as many each
    // way: their words stay sharp) and keep their size in the window; the start screen's
    // default picture stays the 912 x 409 pixels its file gets.
    const qreal scala = qApp->devicePixelRatio();
    const QImage spiegazione = Disegni::Spiegazione(QSize(560, 46), QStringLiteral("info"), {QStringLiteral("Una frase.")});
    QCOMPARE(spiegazione.deviceIndependentSize(), QSizeF(560, 46));
    // At a scale of 2 the 560 x 46 picture has 1120 x 92 pixels; toSize rounds when the scale is
    // not whole.
    QCOMPARE(spiegazione.size(), (QSizeF(560, 46) * scala).toSize());
    const QPixmap icona = Disegni::Icona(QStringLiteral("salva"), QSize(32, 32));
    QCOMPARE(icona.size(), (QSizeF(32, 32) * scala).toSize());
    QCOMPARE(Disegni::ImmaginePredefinita().size(), QSize(912, 409));
}

// Pixmaps and the screen's scale need a GUI application, which this macro creates before the tests
// run.
QTEST_MAIN(TestLogo)
#include "tst_logo.moc"

// The settings: the menu's hand-over, the field titles, the start screen's name,
// subtitle and picture.
#include "Ambiente.h"
#include "Avvio.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "DialogoFile.h"
#include "DiscoPieno.h"
#include "Disegni.h"
#include "Forme.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "Logo.h"
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "SenzaPrivilegi.h"
#include "TrovaDatabase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using Tipo = Messaggi::Tipo;

// Drives the settings windows as a user would, by clicks, keys and typed text, and checks the
// result on the screens, in the recorded messages and in the bytes of the files written. QtTest
// runs the setup and the cleanup around each test, and around each row of the picture table, so a
// test starts from the same small ini in a new environment. Most tests go through one helper,
// which opens the menu from the start screen and then the titles window or the start screen's own
// settings. A test that expects a refused or cancelled save reads the file beforehand and compares
// it afterwards byte for byte.
class TestImpostazioni : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void menuPortaDoveDiceIlTag();
    void titoliSalvatiRifilati();
    void primoTitoloObbligatorio();
    void anteprimaEInvio();
    void annullaNonScrive();
    void archivioIniNonScrivibile();
    void nomeESottotitolo();
    void nomeObbligatorio();
    void immagini_data();
    void immagini();
    void annullaTieneLaVecchiaImmagine();
    void logoNonScrivibile();

private:
    TfrmImpostaCampi *campi() const { return frmImpostaCampi(); }
    TfrmImpostaAvvio *avvio() const { return frmImpostaAvvio(); }
    // True opens the window of the field titles, false the one of the start screen's name,
    // subtitle and picture.
    void apri(bool titoli);
    // Takes the field number as the ini counts it, from 1, while the label array counts from 0:
    // titolo(20) reads titCampo[19].
    QString titolo(int n) const;
    // Made anew in init() and dropped in cleanup(), so no file of one test reaches the next.
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestImpostazioni::init() {
    m_ambiente = std::make_unique<Ambiente>();
    // Written before the start screen is shown. Only titles 01 and 20 are stored, which leaves a
    // gap that the test of the saved titles relies on.
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\nSottotitolo Archivio=Amici\r\n"
                                               "[Nome campi]\r\nCampo 01=Cognome\r\nCampo 20=Ultimo\r\n");
    frmAvvio()->mostra();
}

void TestImpostazioni::cleanup() { m_ambiente.reset(); }

// The checks in here return from this helper only; a test that calls it carries on after a
// failure.
void TestImpostazioni::apri(bool titoli) {
    frmAvvio()->cmdImpostazioniClick();
    (titoli ? frmMenuImpostazioni()->btnImpostaCampi : frmMenuImpostazioni()->btnImpostaAvvio)->click();
    // The cast gives both branches the common type QWidget, since the two window classes differ.
    QWidget *finestra = titoli ? static_cast<QWidget *>(campi()) : avvio();
    QVERIFY(finestra->isVisible());
    finestra->activateWindow();
    // A widget reports hasFocus() only inside the active window, so the focus checks of the
    // callers depend on this wait.
    QVERIFY(QTest::qWaitForWindowActive(finestra));
}

QString TestImpostazioni::titolo(int n) const {
    TfrmDatabase *d = frmDatabase();
    return d->titCampo[n - 1]->text();
}

void TestImpostazioni::menuPortaDoveDiceIlTag() {
    TfrmMenuImpostazioni *menu = frmMenuImpostazioni();
    frmAvvio()->cmdImpostazioniClick();
    // This label holds the tag that says where leaving the menu leads. The steps below leave by
    // both buttons, the exit picture and the close box, and look at which window is up each time.
    QCOMPARE(menu->lblMemory->text(), QStringLiteral("avvio"));
    menu->btnImpostaCampi->click();
    QVERIFY(campi()->isVisible() && !menu->isVisible());
    campi()->btnAnnulla->click();
    QVERIFY(frmAvvio()->isVisible() && !campi()->isVisible());
    frmAvvio()->cmdImpostazioniClick();
    menu->imgEsci->click(); // the tag went back to "avvio": the start screen, not the titles
    QVERIFY(frmAvvio()->isVisible() && !campi()->isVisible());
    frmAvvio()->cmdImpostazioniClick();
    menu->close(); // the title bar's close box
    QVERIFY(frmAvvio()->isVisible());
    frmAvvio()->cmdImpostazioniClick();
    menu->btnImpostaAvvio->click();
    QVERIFY(avvio()->isVisible());
    avvio()->btnAnnulla->click();
    QVERIFY(frmAvvio()->isVisible());
}

void TestImpostazioni::titoliSalvatiRifilati() {
    apri(true);
    QCOMPARE(campi()->titNomeArchivio->text(), QStringLiteral("Rubrica"));
    QCOMPARE(campi()->txtCampo[0]->text(), QStringLiteral("Cognome"));
    QVERIFY(campi()->txtCampo[0]->hasFocus());
    campi()->txtCampo[0]->setText(QStringLiteral("  Cognome e nome "));
    campi()->txtCampo[2]->setText(QStringLiteral("Città"));
    // The last title had the value "Ultimo"; clearing it must store an empty value, not keep the
    // old one.
    campi()->txtCampo[19]->clear();
    campi()->btnApplica->click();
    QVERIFY(!campi()->isVisible() && frmAvvio()->isVisible());
    const QByteArray file = m_ambiente->leggiFile(NomiFile::Archivio);
    // Keys already in the section keep their place and new ones follow: 01 and 20 were there, so
    // 02 and 03 come after 20. An untouched empty title is written too, as "Campo 02=". The
    // accented letter is the single byte E0, so the file is in a one-byte Western encoding, not
    // UTF-8.
    QVERIFY(
        file.contains("[Nome campi]\r\nCampo 01=Cognome e nome\r\nCampo 20=\r\nCampo 02=\r\nCampo 03=Citt\xE0\r\n"));
    frmAvvio()->cmdDatabaseClick();
    QCOMPARE(titolo(1), QStringLiteral("Cognome e nome"));
    QCOMPARE(titolo(3), QStringLiteral("Città"));
    QCOMPARE(titolo(20), QString());
    bool visti = false;
    // Set up before the click that opens the search window, because that window is modal and the
    // callback has to close it. The result leaves through "visti", which stays false if the
    // callback never runs.
    QuandoModale([&](QWidget *w) {
        auto *t = qobject_cast<TfrmTrovaDatabase *>(w);
        visti = t->titCampo[0]->text() == QLatin1String("Cognome e nome") && t->titCampo[2]->text() == "Città";
        t->btnAnnulla->click();
    });
    frmDatabase()->cmdTrovaClick();
    QVERIFY(visti);
}

void TestImpostazioni::primoTitoloObbligatorio() {
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Archivio);
    apri(true);
    // Blanks alone count as empty, because titles are trimmed before the check.
    campi()->txtCampo[0]->setText(QStringLiteral("   "));
    // Focus is moved away first, so finding it on the first field later proves that the refusal
    // brought it back.
    campi()->txtCampo[5]->setFocus();
    campi()->btnApplica->click();
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Avviso);
    QCOMPARE(Messaggi::Mostrati()[0].testo,
             QStringLiteral("Attenzione: per salvare le impostazioni è necessario compilare il primo campo del "
                            "database."));
    QVERIFY(campi()->txtCampo[0]->hasFocus());
    QVERIFY(campi()->isVisible());
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Archivio), prima);
}

void TestImpostazioni::anteprimaEInvio() {
    apri(true);
    QCOMPARE(campi()->panInfo->text(), QStringLiteral("Pronto per salvare le impostazioni..."));
    campi()->txtCampo[6]->setFocus();
    // With everything selected, the typed keys replace the content. The preview label follows each
    // key and shows the trimmed text, without the two leading blanks and the trailing one.
    campi()->txtCampo[6]->selectAll();
    QTest::keyClicks(campi()->txtCampo[6], QStringLiteral("  Indirizzo "));
    QCOMPARE(campi()->titCampo[6]->text(), QStringLiteral("Indirizzo"));
    campi()->txtCampo[19]->setFocus();
    // Return on the last of the twenty fields goes round to the first.
    QTest::keyClick(campi()->txtCampo[19], Qt::Key_Return);
    QVERIFY(campi()->txtCampo[0]->hasFocus());
    QTest::mouseMove(campi()->btnApplica);
    QCOMPARE(campi()->panInfo->text(), QStringLiteral("Applica le impostazioni e chiudi questa schermata."));
    QTest::mouseMove(campi()->btnAnnulla);
    QCOMPARE(campi()->panInfo->text(), QStringLiteral("Esci senza salvare le impostazioni."));
    // A pasted title with a line break stays on one line.
    campi()->txtCampo[1]->setText(QStringLiteral("due\nrighe"));
    QCOMPARE(campi()->txtCampo[1]->text(), QStringLiteral("due righe"));
}

void TestImpostazioni::annullaNonScrive() {
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Archivio);
    apri(true);
    campi()->txtCampo[0]->setText(QStringLiteral("Cambiato"));
    campi()->btnAnnulla->click();
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Archivio), prima);
    apri(true); // each showing reloads the stored titles
    QCOMPARE(campi()->txtCampo[0]->text(), QStringLiteral("Cognome"));
    QCOMPARE(campi()->titCampo[0]->text(), QStringLiteral("Cognome"));
}

void TestImpostazioni::archivioIniNonScrivibile() {
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Archivio);
    // No write bit is left on the file, while the folder stays writable, so the refusal comes from
    // the file itself.
    QFile::setPermissions(m_ambiente->file(NomiFile::Archivio), QFile::ReadOwner | QFile::ReadOther);
    SenzaPrivilegi::cartellaScrivibile(m_ambiente->cartella());
    apri(true);
    campi()->txtCampo[1]->setText(QStringLiteral("Nome"));
    {
        // The block limits the guard to the click; the checks after it run with the guard gone.
        SenzaPrivilegi guardia;
        campi()->btnApplica->click();
    }
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].testo,
             QStringLiteral("Unable to write to ") + m_ambiente->file(NomiFile::Archivio));
    // A failed save leaves the window open, so the typed titles are not lost.
    QVERIFY(campi()->isVisible());
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Archivio), prima);
}

void TestImpostazioni::nomeESottotitolo() {
    apri(false);
    QCOMPARE(avvio()->txtNomeArchivio->text(), QStringLiteral("Rubrica"));
    QCOMPARE(avvio()->txtSottotitolo->text(), QStringLiteral("Amici"));
    avvio()->txtNomeArchivio->setText(QStringLiteral("  Biblioteca "));
    // Unlike the name, the subtitle may be blank: it is stored as an empty value and the key stays
    // in the file.
    avvio()->txtSottotitolo->setText(QStringLiteral("   "));
    avvio()->btnApplica->click();
    QVERIFY(!avvio()->isVisible() && frmAvvio()->isVisible());
    QVERIFY(m_ambiente->leggiFile(NomiFile::Archivio)
                .startsWith("[Database]\r\nNome Archivio=Biblioteca\r\nSottotitolo Archivio=\r\n"));
    // The start screen shows the new values at once, with no restart.
    QCOMPARE(frmAvvio()->titNomeArchivio->text(), QStringLiteral("Biblioteca"));
    QCOMPARE(frmAvvio()->titSottotitolo->text(), QString());
}

void TestImpostazioni::nomeObbligatorio() {
    apri(false);
    avvio()->txtNomeArchivio->setText(QStringLiteral("  "));
    avvio()->btnApplica->click();
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Avviso);
    QCOMPARE(Messaggi::Mostrati()[0].testo,
             QStringLiteral("Attenzione: per salvare le impostazioni è necessario indicare il nome del database."));
    QVERIFY(avvio()->txtNomeArchivio->hasFocus());
    // No picture exists at the start of the test, so a file here would mean that the refused save
    // had already written one.
    QVERIFY(!QFile::exists(m_ambiente->file(NomiFile::Logo)));
}

// Each row pairs an action with the size of the picture expected in the saved file. The sizes all
// differ between eraser, default and photo, so the size alone tells which picture was saved.
void TestImpostazioni::immagini_data() {
    QTest::addColumn<int>("azione"); // 0 eraser, 1 circular arrow, 2 a JPEG photo, 3 a file that is no picture
    QTest::addColumn<QSize>("misura");
    QTest::newRow("gomma: 2 x 2 bianca") << 0 << QSize(2, 2);
    QTest::newRow("freccia: la predefinita") << 1 << QSize(912, 409);
    QTest::newRow("foto JPEG: la sua misura") << 2 << QSize(640, 480);
    QTest::newRow("non un'immagine: la predefinita") << 3 << QSize(912, 409);
}

void TestImpostazioni::immagini() {
    QFETCH(int, azione);
    QFETCH(QSize, misura);
    apri(false);
    if (azione == 0) {
        avvio()->btnCancLogo->click();
    } else if (azione == 1) {
        // Erased first: if the restore button did nothing, the picture would stay 2 x 2 and fail
        // against 912 x 409.
        avvio()->btnCancLogo->click();
        avvio()->btnRipristina->click();
    } else {
        QImage foto(640, 480, QImage::Format_RGB32);
        foto.fill(QColor(0x336699));
        // Both file rows use the same .JPG name, so only the content tells a photo from a file
        // that is no picture.
        const QString file = m_ambiente->file("FOTO.JPG");
        if (azione == 2)
            foto.save(file, "JPEG");
        else
            m_ambiente->scriviFile("FOTO.JPG", "non una foto");
        // The answer is queued before the click, since the file dialog is asked for during it.
        DialogoFile::AccodaRisposta(file);
        avvio()->btnSfoglia->click();
    }
    avvio()->btnApplica->click();
    QVERIFY(!avvio()->isVisible());
    // "BM" opens every Windows bitmap: whatever the source, a JPEG included, the picture is stored
    // as BMP.
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Logo).left(2), QByteArray("BM"));
    const QImage salvata = Logo::carica(m_ambiente->file(NomiFile::Logo));
    QCOMPARE(salvata.size(), misura);
    if (azione == 0)
        QCOMPARE(salvata.pixelColor(1, 1), QColor(Qt::white));
    // Both pictures go to one pixel format first, so that the comparison is about pixels and not
    // about how each is held in memory. The photo is checked by size alone, as JPEG does not keep
    // exact colours.
    if (azione == 1 || azione == 3)
        QCOMPARE(salvata.convertToFormat(QImage::Format_RGB32),
                 Disegni::ImmaginePredefinita().convertToFormat(QImage::Format_RGB32));
    QCOMPARE(frmAvvio()->imgLogo->immagine().size(), misura);
}

void TestImpostazioni::annullaTieneLaVecchiaImmagine() {
    // 30 x 20 matches neither the erased picture nor the default, so the size shows whether the
    // old one came back.
    QImage vecchia(30, 20, QImage::Format_RGB32);
    vecchia.fill(Qt::green);
    QVERIFY(Logo::salva(vecchia, m_ambiente->file(NomiFile::Logo)));
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Logo);
    apri(false);
    QCOMPARE(avvio()->imgLogo->immagine().size(), QSize(30, 20));
    avvio()->btnCancLogo->click();
    avvio()->btnAnnulla->click();
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Logo), prima);
    apri(false); // each showing reloads the stored picture
    QCOMPARE(avvio()->imgLogo->immagine().size(), QSize(30, 20));
}

void TestImpostazioni::logoNonScrivibile() {
    // A disk that holds "Archivio.ini" but not the new picture.
    QImage vecchia(30, 20, QImage::Format_RGB32);
    vecchia.fill(Qt::green);
    QVERIFY(Logo::salva(vecchia, m_ambiente->file(NomiFile::Logo)));
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Logo);
    // At three bytes a pixel this makes a bitmap of 640 x 480 x 3 = 921,600 bytes, against a few
    // short lines for the ini.
    QImage foto(640, 480, QImage::Format_RGB32);
    foto.fill(QColor(0x336699));
    QVERIFY(foto.save(m_ambiente->file("foto.jpg"), "JPEG"));
    apri(false);
    DialogoFile::AccodaRisposta(m_ambiente->file("foto.jpg"));
    avvio()->btnSfoglia->click();
    avvio()->txtNomeArchivio->setText(QStringLiteral("Nuovo nome"));
    {
        // In force for the click only; the old picture and the JPEG are written before it starts.
        DiscoPieno disco(8192);
        avvio()->btnApplica->click();
    }
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Errore);
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(
        QStringLiteral("Attenzione: non è stato possibile salvare l'immagine della schermata di avvio")));
    QVERIFY(avvio()->isVisible());
    QCOMPARE(avvio()->imgLogo->immagine().size(), QSize(640, 480)); // the chosen picture, for another try
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Logo), prima);
    // The save is not all or nothing: the new name is already stored when the picture fails, while
    // the old picture file stays whole.
    QVERIFY(m_ambiente->leggiFile(NomiFile::Archivio).contains("Nome Archivio=Nuovo nome"));
}

// Supplies main(). The .moc include after it is needed because a class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_MAIN(TestImpostazioni)
#include "tst_impostazioni.moc"

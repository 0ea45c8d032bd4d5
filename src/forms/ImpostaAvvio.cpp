/*
 * Edits the name, the subtitle and the picture of the start screen. FormShow fills the two boxes
 * from the archive profile and puts a picture in imgLogo; until Apply, changes live in these
 * widgets alone. The picture buttons work by replacing the image in imgLogo with a chosen file, a
 * white image or the default, so what is displayed there is also what gets saved. btnApplicaClick
 * checks the name, writes the texts, then the picture, and closes the window once those steps have
 * gone through. Cancel just closes, and FormClose hands over to frmAvvio().
 */
#include "ImpostaAvvio.h"

#include "Avvio.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "DialogoFile.h"
#include "Disegni.h"
#include "FiltroCodifica.h"
#include "Forme.h"
#include "Logo.h"
#include "Messaggi.h"
#include "Profilo.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Limit in characters for both boxes. QLineEdit also cuts text set by code to its maximum length,
// so a longer value read from the profile arrives shortened.
constexpr int LunghezzaMassima = 250;

// The yellow-green frame each button of this window stands on.
void cornice(QWidget *p, const QRect &pulsante, RigaSuggerimenti *suggerimenti) {
    // Grows the button's rectangle by 4 pixels on each side: a button at (20, 596) of 170 x 32
    // gets a frame at (16, 592) of 178 x 40.
    auto *c = new Rettangolo(p, "shpCornice", pulsante.adjusted(-4, -4, 4, 4), QColor(0xD4E88A), QColor(0x9CC43C), 5);
    c->impostaBordo(QColor(0x7A9A2E));
    // A child created later is stacked above its siblings, so without this the frame would cover
    // its own button.
    c->lower();
    suggerimenti->azzeraSopra(c);
}

} // namespace

TfrmImpostaAvvio::TfrmImpostaAvvio(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Imposta schermata di avvio"), proprietario) {
    setObjectName(QStringLiteral("frmImpostaAvvio"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpSfondo", QRect(4, 4, 987, 684), QColor(0xDCE5EE), QColor(0xCBD8E4), 8);
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(16, 642, 961, 34), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per salvare le impostazioni..."));
    // Must be set before the loop over the boxes, which hands it to the input filter.
    panInfo = suggerimenti->panInfo();
    auto *fascia = FasciaIntestazione(p, QRect(16, 16, 961, 57), QStringLiteral("IMPOSTA SCHERMATA DI AVVIO"));

    txtNomeArchivio = Controlli::Casella(p, "txtNomeArchivio", QRect(16, 80, 961, 40), Caratteri::Arial(28, true),
                                         QStringLiteral("Nome dell'archivio"));
    txtSottotitolo = Controlli::Casella(p, "txtSottotitolo", QRect(16, 542, 961, 40), Caratteri::Arial(26, false, true),
                                        QStringLiteral("Sottotitolo"));
    // The name in the start screen's blue, as it will look there.
    QPalette blu = txtNomeArchivio->palette();
    blu.setColor(QPalette::Text, QColor(0x1E90FF));
    txtNomeArchivio->setPalette(blu);
    for (QLineEdit *casella : {txtNomeArchivio, txtSottotitolo}) {
        casella->setAlignment(Qt::AlignCenter);
        casella->setMaxLength(LunghezzaMassima);
        FiltroCodifica::applica(casella, panInfo);
    }
    auto *cornicePicture = new Rettangolo(p, "bkgPic", QRect(16, 128, 912, 409), Qt::white);
    // Created after the white rectangle of the same size, so it is stacked on top of it.
    imgLogo = new Immagine(p, "imgLogo", QRect(16, 128, 912, 409));
    imgTemp = new Immagine(p, "imgTemp", QRect(16, 128, 912, 409));
    imgTemp->hide(); // drawn when first needed
    imgBianco = new Immagine(p, "imgBianco", QRect(16, 128, 2, 2));
    QImage bianca(2, 2, QImage::Format_RGB32);
    // A new QImage of a given size has uninitialised pixels; the fill makes them white before the
    // image is handed on.
    bianca.fill(Qt::white);
    imgBianco->impostaImmagine(bianca);
    imgBianco->hide();
    auto *striscia = new Rettangolo(p, "shpStriscia", QRect(934, 128, 43, 409), Qt::white);
    btnCancLogo = new PulsanteImmagine(p, "btnCancLogo", QRect(944, 136, 22, 22),
                                       Disegni::Icona(QStringLiteral("gomma"), QSize(22, 22)),
                                       QStringLiteral("Cancella immagine."));
    btnRipristina = new PulsanteImmagine(p, "btnRipristina", QRect(944, 168, 22, 22),
                                         Disegni::Icona(QStringLiteral("ripristina"), QSize(22, 22)),
                                         QStringLiteral("Ripristina immagine di default."));

    btnSfoglia = Controlli::Pulsante(p, "btnSfoglia", QStringLiteral("Carica immagine"), QRect(20, 596, 170, 32),
                                     Caratteri::Verdana(12));
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(619, 596, 170, 32),
                                     Caratteri::Verdana(12));
    btnApplica = Controlli::Pulsante(p, "btnApplica", QStringLiteral("Applica e chiudi"), QRect(803, 596, 170, 32),
                                     Caratteri::Verdana(12));
    for (QPushButton *b : {btnSfoglia, btnAnnulla, btnApplica})
        cornice(p, b->geometry(), suggerimenti);
    // Has to follow the cornice() calls. Each lower() sends its widget to the very bottom, so
    // lowering the background first would leave it above the frames and hide them.
    area->lower();

    const struct {
        QWidget *controllo;
        const char *suggerimento;
    } suggerimentiDeiControlli[] = {
        {txtNomeArchivio, "Inserisci il nome dell'archivio."},
        {txtSottotitolo, "Inserisci il sottotitolo da mostrare nella schermata di avvio."},
        {btnSfoglia, "Carica l'immagine da mostrare nella schermata di avvio."},
        {btnCancLogo, "Cancella immagine."},
        {btnRipristina, "Ripristina immagine di default."},
        {btnApplica, "Applica le impostazioni e chiudi questa schermata."},
        {btnAnnulla, "Esci senza salvare le impostazioni."},
    };
    for (const auto &s : suggerimentiDeiControlli)
        suggerimenti->suggerisci(s.controllo, QString::fromUtf8(s.suggerimento));
    // The casts give the list a single element type, which the loop needs. The two hidden images
    // are left out because the mouse cannot be over them.
    for (QWidget *sfondo :
         {static_cast<QWidget *>(this), p, static_cast<QWidget *>(area), static_cast<QWidget *>(fascia),
          static_cast<QWidget *>(cornicePicture), static_cast<QWidget *>(imgLogo), static_cast<QWidget *>(striscia)})
        suggerimenti->azzeraSopra(sfondo);

    connect(btnSfoglia, &QPushButton::clicked, this, &TfrmImpostaAvvio::btnSfogliaClick);
    connect(btnCancLogo, &QAbstractButton::clicked, this, &TfrmImpostaAvvio::btnCancLogoClick);
    connect(btnRipristina, &QAbstractButton::clicked, this, &TfrmImpostaAvvio::btnRipristinaClick);
    connect(btnApplica, &QPushButton::clicked, this, &TfrmImpostaAvvio::btnApplicaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImpostaAvvio::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
}

// Puts the default picture in imgLogo. The picture is produced on the first call and kept in
// imgTemp, so later calls reuse it instead of asking Disegni again.
void TfrmImpostaAvvio::predefinita() {
    if (imgTemp->immagine().isNull())
        imgTemp->impostaImmagine(Disegni::ImmaginePredefinita());
    imgLogo->impostaImmagine(imgTemp->immagine());
}

// Overwrites both boxes and the picture with the stored values, so edits that were not applied do
// not survive a call. The inner block ends the life of the profile object before the picture is
// loaded.
void TfrmImpostaAvvio::FormShow() {
    {
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        txtNomeArchivio->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")));
        txtSottotitolo->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Sottotitolo Archivio")));
    }
    const QImage logo = Logo::carica(Programma::Cartella().file(NomiFile::Logo));
    if (logo.isNull()) {
        predefinita(); // no message, and the focus stays where it was
        return;
    }
    imgLogo->impostaImmagine(logo);
    activateWindow();
    txtNomeArchivio->setFocus();
}

// Both Apply and Cancel end in close() and neither deals with the next window; the passage to
// frmAvvio() is kept in this one place.
void TfrmImpostaAvvio::FormClose() { Passa(this, frmAvvio()); }

void TfrmImpostaAvvio::btnSfogliaClick() {
    const QString scelto =
        DialogoFile::Apri(this, QStringLiteral("Selezionare il logo della Ditta in formato Jpeg o Bitmap."),
                          {QStringLiteral("Immagine JPEG (*.jpg; *.jpeg) (*.jpg *.jpeg)"),
                           QStringLiteral("Immagine Bitmap (*.bmp) (*.bmp)")},
                          true);
    // An empty path means no choice was made, and the current picture stays.
    if (scelto.isEmpty())
        return;
    const QImage immagine = Logo::carica(scelto); // at its own pixel size, shown scaled
    // A file that gives no image does not leave the previous picture in place: the default one
    // takes over, without a message. Nothing is written to disk here.
    if (immagine.isNull())
        predefinita();
    else
        imgLogo->impostaImmagine(immagine);
}

// Erasing means showing the white image, not a null one, so a later Apply still has real pixels to
// pass to Logo::salva.
void TfrmImpostaAvvio::btnCancLogoClick() { imgLogo->impostaImmagine(imgBianco->immagine()); }
void TfrmImpostaAvvio::btnRipristinaClick() { predefinita(); }

void TfrmImpostaAvvio::btnApplicaClick() {
    // The check uses the same trimmed form that is written below, so a name that trims to nothing
    // is refused. The subtitle has no such check and may be saved empty.
    if (Testo::Rifila(txtNomeArchivio->text()).isEmpty()) {
        Messaggi::Avviso(
            QStringLiteral("Attenzione: per salvare le impostazioni è necessario indicare il nome del database."));
        txtNomeArchivio->setFocus();
        return;
    }
    // Placed ahead of the first write, so when it returns true neither the profile nor the picture
    // is touched and the window stays open.
    if (Messaggi::SolaLettura())
        return;
    try {
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        archivio.scrivi(QStringLiteral("Database"), QStringLiteral("Nome Archivio"),
                        Testo::Rifila(txtNomeArchivio->text()));
        archivio.scrivi(QStringLiteral("Database"), QStringLiteral("Sottotitolo Archivio"),
                        Testo::Rifila(txtSottotitolo->text()));
    } catch (const ErroreProfilo &errore) {
        // The program's general error: the picture is not saved, the window stays open.
        Messaggi::Errore(QString::fromUtf8(errore.what()));
        return;
    }
    // Reached only after both texts were written without an exception. A failure here does not
    // undo them, which is why the message says they were saved; pressing Apply again simply writes
    // them once more.
    if (!Logo::salva(imgLogo->immagine(), Programma::Cartella().file(NomiFile::Logo))) {
        // Said, not hidden: the old picture stays whole and the chosen one stays here.
        Messaggi::Errore(QStringLiteral("Attenzione: non è stato possibile salvare l'immagine della schermata di avvio "
                                        "(Logo.bmp).\n\nL'immagine precedente non è stata modificata. Il nome e il "
                                        "sottotitolo sono stati salvati."));
        return;
    }
    close();
}

void TfrmImpostaAvvio::btnAnnullaClick() { close(); }

/*
 * Shows the product's logo, version, description and contact address in a fixed-size dialog. The
 * constructor lays everything out by absolute coordinates, except the mail icon and link, which
 * are centred as a pair once the link's width is known. Two handlers do the rest: one opens the
 * mail link, the other closes the dialog.
 */
#include "Info.h"

#include "Caratteri.h"
#include "Collegamento.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Forme.h"
#include "OpenURL.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Scorciatoie.h"

#include <QLabel>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Informazioni su Varnelio"), QSize(473, 579), Collocamento::CentroSchermo) {
    setObjectName(QStringLiteral("frmInfo"));
    impostaSfondo(Qt::black, Qt::white);
    QWidget *p = pannello();
    new Rettangolo(p, "shpLogo", QRect(0, 0, 473, 92), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(40, 19, 392, 54));
    // Drawn at the widget's own size, so this call must come after the widget has its rectangle.
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), false));

    // A light plate keeps every text readable on the dark-to-light background.
    auto *lastra = new Rettangolo(p, "shpContenuto", QRect(24, 104, 425, 384), Qt::white, QColor(0xEEF3F8), 10);
    lastra->impostaBordo(QColor(0x9DB7D1));
    auto *emblema = new Immagine(p, "imgEmblema", QRect(181, 114, 110, 110));
    emblema->impostaImmagine(Disegni::Emblema(110));
    const QColor scuro(0x1C2B3A);
    Controlli::Etichetta(p, "lblVersione", QStringLiteral("Versione ") + Programma::Versione, QRect(24, 230, 425, 24),
                         Caratteri::Verdana(16, true), QColor(0x1C3D63), Qt::AlignCenter);
    // Broken by hand into lines of even length.
    Controlli::Etichetta(p, "lblDescrizione",
                         QStringLiteral("Un archivio personale in un minuto:\n"
                                        "venti campi di testo con titoli a scelta, ricerche,\n"
                                        "schede segnalate, riepiloghi per periodo,\n"
                                        "stampa ed esportazione in Microsoft Excel."),
                         QRect(36, 264, 401, 84), Caratteri::Verdana(13), scuro, Qt::AlignCenter);
    Controlli::Etichetta(p, "lblAutore", QStringLiteral("© 2026 ") + Programma::NomeAutore, QRect(24, 362, 425, 20),
                         Caratteri::Verdana(12), scuro, Qt::AlignCenter);
    Controlli::Etichetta(p, "lblContatti", QStringLiteral("Per informazioni e assistenza scrivere a:"),
                         QRect(24, 412, 425, 20), Caratteri::Verdana(12), scuro, Qt::AlignCenter);

    // The x of 0 is provisional: the link's width depends on its text, so the final position is
    // worked out below.
    lnkWeb = new TestoCollegamento(p, "lnkWeb", Programma::EmailAutore, QPoint(0, 440));
    imgEmail = new PulsanteImmagine(p, "imgEmail", QRect(0, 0, 23, 16),
                                    Disegni::Icona(QStringLiteral("posta"), QSize(23, 16)), Programma::EmailAutore);
    // Icon, gap of 8 and link are treated as one block. With a link 200 wide the block is 23 + 8 +
    // 200 = 231, so the icon goes to x = (473 - 231) / 2 = 121 and the link to 121 + 23 + 8 = 152.
    // The 473 is the dialog's width and must change with it.
    const int larghezza = imgEmail->width() + 8 + lnkWeb->width();
    // Centres the 16-pixel icon on the link's height: a link 20 high puts it at y = 442.
    imgEmail->move((473 - larghezza) / 2, 440 + (lnkWeb->height() - 16) / 2);
    lnkWeb->move(imgEmail->x() + imgEmail->width() + 8, 440);
    lnkWeb->agganciaIcona(imgEmail);

    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(156, 510, 161, 41), Caratteri::Verdana(12));
    connect(lnkWeb, &TestoCollegamento::cliccato, this, &TfrmInfo::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
}

// Opens the link built by Programma, not the address text that the label displays.
void TfrmInfo::lnkWebClick() { TMisc::Open(Programma::CollegamentoPosta()); }

void TfrmInfo::btnChiudiClick() { chiudi(); }

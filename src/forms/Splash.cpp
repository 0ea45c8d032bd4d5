/*
 * Shows a picture, a web link and a close button. The constructor builds everything; a click on
 * the link opens the site in lnkWebClick, and "Chiudi" ends the dialog.
 */
#include "Splash.h"

#include "Caratteri.h"
#include "Collegamento.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Forme.h"
#include "OpenURL.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Scorciatoie.h"

#include <QPushButton>

TfrmSplash::TfrmSplash(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Varnelio - © 2026 ") + Programma::NomeAutore, QSize(661, 467),
              Collocamento::CentroProprietario) {
    setObjectName(QStringLiteral("frmSplash"));
    impostaSfondo(Qt::white, QColor(0x352525));
    QWidget *p = pannello();
    imgLogo = new Immagine(p, "imgLogo", QRect(18, 14, 625, 380));
    // The picture is requested at the size of its frame, so a change to the rectangle above
    // carries over to it.
    imgLogo->impostaImmagine(Disegni::ImmagineAutore(imgLogo->size()));

    // A light plate under the link keeps the dark blue readable on the dark bottom.
    auto *lastra = new Rettangolo(p, "shpWeb", QRect(18, 410, 380, 42), QColor(0xFFFFFF), QColor(0xE4E9EF), 8);
    lastra->impostaBordo(QColor(0x8D99A6));
    imgWeb = new PulsanteImmagine(p, "imgWeb", QRect(24, 413, 39, 36),
                                  Disegni::Icona(QStringLiteral("web"), QSize(39, 36)), Programma::SitoWeb);
    // A copy, because remove changes the string in place. The constant must keep its scheme for
    // the accessible name and for opening the site.
    QString sito = Programma::SitoWeb;
    lnkWeb = new TestoCollegamento(p, "lnkWeb", sito.remove(QStringLiteral("https://")), QPoint(72, 0));
    // The height is known only once the text exists, hence the second placement. 431 is the middle
    // of the plate (410 + 42 / 2), so a link 20 pixels high starts at 421.
    lnkWeb->move(72, 431 - lnkWeb->height() / 2);
    lnkWeb->setAccessibleName(Programma::SitoWeb);
    lnkWeb->agganciaIcona(imgWeb);

    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(418, 413, 225, 36), Caratteri::Verdana(12));
    connect(lnkWeb, &TestoCollegamento::cliccato, this, &TfrmSplash::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSplash::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
}

void TfrmSplash::lnkWebClick() { TMisc::Open(Programma::SitoWeb); }

void TfrmSplash::btnChiudiClick() { chiudi(); }

/*
 * Shows one topic of the guide in a window whose text can be read and copied but not changed, with
 * a link that opens the whole guide as a separate file. The constructor builds the window with a
 * placeholder title and no text. MostraGuida is the way in for other windows: it opens the window
 * modally and puts in the title and text of the requested topic.
 */
#include "Guida.h"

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
#include <QPlainTextEdit>
#include <QPushButton>

TfrmGuida::TfrmGuida(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Guida all'utilizzo del software"), QSize(670, 572),
              Collocamento::CentroSchermo) {
    setObjectName(QStringLiteral("frmGuida"));
    impostaSfondo(Qt::white, QColor(0xBFD8EF));
    QWidget *p = pannello();
    new Rettangolo(p, "shpLogo", QRect(0, 0, 670, 86), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(41, 8, 587, 69));
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), false));
    lblTitolo = Controlli::Etichetta(p, "lblTitolo", QStringLiteral("Argomento della guida."), QRect(22, 96, 625, 24),
                                     Caratteri::Arial(16, true), QColor(0xDC143C));
    txtGuida = new QPlainTextEdit(p);
    txtGuida->setObjectName(QStringLiteral("txtGuida"));
    txtGuida->setGeometry(22, 126, 625, 350);
    txtGuida->setFont(Caratteri::Verdana(12, true));
    // Read-only mode sets the interaction flags by itself, to the mouse alone. It must come before
    // the call that adds the keyboard, or the caret keys would be lost.
    txtGuida->setReadOnly(true);
    // A caret the keys move, so that the text can be read line by line.
    txtGuida->setTextInteractionFlags(Qt::TextSelectableByKeyboard | Qt::TextSelectableByMouse);
    txtGuida->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtGuida->setAccessibleName(QStringLiteral("Testo della guida"));
    txtGuida->setTabChangesFocus(true); // Tab leaves the text for the buttons

    imgPDF =
        new PulsanteImmagine(p, "imgPDF", QRect(22, 507, 27, 27), Disegni::Icona(QStringLiteral("pdf"), QSize(27, 27)),
                             QStringLiteral("Visualizza guida in formato PDF"));
    lnkWeb = new TestoCollegamento(p, "lnkWeb", QStringLiteral("Visualizza guida in formato PDF"), QPoint(56, 0));
    // The link's height is known only once it has been created, so it is placed at y 0 and then
    // moved. It is centred on y 520, the middle of the 27-pixel icon that starts at 507: a height
    // of 16 gives a top of 512.
    lnkWeb->move(56, 520 - lnkWeb->height() / 2);
    lnkWeb->agganciaIcona(imgPDF);
    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(486, 500, 161, 41), Caratteri::Verdana(12));
    connect(lnkWeb, &TestoCollegamento::cliccato, this, &TfrmGuida::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmGuida::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
}

void TfrmGuida::lnkWebClick() { TMisc::Open(u'"' + Programma::Cartella().file(NomiFile::Guida) + u'"'); }

void TfrmGuida::btnChiudiClick() { chiudi(); }

// The topic is captured by value, and both the title and the text are taken from it, so they
// always belong together.
void MostraGuida(QWidget *chiamante, TestiGuida::Argomento argomento) {
    ApriModale<TfrmGuida>(chiamante, [argomento](TfrmGuida &guida) {
        guida.lblTitolo->setText(TestiGuida::Titolo(argomento));
        guida.txtGuida->setPlainText(TestiGuida::Testo(argomento));
    });
}

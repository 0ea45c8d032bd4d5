#pragma once

#include "Finestre.h"
#include "TestiGuida.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TestoCollegamento;

// One topic of the guide, and the way to the whole guide in PDF.
class TfrmGuida : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmGuida(QWidget *proprietario = nullptr);

    void lnkWebClick();
    void btnChiudiClick();

    Immagine *imgLogo;
    QLabel *lblTitolo;
    QPlainTextEdit *txtGuida;
    PulsanteImmagine *imgPDF;
    TestoCollegamento *lnkWeb;
    QPushButton *btnChiudi;
};

// Opens a fresh guide window on a topic, owned by the calling window, modally.
void MostraGuida(QWidget *chiamante, TestiGuida::Argomento argomento);

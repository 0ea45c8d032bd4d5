#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QPushButton;
class TestoCollegamento;

// About the program, with the maker's contact e-mail link.
class TfrmInfo : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmInfo(QWidget *proprietario = nullptr);

    void lnkWebClick();
    void btnChiudiClick();

    Immagine *imgLogo;
    PulsanteImmagine *imgEmail;
    TestoCollegamento *lnkWeb;
    QPushButton *btnChiudi;
};

/*
 * Declares a dialog whose controls are public pointers, set in the constructor; forward
 * declarations are enough for those pointer types.
 */
#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QPushButton;
class TestoCollegamento;

// The maker's picture and web site link.
class TfrmSplash : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmSplash(QWidget *proprietario = nullptr);

    void lnkWebClick();
    void btnChiudiClick();

    Immagine *imgLogo;
    PulsanteImmagine *imgWeb;
    TestoCollegamento *lnkWeb;
    QPushButton *btnChiudi;
};

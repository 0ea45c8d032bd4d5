/*
 * Declares the window that edits the start screen's settings. Its picture buttons exchange images
 * among three widgets, and its apply handler stores the result.
 */
#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QLineEdit;
class QPushButton;

// The archive's name, subtitle and picture, as the start screen will show them.
class TfrmImpostaAvvio : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmImpostaAvvio(QWidget *proprietario = nullptr);

    void btnSfogliaClick();
    void btnCancLogoClick();
    void btnRipristinaClick();
    void btnApplicaClick();
    void btnAnnullaClick();

    QLineEdit *txtNomeArchivio, *txtSottotitolo;
    // imgLogo is the visible picture; imgTemp and imgBianco stay hidden and serve as sources
    // copied into it.
    Immagine *imgLogo, *imgTemp, *imgBianco;
    PulsanteImmagine *btnCancLogo, *btnRipristina;
    QPushButton *btnSfoglia, *btnAnnulla, *btnApplica;
    QLabel *panInfo;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void predefinita();
};

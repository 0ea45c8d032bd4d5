#pragma once

#include "Finestre.h"

class Immagine;
class QLabel;
class QLineEdit;
class QPushButton;

// "Password dimenticata?" of the login window, for an encrypted archive: the recovery key
// opens the cards' key, and a new password (typed twice) takes the old one's place. Laid
// out as the change-password window is; opened modally over the login window.
class TfrmRecuperaPassword : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmRecuperaPassword(QWidget *proprietario = nullptr);

    // Whether a new password was set.
    bool reimpostata() const { return m_reimpostata; }

    void cmdOKClick();
    void cmdEsciClick();

    Immagine *imgLogo;
    QLabel *lblSpiegazione, *lblRigo05, *lblRigo06, *lblRigo07;
    QLineEdit *txtChiave, *txtPasswordNew, *txtConferma;
    QPushButton *cmdEsci, *cmdOK;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void aggiornaOK();
    bool m_reimpostata = false;
};

// What is said of a recovery key typed with a wrong length or wrong characters.
QString FormatoDellaChiaveNonValido();

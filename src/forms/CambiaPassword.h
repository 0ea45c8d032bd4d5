#pragma once

#include "Finestre.h"

class Immagine;
class QLabel;
class QLineEdit;
class QPushButton;

// A new password typed twice, not the same: said, both boxes emptied, the first one focused.
// Also the recovery's.
void NuovaPasswordNonConfermata(QLineEdit *nuova, QLineEdit *conferma);
// The same when the new password is longer than a password may be.
void NuovaPasswordTroppoLunga(QLineEdit *nuova, QLineEdit *conferma);

// The change-password window: checks the current password and stores a new one.
class TfrmCambiaPassword : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmCambiaPassword(QWidget *proprietario = nullptr);

    void cmdOKClick();
    void cmdEsciClick();

    Immagine *imgLogo;
    QLabel *lblRigo05, *lblRigo06, *lblRigo07;
    QLineEdit *txtPasswordOld;
    QLineEdit *txtPasswordNew;
    QLineEdit *txtConferma;
    QPushButton *cmdEsci;
    QPushButton *cmdOK;
    QLabel *lblMemory;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // Runs on edits of the three boxes, so cmdOK must exist before their text changes.
    void aggiornaOK();
};

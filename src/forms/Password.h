#pragma once

#include "Finestre.h"

class Immagine;
class QLabel;
class QLineEdit;
class QPushButton;

// The login window: the program's main window and the first one shown.
class TfrmPassword : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmPassword(QWidget *proprietario = nullptr);

    // Shown again by the change window: an empty box with the focus in it.
    void mostraVuota();

    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();

    Immagine *imgLogo;
    QLabel *lblRigo05;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
    QLabel *lblMemory;

protected:
    void FormShow() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void txtPasswordChange();
};

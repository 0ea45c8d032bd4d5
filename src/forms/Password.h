#pragma once

#include "Finestre.h"

class Immagine;
class PasswordNormalizzata;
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
    // Shown by the lock, saying when the archive was locked.
    void mostraBloccata();

    void cmdOKClick();
    void cmdEsciClick();
    void btnCambiaPasswordClick();
    void btnPasswordDimenticataClick();

    Immagine *imgLogo;
    QLabel *lblRigo05;
    QLineEdit *txtPassword;
    QPushButton *cmdOK;
    QPushButton *cmdEsci;
    QPushButton *btnCambiaPassword;
    QPushButton *btnPasswordDimenticata;
    QLabel *lblBloccato;
    QLabel *lblMemory;

protected:
    void FormShow() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void txtPasswordChange();
    // An encrypted archive's key, opened with the password the store accepted; false
    // (said) when it cannot be.
    bool apriChiave(const PasswordNormalizzata &password);
    // The cards encrypted with another password (a restored copy's): that one, or the
    // recovery key, opens them, and the store's password wraps their key from then on.
    bool verificaSchede();
    void aggiornaCifratura();
    bool apriConUnAltraPassword(const PasswordNormalizzata &attuale);
};

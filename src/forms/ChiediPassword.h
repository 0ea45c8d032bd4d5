#pragma once

#include "Finestre.h"

#include <memory>

namespace Sigillo {
class Chiave;
}

class Immagine;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

// A password asked again, where a step needs it: before encrypting the archive or taking
// its encryption away, for another copy's encrypted cards in a merge, and at the login when
// the cards are encrypted with a password other than the store's (a restored copy). Where
// the recovery key will do as well, a check box turns the box into one for it.
class TfrmChiediPassword : public Dialogo {
    Q_OBJECT

public:
    TfrmChiediPassword(QWidget *proprietario, const QString &titolo, const QString &spiegazione,
                       bool ancheRecupero = false);

    // Shows the window; true with what was typed when the user pressed OK. The box is
    // emptied as the window closes.
    static bool Chiedi(QWidget *proprietario, const QString &titolo, const QString &spiegazione, bool ancheRecupero,
                       QString &digitata, bool &recupero);
    // Asks for the password or the recovery key until one opens the key of the encrypted
    // card file carte, saying each time why the last did not; the key found is given to the
    // program (Sigillo::Registra). nullptr when the user gives up.
    static std::shared_ptr<const Sigillo::Chiave> ApriChiave(QWidget *proprietario, const QString &titolo,
                                                             const QString &spiegazione, const QString &carte);

    void cmdOKClick();
    void cmdAnnullaClick();
    void chkRecuperoClick();

    Immagine *icoLucchetto;
    QLabel *lblTitolo, *lblSpiegazione, *lblRigo;
    QLineEdit *txtPassword;
    QCheckBox *chkRecupero;
    QPushButton *cmdOK, *cmdAnnulla;

protected:
    void FormShow() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QString m_digitata;
    bool m_accettata = false;
};

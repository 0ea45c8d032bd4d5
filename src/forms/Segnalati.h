#pragma once

#include "Finestre.h"
#include "RicercaInElenco.h"

class ListaSchede;
class QLabel;
class QLineEdit;
class QPushButton;

// The flagged cards, built when the window is shown; a double-click brings a card back
// into the card window.
class TfrmSegnalati : public Dialogo, public RicercaInElenco {
    Q_OBJECT

public:
    explicit TfrmSegnalati(QWidget *proprietario = nullptr);

    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

    QLabel *lblRigo03;
    QPushButton *btnChiudi, *btnStampa;

protected:
    void FormShow() override;
    void FormClose() override;
};

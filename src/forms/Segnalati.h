#pragma once

#include "Finestre.h"

class ListaSchede;
class QLabel;
class QLineEdit;
class QPushButton;

// The flagged cards, built when the window is shown; a double-click brings a card back
// into the card window.
class TfrmSegnalati : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmSegnalati(QWidget *proprietario = nullptr);

    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

    QLabel *lblRigo01, *lblRigo02, *lblRigo03;
    QLineEdit *txtTrova;
    QPushButton *btnTrova, *btnChiudi, *btnStampa;
    ListaSchede *lstRecords;

protected:
    void FormShow() override;
    void FormClose() override;
};

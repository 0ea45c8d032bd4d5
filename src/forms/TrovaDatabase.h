#pragma once

#include "Finestre.h"
#include "RicercaInElenco.h"

#include <QList>

class ListaSchede;
class QLabel;
class QLineEdit;
class QPushButton;

// Finds cards by the first ten fields: a criteria panel, then the list of the found cards,
// from which a double-click brings a card back into the card window.
class TfrmTrovaDatabase : public Dialogo, public RicercaInElenco {
    Q_OBJECT

public:
    explicit TfrmTrovaDatabase(QWidget *proprietario = nullptr);

    void btnCercaClick();
    void btnAnnullaClick();
    void btnChiudiClick();
    void btnTrovaClick();
    void btnStampaClick();
    void lstRecordsDblClick();

    // Criteria panel.
    QWidget *panAvvio;
    QLabel *lblRigo04, *lblRigo05, *lblRigo06;
    QList<QLabel *> titCampo;    // titCampo01 ... titCampo10
    QList<QLineEdit *> txtCampo; // txtCampo01 ... txtCampo10
    QPushButton *btnAnnulla, *btnCerca;
    QLabel *lblAttendere, *lblConta, *lblMemory;
    // Result panel.
    QWidget *panContainer;
    QLabel *lblRigo03, *lblTrovate;
    QPushButton *btnChiudi, *btnStampa;

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void creaCriteri();
    void creaRisultati();
};

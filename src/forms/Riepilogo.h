#pragma once

#include "Finestre.h"
#include "RicercaInElenco.h"

class ListaSchede;
class PulsanteImmagine;
class QLabel;
class QLineEdit;
class QPushButton;

// The interval summary: every card of the code asked for (or of all codes) dated within
// the interval, in card-file order, with the interval and the total. It reads its
// criteria from the criteria window beneath it.
class TfrmRiepilogo : public FinestraLavoro, public RicercaInElenco {
    Q_OBJECT

public:
    explicit TfrmRiepilogo(QWidget *proprietario = nullptr);

    void btnEsciClick();
    void btnStampaClick();
    void btnTrovaClick();
    void imgGuidaClick();

    QLabel *lblTipologia, *titTipologia;
    PulsanteImmagine *imgGuida;
    QLabel *infIntervallo, *lblIntervallo, *infTotKmPercorsi, *lblTotCosti;
    QPushButton *btnStampa, *btnEsci;

protected:
    void FormShow() override;
    void FormClose() override;
};

#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QPushButton;

// The settings menu: hands over to one of the two settings windows, or back to the
// start screen, according to the tag it carries when it closes.
class TfrmMenuImpostazioni : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmMenuImpostazioni(QWidget *proprietario = nullptr);

    void btnImpostaAvvioClick();
    void btnImpostaCampiClick();
    void imgGuidaClick();
    void imgEsciClick();

    Immagine *imgTitolo, *icoImposta;
    QLabel *lblIstruzioni;
    QPushButton *btnImpostaAvvio, *btnImpostaCampi;
    PulsanteImmagine *imgGuida, *imgEsci;
    QLabel *lblMemory;

protected:
    void FormClose() override;
};

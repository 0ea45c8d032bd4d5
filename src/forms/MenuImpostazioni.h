#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QPushButton;

// The settings menu: hands over to one of the two settings windows, or back to the
// start screen, according to the tag it carries when it closes. Its third button opens
// the import of cards over it, its fourth the backup copies, its fifth the protection of
// the data (encryption, lock); after a restore it leads back to the login, and to the
// change of password when the protection asks for it.
class TfrmMenuImpostazioni : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmMenuImpostazioni(QWidget *proprietario = nullptr);

    void btnImpostaAvvioClick();
    void btnImpostaCampiClick();
    void btnImportaSchedeClick();
    void btnCopieSicurezzaClick();
    void btnProtezioneDatiClick();
    void imgGuidaClick();
    void imgEsciClick();

    Immagine *imgTitolo, *icoImposta;
    QLabel *lblIstruzioni;
    QPushButton *btnImpostaAvvio, *btnImpostaCampi, *btnImportaSchede, *btnCopieSicurezza, *btnProtezioneDati;
    PulsanteImmagine *imgGuida, *imgEsci;
    QLabel *lblMemory;

protected:
    void FormClose() override;
};

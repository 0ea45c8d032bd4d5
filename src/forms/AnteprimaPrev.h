#pragma once

#include "Finestre.h"

class Immagine;
class QPushButton;

// Shows the card report of the card the card window shows, in the print preview.
class TfrmAnteprimaPrev : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmAnteprimaPrev(QWidget *proprietario = nullptr);

    void btnStampaClick();
    void btnAnnullaClick();

    Immagine *imgLogo01;
    QPushButton *btnAnnulla, *btnStampa;
};

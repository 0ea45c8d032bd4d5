#pragma once

#include "Finestre.h"

class Immagine;
class QPushButton;

// Prints the card the card window shows, on one A4 page, through the print dialog.
class TfrmStampaDatabase : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmStampaDatabase(QWidget *proprietario = nullptr);

    void btnStampaClick();
    void btnAnnullaClick();

    Immagine *imgLogo01;
    QPushButton *btnAnnulla, *btnStampa;
};

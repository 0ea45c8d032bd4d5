#pragma once

#include "Finestre.h"

class QPushButton;

class TfrmStampaDatabase : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmStampaDatabase(QWidget *proprietario = nullptr);

    void btnAnnullaClick();

    QPushButton *btnAnnulla;
};

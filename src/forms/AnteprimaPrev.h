#pragma once

#include "Finestre.h"

class QPushButton;

class TfrmAnteprimaPrev : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmAnteprimaPrev(QWidget *proprietario = nullptr);

    void btnAnnullaClick();

    QPushButton *btnAnnulla;
};

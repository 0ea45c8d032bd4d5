#pragma once

#include "Finestre.h"

class QPushButton;

class TfrmSegnalati : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmSegnalati(QWidget *proprietario = nullptr);

    void btnChiudiClick();

    QPushButton *btnChiudi;
};

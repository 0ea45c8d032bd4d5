#pragma once

#include "Finestre.h"

class QLabel;
class QPushButton;

class TfrmTrovaDatabase : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmTrovaDatabase(QWidget *proprietario = nullptr);

    void btnAnnullaClick();

    QPushButton *btnAnnulla;
    QLabel *lblMemory;
};

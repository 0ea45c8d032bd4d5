#pragma once

#include "Finestre.h"

class QLabel;
class QPushButton;

class TfrmAllegaCartella : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmAllegaCartella(QWidget *proprietario = nullptr);

    void btnAnnullaClick();

    QPushButton *btnAnnulla;
    QLabel *lblMemory;
};

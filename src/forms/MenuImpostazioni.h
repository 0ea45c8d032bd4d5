#pragma once

#include "Finestre.h"

class QLabel;

// The settings menu: hands over to one of the two settings windows, or back to the
// start screen, according to the tag it carries when it closes.
class TfrmMenuImpostazioni : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmMenuImpostazioni(QWidget *proprietario = nullptr);

    QLabel *lblMemory;

protected:
    void FormClose() override;
};

#pragma once

#include "Finestre.h"

class TfrmImpostaCampi : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmImpostaCampi(QWidget *proprietario = nullptr);

protected:
    void FormClose() override;
};

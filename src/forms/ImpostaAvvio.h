#pragma once

#include "Finestre.h"

class TfrmImpostaAvvio : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmImpostaAvvio(QWidget *proprietario = nullptr);

protected:
    void FormClose() override;
};

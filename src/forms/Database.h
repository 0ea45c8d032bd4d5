#pragma once

#include "Finestre.h"

class TfrmDatabase : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmDatabase(QWidget *proprietario = nullptr);

protected:
    void FormClose() override;
};

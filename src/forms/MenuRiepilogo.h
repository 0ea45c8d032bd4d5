#pragma once

#include "Finestre.h"

class TfrmMenuRiepilogo : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmMenuRiepilogo(QWidget *proprietario = nullptr);

protected:
    void FormClose() override;
};

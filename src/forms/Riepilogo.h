#pragma once

#include "Finestre.h"

// The interval summary result: a working window opened modally by the criteria window.
class TfrmRiepilogo : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmRiepilogo(QWidget *proprietario = nullptr);
};

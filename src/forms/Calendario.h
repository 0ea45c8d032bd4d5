#pragma once

#include "Finestre.h"

class QLabel;

class TfrmCalendario : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmCalendario(QWidget *proprietario = nullptr);

    QLabel *lblMemory;
};

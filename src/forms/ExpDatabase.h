#pragma once

#include "Finestre.h"

class QPushButton;

class TfrmExpDatabase : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmExpDatabase(QWidget *proprietario = nullptr);

    void cmdEsciClick();

    QPushButton *cmdEsci;
};

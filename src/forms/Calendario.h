#pragma once

#include "Finestre.h"

class QCalendarWidget;
class QLabel;
class QPushButton;

// The date picker: a month calendar that hands the picked date to the card window.
class TfrmCalendario : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmCalendario(QWidget *proprietario = nullptr);

    void btnImportaDataClick();
    void btnAnnullaClick();

    QLabel *lblCampo001;
    QCalendarWidget *calAppuntamenti;
    QPushButton *btnImportaData;
    QPushButton *btnAnnulla;
    QLabel *lblMemory;
};

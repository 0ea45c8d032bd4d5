#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QTableView;
class TabellaSchede;

// Every card in a grid, some columns editable, and the export of the grid to
// "Database.xls", which the user may then open in a spreadsheet program.
class TfrmExpDatabase : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmExpDatabase(QWidget *proprietario = nullptr);

    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();

    Immagine *imgLogo, *icoHand;
    PulsanteImmagine *cmdEsporta, *cmdGuida, *cmdEsci;
    QTableView *grdRecords;
    TabellaSchede *tabella;
    QLabel *panInfo;

protected:
    void FormShow() override;

private:
    bool m_caricata = false; // the grid shows every card of the archive
};

#pragma once

#include "Finestre.h"
#include "RigheGriglia.h"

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
    // The grid as an .xlsx, .ods or CSV file, where the user chooses.
    void cmdAltroFormatoClick();
    void cmdGuidaClick();
    void cmdEsciClick();

    Immagine *imgLogo, *icoHand;
    PulsanteImmagine *cmdEsporta, *cmdAltroFormato, *cmdGuida, *cmdEsci;
    QTableView *grdRecords;
    TabellaSchede *tabella;
    QLabel *panInfo;

protected:
    void FormShow() override;

private:
    // For an encrypted archive: the user knows that the file written is not protected.
    static bool InChiaroConfermato();
    // Why the cards could not be read for an export, in a message.
    static QString Illeggibile();
    // An export with the progress window and its "Interrompi" (for large archives).
    EsitoEsportazione conAvanzamento(const std::function<EsitoEsportazione(const AvanzamentoEsportazione &)> &esporta);

    bool m_caricata = false; // the grid shows every card of the archive
};

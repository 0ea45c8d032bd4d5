#pragma once

#include "FileImportato.h"
#include "Finestre.h"
#include "Importazione.h"
#include "Mappatura.h"

#include <QList>

#include <optional>

class ModelloTesti;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// Importing the cards of a file: the file, its encoding, separator and quoting, a preview
// of its first rows, and for each part of a card the column it takes. "Verifica e
// importa" checks the whole file, shows what will be added and every value that cannot be
// stored as it stands, and writes only once the user confirms. Every reading of the file
// runs beside the window, which goes on painting and can stop it. Opened from the
// settings menu, modal over it.
class TfrmImportaSchede : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmImportaSchede(QWidget *proprietario = nullptr);

    void btnSfogliaClick();
    void btnVerificaClick();
    void btnAnnullaClick();
    // Reads the chosen file anew with the encoding, separator and quoting shown; whether
    // its first row holds the columns' names is guessed, unless the user has said for this
    // file.
    void caricaAnteprima();

    QLineEdit *txtFile;
    QPushButton *btnSfoglia;
    QComboBox *cmbCodifica, *cmbSeparatore, *cmbVirgolette, *cmbFoglio;
    QCheckBox *chkIntestazioni;
    QTableView *grdAnteprima;
    QList<QLabel *> titDestinazione;    // the card's 24 parts, under their titles
    QList<QComboBox *> cmbDestinazione; // the column each takes
    QPushButton *btnAnnulla, *btnVerifica;
    QLabel *panInfo;

protected:
    void FormShow() override;

private:
    void creaOpzioni(QWidget *p);
    void creaCorrispondenze(QWidget *p);
    void apri(const QString &percorso);
    // The columns the lists offer: count, with the first row's names when it holds them.
    void offriColonne(int quante);
    FileImportato::Formato formato() const;
    // The encoding, separator and quoting choices (text), or the sheet's (a workbook).
    void mostraSceltePerTesto(bool testo);
    Importazione::Mappatura mappatura() const;
    void mostraMappatura(const Importazione::Mappatura &mappatura);
    void scrivi(const FileImportato::Formato &formato, const Importazione::Mappatura &mappatura,
                const FileImportato::Impronta &verificato);
    // Tells what is wrong with the file; false when nothing is.
    bool problema(FileImportato::Problema problema, qint64 riga = 0);

    QString m_file;
    FileImportato::Tipo m_tipo = FileImportato::Tipo::Delimitato;
    QStringList m_primaRiga;
    int m_colonnaNumero = -1; // the cards' numbers, as the automatic mapping found them
    ModelloTesti *m_anteprima;
    std::optional<bool> m_intestazioniScelte; // the check box as the user set it
    bool m_aggiornando = false;               // the options are being set by the program, not the user
};

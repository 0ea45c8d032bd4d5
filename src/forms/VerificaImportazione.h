#pragma once

#include "Finestre.h"
#include "Importazione.h"

#include <functional>
#include <vector>

class Immagine;
class ModelloTesti;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// What an import will do, before anything is written: how many cards, their numbers, the
// rows left out, and every value that cannot be stored as it stands with what will happen
// to it; how many cards would have no code or no date, with a code and a date to give
// them (a card needs both to be saved after an edit). The list can be saved as a text
// file; "Importa" confirms, "Annulla" does not.
class TfrmVerificaImportazione : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmVerificaImportazione(QWidget *proprietario = nullptr);

    // prossima: the number the first new card will take; salva writes the whole list to
    // the file it is given.
    void mostra(const Importazione::Esame &esame, int prossima, const std::vector<Importazione::Avviso> &avvisi,
                const QStringList &intestazioni, std::function<bool(const QString &)> salva);

    void btnImportaClick();
    void btnAnnullaClick();
    void btnSalvaClick();

    // What the cards without code, and without date, get (empty: nothing), as confirmed.
    QString codiceMancante() const;
    QString dataMancante() const;

    QLabel *lblSchede, *lblVuote, *lblAvvisi, *lblMancanti;
    QTableView *grdAvvisi;
    QCheckBox *chkCodiceMancante, *chkDataMancante;
    QLineEdit *txtCodiceMancante, *txtDataMancante;
    QPushButton *btnAnnulla, *btnSalva, *btnImporta;

Q_SIGNALS:
    void confermata();

protected:
    void FormShow() override;

private:
    ModelloTesti *m_avvisi;
    std::function<bool(const QString &)> m_salva;
};

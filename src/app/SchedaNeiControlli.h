#pragma once

#include "Scheda.h"

#include <QList>

class QCheckBox;
class QLabel;
class QLineEdit;

// A card as a window shows it: the twenty boxes, the code, the date, the notes, the flag,
// the six hidden attachment labels and the label of its number. The controls are the only
// record of the shown card; this only moves a card between them and the card file's record.
struct SchedaNeiControlli {
    QList<QLineEdit *> campi; // Campo01 ... Campo20
    QLineEdit *codice = nullptr, *data = nullptr, *note = nullptr;
    QCheckBox *segnala = nullptr;
    QList<QLabel *> file, descrizioni; // the three attachments
    QLabel *posizione = nullptr;

    // Each field through TestoDaCampo into its control, the number into posizione; a flag
    // that is neither "Sì" nor "No" leaves the check box as it was.
    void mostra(const TScheda &scheda, int numero) const;
    // The record of what the controls show: every field through CampoDaTesto.
    TScheda scheda() const;
    // An empty new card: no number.
    void svuota() const;
};

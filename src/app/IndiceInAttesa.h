#pragma once

#include "Archivio.h"

class QWidget;

// The card index for a search or a list. While the index is being made in the background,
// the wait goes on beside the window: the window goes on painting and, after a moment, the
// progress window shows the cards read, with "Interrompi" (stopped, it answers with fermato
// set and nothing to show). Otherwise the index is read at once, as a search always did.
namespace IndiceInAttesa {

struct Letto {
    TArchivio::Indicizzato indice;
    bool fermato = false;
};
// Sealed cards that do not open are said, once for each set of them.
Letto Leggi(QWidget *proprietario, const QString &percorso);

} // namespace IndiceInAttesa

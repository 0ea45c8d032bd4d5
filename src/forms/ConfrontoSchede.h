#pragma once

#include "Scheda.h"

#include <QStringList>

class ModelloTesti;

// Two versions of a card side by side, field by field, the fields that differ marked and
// drawn out: the versions window and the merge's conflicts show it alike.
namespace ConfrontoSchede {

// The parts of a card as the windows list them, in the card's order.
extern const Campo Ordine[30];

// The names the fields go by, in the order of Ordine: the titles the user gave the twenty
// (read from the settings file), then the others.
QStringList NomiDeiCampi();

// The rows "field, a, b" into the model; a field differs when both cards are there and it
// reads differently; with one alone, its fields. The first row that differs, or -1.
int Mostra(ModelloTesti &modello, const QStringList &nomi, const TScheda *a, const TScheda *b,
           const QStringList &intestazioni, const QString &perchiEvidenziati);

} // namespace ConfrontoSchede

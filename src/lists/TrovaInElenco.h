#pragma once

#include <QString>

#include <functional>

// The find-in-list search of the list windows, over rows given by index. A new key (A to
// Z folded) starts at the first row and tests it; the same key again starts after the
// selected row; the search wraps round and stops at its start; an empty key never
// matches. The list must hold at least one row.
struct EsitoTrova {
    int selezione;        // the row to select: the found one, or the one selected before
    QString ultimaChiave; // the key to remember for the next search
};
EsitoTrova TrovaInElenco(int righe, const std::function<QString(int)> &riga, int selezionata, const QString &testo,
                         const QString &ultimaChiave);

// Whether the key (already in a to z) occurs in the text with A to Z folded.
bool ContieneChiave(const QString &testo, const QString &chiaveMinuscola);

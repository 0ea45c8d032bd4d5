#pragma once

#include <functional>

// The find-in-list search of the list windows, over rows given by index. A new key starts
// at the first row and tests it; the same key again starts after the selected row; the
// search wraps round and stops at its start. The list must hold at least one row.
// contiene(i) tells whether row i holds the key. Gives the row to select: the one found,
// or the one selected before.
int TrovaInElenco(int righe, const std::function<bool(int)> &contiene, int selezionata, bool stessaChiave);

/*
 * Walks the rows as a ring and keeps the selected row when a whole turn finds nothing.
 */
#include "TrovaInElenco.h"

int TrovaInElenco(int righe, const std::function<bool(int)> &contiene, int selezionata, bool stessaChiave) {
    if (selezionata < 0 || selezionata >= righe)
        selezionata = 0;
    const int inizio = stessaChiave ? selezionata : 0;
    int corrente = inizio;
    bool trovata = !stessaChiave && contiene(corrente);
    while (!trovata) {
        corrente = (corrente + 1) % righe;
        // Tested before the stop, so a repeated key tries its own row last: with 3 rows and row 1
        // selected, the order is 2, 0, 1.
        trovata = contiene(corrente);
        if (corrente == inizio)
            break;
    }
    return trovata ? corrente : selezionata;
}

#pragma once

#include "Scheda.h"

#include <QString>

namespace CaricoTaglio {

// Card numero as its version versione writes it: every text field full, so that any page
// of it tells whose card and which version it is.
inline TScheda Carta(int numero, int versione) {
    TScheda s{};
    const QString testo = QStringLiteral("%1.%2 ").arg(numero).arg(versione).repeated(64);
    for (int c = 0; c < NumeroCampi; ++c)
        if (Campo(c) != Campo::Segnalato && Campo(c) != Campo::Data)
            CampoDaTesto(s, Campo(c), testo);
    return s;
}

} // namespace CaricoTaglio

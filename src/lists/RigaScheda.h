#pragma once

#include "Scheda.h"

#include <QString>

// The one-line row of a card in the lists and the list report: fixed-width columns of
// Campo01, Campo02, Campo03, the code and the date, then the whole note. The part before
// the note is always 132 characters (16-bit units) long.
QString Incolonna(const QString &testo, int larghezza);
QString RigaScheda(const TScheda &scheda);

inline constexpr int LunghezzaPrimaDelleNote = 132;

#pragma once

#include "Scheda.h"

#include <QByteArray>
#include <QString>

// The one-line row of a card in the lists and the list report: fixed-width columns of
// Campo01, Campo02, Campo03, the code and the date, then the whole note. The part before
// the note is always 132 characters (16-bit units) long. A column is the field's text,
// padded with spaces or cut to the column's width.

// The row's fields as the card file holds them (trimmed bytes).
struct CampiRiga {
    ByteCampo campo01, campo02, campo03, codice, data, note;
};
CampiRiga CampiDellaRiga(const TScheda &scheda);

// The row in the card file's code page: one byte a character.
void ByteDellaRiga(const CampiRiga &campi, QByteArray &riga);
QString RigaDaiCampi(const CampiRiga &campi);
QString RigaScheda(const TScheda &scheda);

inline constexpr int LunghezzaPrimaDelleNote = 132;

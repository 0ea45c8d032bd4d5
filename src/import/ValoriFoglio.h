#pragma once

#include <QByteArray>

// A workbook's cell values as a spreadsheet program shows them, in the program's Italian
// conventions: numbers with up to 15 significant digits (what the programs keep and show:
// 0.30000000000000004 is 0,3) and a decimal comma, never "1.0E+3"; dates "dd/mm/yyyy".
namespace FileImportato::ValoriFoglio {

QByteArray Numero(double valore);
// The number's text as stored in the file ("1000", "3.5E-2"); empty when it is none.
QByteArray NumeroDaTesto(const QByteArray &testo);

// A serial date of an .xlsx (days since 1899-12-30, or since 1904-01-01 in the 1904
// system); its fraction, the time of day, is left out. Empty when out of range.
QByteArray DataSeriale(double seriale, bool sistema1904);
// A time of day of a serial's fraction: "hh:mm:ss".
QByteArray OraSeriale(double seriale);
// An ISO 8601 date ("2024-03-05", "2024-03-05T10:00:00"), as .ods and some .xlsx store
// dates; empty when it is none.
QByteArray DataIso(const QByteArray &testo);

// The booleans as the Italian spreadsheet programs show them.
inline QByteArray Booleano(bool vero) { return vero ? QByteArrayLiteral("VERO") : QByteArrayLiteral("FALSO"); }

} // namespace FileImportato::ValoriFoglio

#pragma once

#include <QByteArray>

// A workbook's cell values as a spreadsheet program shows them, in the program's Italian
// conventions: numbers with up to 15 significant digits (what the programs keep and show:
// 0.30000000000000004 is 0,3) and a decimal comma, never "1.0E+3"; dates "dd/mm/yyyy".
namespace FileImportato::ValoriFoglio {

QByteArray Numero(double valore);
// The number's text as stored in the file ("1000", "3.5E-2"); empty when it is none.
QByteArray NumeroDaTesto(const QByteArray &testo);

// An ISO 8601 date ("2024-03-05", "2024-03-05T10:30:00"), as .ods and some .xlsx store
// dates, as days since 30 December 1899 (the time a fraction); false when it is none.
bool SerialeIso(const QByteArray &testo, double &seriale);
// An ISO 8601 duration ("PT36H00M00S", "-PT1H", "P1DT2H"), as .ods stores times, in days.
bool SerialeDurata(const QByteArray &testo, double &seriale);

// The booleans as the Italian spreadsheet programs show them.
inline QByteArray Booleano(bool vero) { return vero ? QByteArrayLiteral("VERO") : QByteArrayLiteral("FALSO"); }

} // namespace FileImportato::ValoriFoglio

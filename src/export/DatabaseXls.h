#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class TabellaSchede;

// "Database.xls": an HTML table with the Office spreadsheet namespaces, one line of
// Windows-1252 text with no line end: the head, the header row, one row per grid row
// (columns 1 to 24, trimmed), the tail. So that every value comes back unchanged, "&",
// "<" and ">" are written as entities and a character the code page lacks as a numeric
// reference, and every data cell is marked as text (no number, date or formula is made
// of it).
namespace DatabaseXls {

QByteArray Testa();
QByteArray Cella(const QString &testo);
// The same from the card file's bytes: no decoding needed.
QByteArray CellaDaByte(const QByteArray &byte);
QByteArray Coda();

// Writes the file whole or not at all (the old file then stays as it was); avanzamento
// is told the rows written so far and may stop the writing by answering false.
bool Scrivi(const QString &percorso, const TabellaSchede &tabella, QString *errore = nullptr,
            const std::function<bool(int righe)> &avanzamento = {});

} // namespace DatabaseXls

#pragma once

#include "RigheGriglia.h"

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

using Esito = EsitoEsportazione;

// Writes the file whole or not at all: in every case but Scritto the old file stays as it
// was. The grid's cards are read from the card file as the rows are written, side by side
// with the writing; edited cells are written as edited. avanzamento is told the rows
// written so far and may stop the writing by answering false; errore, when given,
// receives the system's reason of a failure.
Esito Scrivi(const QString &percorso, const TabellaSchede &tabella, QString *errore = nullptr,
             const std::function<bool(int righe)> &avanzamento = {});

} // namespace DatabaseXls

#pragma once

#include "RigheGriglia.h"

#include <QString>
#include <QStringList>

class FileAtomico;
class TabellaSchede;

// The export grid written as a real spreadsheet file: an Excel workbook (.xlsx), an
// OpenDocument spreadsheet (.ods) or CSV text. What the grid shows, edits included: the
// header row bold and frozen, the columns as wide as the grid's, every value a text cell
// except "N." (a number) and "Data" (a date cell where the text is a date "dd/mm/yyyy").
// Past RighePerFoglio rows the cards go on to a second sheet. The file is written whole
// under a temporary name and then put in place; on any failure the old file stays.
namespace AltriFormati {

enum class Formato { Xlsx, Ods, CsvPuntoEVirgola, CsvVirgola };
inline constexpr Formato Formati[] = {Formato::Xlsx, Formato::Ods, Formato::CsvPuntoEVirgola, Formato::CsvVirgola};

// The file dialog's filter of a format, and its file name extension (".xlsx").
QString Filtro(Formato formato);
QString Estensione(Formato formato);

EsitoEsportazione Scrivi(const QString &percorso, Formato formato, const TabellaSchede &tabella,
                         QString *errore = nullptr, const AvanzamentoEsportazione &avanzamento = {});

// The writers of each format, on a temporary file already open.
namespace Interno {
EsitoEsportazione ScriviCsv(FileAtomico &file, char separatore, const TabellaSchede &tabella, QString *errore,
                            const AvanzamentoEsportazione &avanzamento);
EsitoEsportazione ScriviXlsx(FileAtomico &file, const TabellaSchede &tabella, QString *errore,
                             const AvanzamentoEsportazione &avanzamento);
EsitoEsportazione ScriviOds(FileAtomico &file, const TabellaSchede &tabella, QString *errore,
                            const AvanzamentoEsportazione &avanzamento);
} // namespace Interno

} // namespace AltriFormati

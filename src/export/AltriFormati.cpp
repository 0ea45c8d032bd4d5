/*
 * Maps each export format to its dialog filter, its extension and the writer that fills the file.
 * Scrivi owns the FileAtomico throughout: it opens it, lends it to one of the Interno writers and
 * confirms it only when that writer reports Scritto. Errors of opening and confirming are copied
 * to errore here, while the writers get the same pointer for their own.
 */
#include "AltriFormati.h"

#include "FileAtomico.h"
#include "SegnoCifratura.h"
#include "TabellaSchede.h"

namespace AltriFormati {

QString Filtro(Formato formato) {
    switch (formato) {
    case Formato::Xlsx:
        return QStringLiteral("Cartella di lavoro Excel (*.xlsx)");
    case Formato::Ods:
        return QStringLiteral("Foglio di calcolo OpenDocument (*.ods)");
    case Formato::CsvPuntoEVirgola:
        return QStringLiteral("Testo CSV, separato da punto e virgola (*.csv)");
    // Leaves the switch for the last return, so that the function ends with a value whatever it is
    // given.
    case Formato::CsvVirgola:
        break;
    }
    return QStringLiteral("Testo CSV, separato da virgola (*.csv)");
}

QString Estensione(Formato formato) {
    switch (formato) {
    case Formato::Xlsx:
        return QStringLiteral(".xlsx");
    case Formato::Ods:
        return QStringLiteral(".ods");
    case Formato::CsvPuntoEVirgola:
    case Formato::CsvVirgola:
        break;
    }
    return QStringLiteral(".csv");
}

EsitoEsportazione Scrivi(const QString &percorso, Formato formato, const TabellaSchede &tabella, QString *errore,
                         const AvanzamentoEsportazione &avanzamento) {
    FileAtomico file(percorso);
    // Asked of the archive's path, not of percorso, which is where the export goes; set before
    // apri so that it already holds when the file is opened.
    if (SegnoCifratura::Atteso(tabella.percorso()))
        file.soloPerIlProprietario(); // the cards of an encrypted archive, in the clear
    if (!file.apri()) {
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    }
    EsitoEsportazione esito = EsitoEsportazione::NonScritto;
    switch (formato) {
    case Formato::Xlsx:
        esito = Interno::ScriviXlsx(file, tabella, errore, avanzamento);
        break;
    case Formato::Ods:
        esito = Interno::ScriviOds(file, tabella, errore, avanzamento);
        break;
    case Formato::CsvPuntoEVirgola:
    case Formato::CsvVirgola:
        // Both CSV formats share one writer and differ only in the separator.
        esito = Interno::ScriviCsv(file, formato == Formato::CsvVirgola ? ',' : ';', tabella, errore, avanzamento);
        break;
    }
    if (esito != EsitoEsportazione::Scritto)
        return esito; // the temporary file goes with file
    // A writer's success is not enough: until this succeeds the export counts as NonScritto.
    if (!file.conferma()) {
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    }
    return EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

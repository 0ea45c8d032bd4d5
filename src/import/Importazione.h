#pragma once

#include "FileImportato.h"
#include "Mappatura.h"

#include <functional>

// Importing the cards of a file: first a check that reads the whole file and tells what
// will be added and every value that cannot be stored as it stands; then, once the user
// confirms, the writing, all cards or none. Both read the file as a stream.
namespace Importazione {

// A value that cannot be stored as it stands: its row (as a spreadsheet counts them,
// the first being 1), its column (from 0), the value on one line (Estratto), what will
// happen to it. A long value is only begun, and its whole length in characters given.
struct Avviso {
    qint64 riga;
    int colonna;
    QString valore;
    qint64 lunghezza; // -1 when valore shows the whole value
    QString esito;
};

// A value as a notice shows it: on one line (a line break as "↵", another control
// character as its picture), at most a few dozen characters; intero tells whether that is
// all of it.
QString Estratto(const QString &valore, bool *intero = nullptr);

// Told how far the reading is (bytes of the file); answering false stops.
using Avanzamento = std::function<bool(qint64 letti, qint64 dimensione)>;

struct Esame {
    qint64 schede = 0;     // the cards that will be added
    qint64 righeVuote = 0; // rows with nothing in their mapped columns, left out
    // Of those cards, the ones that would have no code, and no date (before any filling).
    qint64 senzaCodice = 0, senzaData = 0;
    qint64 avvisi = 0;
    int colonne = 0;        // the most values a row has, up to the columns a row keeps
    int colonneInTutto = 0; // the widest row's columns, those only counted included
    FileImportato::Problema problema = FileImportato::Problema::Nessuno;
    qint64 rigaProblema = 0; // where the problem lies, when it lies in a row
    bool interrotto = false;
    // The file as the check read it: the write takes only that file.
    FileImportato::Impronta impronta;
};

// A row of the file into a card, its values' bytes in codifica, each value by the rules of
// MettiValore; a value that needs none (text of the card file's code page, on one line,
// within its field) goes straight into its field; a card left without code or date gets
// the mapping's filling. Without a card (the check) only the notices count. False for a
// row with nothing in its mapped columns: it makes no card. mancanti, when given, tells
// whether the card is without code and without date before any filling.
struct Mancanti {
    bool codice = false, data = false;
};
bool ConvertiRiga(const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica, const Mappatura &mappatura,
                  TScheda *scheda, const Segnalazione &segnala, Mancanti *mancanti = nullptr);

// The check: nothing is written. Each value that cannot be stored as it stands goes to
// avviso, in the file's order.
Esame Esamina(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
              const std::function<void(const Avviso &)> &avviso, const Avanzamento &avanzamento = {});

// The first rows of a file, decoded, for the preview.
struct Anteprima {
    std::vector<QStringList> righe; // each value cut to what a preview shows
    int colonne = 0;        // the most values a row has, up to the columns a row keeps
    int colonneInTutto = 0; // the widest row's columns, those only counted included
    bool valori = false; // whether any value is more than blanks
    bool tutto = false;  // whether the rows are all the file has
    FileImportato::Problema problema = FileImportato::Problema::Nessuno;
    qint64 rigaProblema = 0;
};
// At most righe rows; ends early once *fermato is set.
Anteprima LeggiAnteprima(const QString &file, const FileImportato::Formato &formato, int righe,
                         const std::atomic<bool> *fermato = nullptr);

// A column as the notices name it: its number, from 1, and its name when it has one.
QString Colonna(int colonna, const QStringList &intestazioni);
// A notice as a line of the list the user may save.
QString Riga(const Avviso &avviso, const QStringList &intestazioni);

// The whole list of a check, a line a notice, saved as a text file (UTF-8) at destinazione,
// whole or not at all. False when the file to import cannot be read to its end or the list
// cannot be written.
bool SalvaElenco(const QString &destinazione, const QString &file, const FileImportato::Formato &formato,
                 const Mappatura &mappatura, const QStringList &intestazioni);

enum class EsitoScrittura {
    Scritte,
    Interrotta,      // the user stopped it: nothing written
    FileCambiato,    // the file is no longer the one that was checked: nothing written
    Occupato,        // another running copy holds the card file: nothing written
    NonScritte,      // the card file could not be written: nothing written
    FileIlleggibile, // the file to import could not be read to its end: nothing written
};

struct Scrittura {
    EsitoScrittura esito = EsitoScrittura::NonScritte;
    int primo = 0, ultimo = 0; // the numbers of the cards added
};

// Appends the file's cards to the card file archivio in one go, under its lock, flushed
// before it returns Scritte; in every other case the card file stays exactly as it was.
// verificato: the file as the check read it (Esame::impronta); a file changed since, in
// size, time or any byte read, is refused.
Scrittura Scrivi(const QString &archivio, const QString &file, const FileImportato::Formato &formato,
                 const Mappatura &mappatura, const FileImportato::Impronta &verificato,
                 const Avanzamento &avanzamento = {});

} // namespace Importazione

#pragma once

#include "Scheda.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Merging another copy of this archive (another folder, a backup copy, a second card
// file) into it, card by card. Both histories tell what each side changed since the two
// parted: a card that is an earlier version on one side is older there; a card both sides
// changed is a conflict, which the user decides; cards added on both sides are all kept.
// Nothing is ever silently overwritten: every overwritten card goes to the history, and
// the write is all or nothing, as an import's.
namespace Unione {

enum class Errore {
    Nessuno,
    NonTrovata,     // the source is not there, or cannot be read
    NonUnArchivio,  // neither an archive folder, a backup copy nor a card file
    Danneggiata,    // a card file not a whole number of cards, a damaged copy
    AltroArchivio,  // the source carries another archive's identity
    StessoArchivio, // the source is this archive itself
    Lettura,        // a card file could not be read
    Scrittura,      // a failed write (the archive is as it was)
    DiscoPieno,
    ArchivioInUso, // another running copy holds the card file for a long work
    Cambiato,      // the archive changed between the comparison and the write
    Interrotta,    // stopped by the user
    Cifrata,       // an encrypted card file whose key is not open: its password is asked for
};

// Called now and then with the work done and the work in all; false stops the work.
using Avanzamento = std::function<bool(qint64 fatti, qint64 totale)>;

enum class Genere { Cartella, Copia, FileSchede };

// What is merged from: its card file, its history and its attachments, read in place or,
// for a backup copy, from a checked folder made for the merge and removed with this.
class Sorgente {
public:
    Sorgente() = default;
    ~Sorgente();
    Sorgente(const Sorgente &) = delete;
    Sorgente &operator=(const Sorgente &) = delete;

    Genere genere = Genere::Cartella;
    QString percorso; // as chosen
    QString carte;    // its card file
    QString storico;  // the card file whose folder holds its history; empty: none
    QString allegati; // its attachments folder (with a final separator)
    // Whether it carries this archive's identity, another's, or none (a lone card file, a
    // copy made before archives had one): then the user is asked.
    enum class Identita { Stessa, Altra, Nessuna } identita = Identita::Nessuna;
    QString lavoro; // the folder made for a backup copy's files
};

struct Esito {
    Errore errore = Errore::Nessuno;
    QString dettaglio; // the file or the system's reason, for the message
    bool riuscito() const { return errore == Errore::Nessuno; }
};

// Opens what the user chose for a merge into the archive in the folder archivio, whose
// identity is identita: a folder, a backup copy (checked whole and unpacked beside the
// archive's files first) or a card file.
Esito Apri(const QString &scelta, const QString &archivio, const QByteArray &identita, Sorgente &sorgente,
           const Avanzamento &avanzamento = {});

// What was found of each card that differs, by its number here (the source's number for
// the cards only the source has).
enum class Scelta { DaDecidere, TieniQuesta, PrendiLAltra, TieniEntrambe };
struct Conflitto {
    int numero = 0;
    Scelta scelta = Scelta::DaDecidere;
};
struct Confronto {
    int schedeQui = 0, schedeLa = 0;
    qint64 uguali = 0;
    std::vector<int> tenute;   // this one is newer: kept
    std::vector<int> prese;    // the source's is newer: taken
    std::vector<int> entrambe; // added on both sides: the source's goes to the end
    std::vector<int> aggiunte; // only the source has them, beyond this archive's end
    std::vector<Conflitto> conflitti;
    bool storicoQui = false, storicoLa = false; // each history whole and of this archive
    // The source's card file as it was compared: a source changed since (a synchronising
    // program at work) is compared again before anything is written.
    qint64 byteLa = 0, nsLa = 0;
    // The cards here that may be overwritten, as they were compared (CRC-32): one saved
    // since is not overwritten unseen.
    std::map<int, quint32> sommeQui;
};

// Compares this archive's cards (card file carte, with its history) with the source's.
Esito Confronta(const QString &carte, const Sorgente &sorgente, Confronto &confronto,
                const Avanzamento &avanzamento = {});

// A card of either side, for the conflicts window; false when it cannot be read.
bool LeggiScheda(const QString &carte, int numero, TScheda &scheda);

// What the write did: each card taken (overwritten here) and each added, with the number
// it had in the source and the one it has now.
struct Spostamento {
    int la = 0, qui = 0;
};
struct Risultato {
    std::vector<int> prese;
    std::vector<Spostamento> aggiunte;
    QStringList allegatiRinominati; // "old name → new name"
    QStringList allegatiMancanti;   // names the source's cards give but whose files it lacks
};

// Writes the merge as the comparison and the choices say, all or nothing: primaDiCambiare
// first (the backup copy: its failure stops the merge), then, under the card file's lock,
// the overwrites (each old card into the history), the cards added at the end and their
// attached files. A conflict still DaDecidere is kept as it is here. Stopped through
// avanzamento, nothing of it stays (Interrotta).
Esito Scrivi(const QString &carte, const Sorgente &sorgente, const Confronto &confronto, Risultato &risultato,
             const std::function<Esito()> &primaDiCambiare = {}, const Avanzamento &avanzamento = {});

// After a merge from a card file in the archive folder (a synchronising program's
// conflict copy): moved aside under a name of its own, never deleted. The new path, or
// empty when it could not be moved.
QString MettiDaParte(const QString &fileSchede);

// The conflict copies of the card file that synchronising programs leave in the archive
// folder ("Database.sync-conflict-….pro", "Database (copia in conflitto di …).pro", …).
QStringList CopieInConflitto(const QString &archivio);

// What a working folder of an interrupted merge left in the archive folder goes.
void Riordina(const QString &archivio);

} // namespace Unione

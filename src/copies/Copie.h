#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// Backup copies of an archive folder: one ZIP file per copy, holding every file the
// program keeps in the folder and a manifest (program version, archive name, number of
// cards, and each file's size and SHA-256). A copy is made under the writers' locks,
// written under a temporary name, flushed, read back and checked against its manifest,
// and only then given its name; a restore checks the whole copy before anything changes
// and replaces the folder's files all or nothing.
namespace Copie {

enum class Errore {
    Nessuno,
    CartellaMancante,     // the copies folder (or its parent) is not there: an unplugged stick
    CartellaNonScrivibile,
    DiscoPieno,
    Lettura,              // a file of the archive could not be read
    Scrittura,            // any other failed write
    Interrotta,           // stopped by the user
    NonUnaCopia,          // not a ZIP, or a ZIP without our manifest
    Danneggiata,          // a changed byte, a missing or extra file, a size that does not match
    NomeNonAmmesso,       // a name with "..", an absolute path, or outside the archive's files
    ArchivioInUso,        // another running copy of the program has this archive open
    CartellaOccupata,     // restoring elsewhere into a folder that is not empty
    NessunArchivio,       // the folder to copy holds no archive (no card file, no settings)
    SchedeNonValide,      // its card file is no regular file in it, or not a whole number of cards
    CopieNellArchivio,    // the copies folder lies inside the archive folder
};

// Called now and then with the bytes done and the bytes in all; false stops the work.
using Avanzamento = std::function<bool(qint64 fatti, qint64 totale)>;

// Copies made by hand are never deleted by the keeping rule; the others are.
enum class Motivo {
    AMano,
    AllaChiusura,
    PrimaDelRipristino,
    DallaRigaDiComando,
    PrimaDellUnione,
    PrimaDellaCifratura,
    PrimaDellaDecifratura
};

struct Voce {
    QByteArray nome; // as stored: "Database.pro", "Documenti_Allegati/<bytes of the name>"
    qint64 byte = 0;
    QByteArray sha256; // 32 bytes
};

struct Manifesto {
    QString versione;  // of the program that made it
    QString archivio;  // the archive's name, as the start screen shows it
    QString cartella;  // the archive folder's own name
    QByteArray identita; // the archive's identity (IdentitaArchivio); empty in copies made before it
    qint64 schede = 0;
    bool cifrata = false; // the archive was encrypted: its cards, history and attachments sealed
    QDateTime creata;
    Motivo motivo = Motivo::AMano;
    QByteArray impronta; // the archive's state when copied (see Impronta)
    std::vector<Voce> file;
};

struct Esito {
    Errore errore = Errore::Nessuno;
    QString dettaglio; // the file or the system's reason, for the message
    QString percorso;  // the copy made, or the copy restored
    Manifesto manifesto;
    // A copy made: the attachments it could not take (links to files elsewhere), by name.
    QStringList tralasciati;
    bool riuscito() const { return errore == Errore::Nessuno; }
};

struct Richiesta {
    QString archivio;      // the archive folder
    QString cartellaCopie; // created when missing, if its parent exists; never inside the archive
    QString nomeArchivio;
    QByteArray identita;   // the archive's identity, for the manifest
    Motivo motivo = Motivo::AMano;
    QDateTime adesso;
    Avanzamento avanzamento;
};

// Makes one verified copy; on any failure nothing of it is left in the copies folder. A
// folder that holds no archive, a card file that is no regular file of the folder or not
// a whole number of cards, and a copies folder inside the archive are refused.
Esito Crea(const Richiesta &richiesta);

// Whether a copies folder lies inside an archive folder, or is the archive folder itself
// (each copy would then hold every earlier one).
bool DentroLArchivio(const QString &cartellaCopie, const QString &archivio);

// Reads only the manifest of a copy: what it is, not whether it is whole.
Esito LeggiManifesto(const QString &copia);

// Reads the whole copy and checks every file against the manifest.
Esito Verifica(const QString &copia, const Avanzamento &avanzamento = {});

// Puts the copy's files in place of the archive folder's, all or nothing. Refused while
// another running copy of the program has the archive open, asked again under the locks
// just before the files change. primaDiCambiare runs once the copy is checked and ready,
// before anything changes (a copy of the current state); its failure stops the restore.
Esito Ripristina(const QString &copia, const QString &archivio, const Avanzamento &avanzamento = {},
                 const std::function<Esito()> &primaDiCambiare = {});
// The files of the archive folder replaced all or nothing, as a restore replaces them:
// prepara writes the new ones, flushed, into the folder it is given (beside the archive's
// files); then, under the locks, every top-level file of the archive (NomiPrincipali) that
// it did not write goes, and the others are swapped in. A crash before the swap changes
// nothing, one during it is finished at the next opening (RiparaRipristino). Refused while
// another running copy has the archive open.
Esito Sostituisci(const QString &archivio, const std::function<Esito(const QByteArray &nuovi)> &prepara,
                  const std::function<Esito()> &primaDiCambiare = {});
// Whether a replacement of the archive's files is being prepared (by this copy or another).
bool FileInCorsoDiSostituzione(const QString &archivio);
// Makes a new archive folder from a copy, in a folder that is new or empty; refuses any
// other (CartellaOccupata).
Esito RipristinaAltrove(const QString &copia, const QString &cartella, const Avanzamento &avanzamento = {});
// Checks a copy whole and writes its files into a new folder, made here (and removed
// again on any failure): what a merge reads from.
Esito Estrai(const QString &copia, const QString &cartella, const Avanzamento &avanzamento = {});
// Removes a folder and all it holds, links as links (never what they point to).
void RimuoviCartella(const QString &cartella);
// Finishes a restore that a crash or a power cut interrupted after its files were ready,
// and removes what an unfinished one left; called when the archive folder is opened.
void RiparaRipristino(const QString &archivio);

// The state of the archive as its files' names, sizes, times and inodes tell it (the
// settings file by its content, less the copies' own section): equal to a copy's
// impronta when nothing changed since that copy.
QByteArray Impronta(const QString &archivio);

struct CopiaTrovata {
    QString percorso;
    qint64 byte = 0;
    Manifesto manifesto;
};
// The copies in a folder, newest first: only the ZIP files whose manifest can be read.
std::vector<CopiaTrovata> Elenca(const QString &cartellaCopie);

// Which of the copies made by the program itself are no longer kept, by their creation
// times: every copy of the last 7 days, then the newest of each of the next 4 calendar
// weeks (within 6 weeks), then the newest of each of the next 12 calendar months (within
// 12 months more).
std::vector<std::size_t> DaEliminare(const std::vector<QDateTime> &create, const QDateTime &adesso);
// Applies the keeping rule to one archive's copies in the copies folder (which other
// archives may share): removes only copies with a readable manifest of that identity that
// the program made by itself; never a copy of another archive, nor one without identity.
void Conserva(const QString &cartellaCopie, const QDateTime &adesso, const QByteArray &identita);

// Whether a copy is of the archive with this identity and folder name: by its identity,
// or by its folder's name for a copy made before archives had one.
bool DiQuestoArchivio(const Manifesto &m, const QByteArray &identita, const QString &cartella);

// The name of the manifest inside each copy.
inline constexpr char NomeManifesto[] = "varnelio-manifesto.json";

} // namespace Copie

#pragma once

#include "FormatoSchede.h"
#include "PezziScheda.h"
#include "Scheda.h"

#include <QDateTime>
#include <QString>

#include <sys/stat.h>

#include <functional>
#include <optional>
#include <vector>

// The earlier versions of overwritten cards, and the drafts of typed cards the user left
// unsaved: "Storico.pro" beside the card file, only ever appended to. Before a save
// overwrites a card, the card as it was is appended and flushed, with the checksum of the
// card about to take its place, under the card file's exclusive lock (every writer holds
// it), so two running copies keep both versions in order and a save cut short by a crash
// can be put right (SalvataggioInterrotto).
//
// The file: a header of 64 bytes ("VARNELIO STORICO", the format's number, the size of a
// card as kept, the archive's identity, a CRC-32), then entries of 48 bytes plus the card:
// "VST2", the kind, the layout of the entry (0 or 1), the card's number (0 for a draft of a
// new card), the time (ms since 1970), the CRC-32 of the card written in its place
// (versions) and of its own card; then, in layout 0, the card file's device and inode at
// the save, in layout 1 the CRC-32 of each 4 KiB piece of the card written in its place
// (PezziScheda) and the low 32 bits of the card file's inode (a hint: a remount changes
// it); a CRC-32 of those 44 bytes; then the card.
// All numbers little endian. A damaged tail (a crash, a full disk) is cut back by the next
// append; a damaged entry is left out on reading. The first format (entries of 4,466 bytes
// without a header) is still read, and turned into this one at the first append. The
// history of an encrypted archive holds its cards sealed as the card file does (a version
// exactly as it was in the card file; in the second sealed format sealed anew, bound to
// its entry's kind and head, so that neither a version's time nor its card can be moved
// or changed unseen), its header says so and names the key, and its checksums are keyed
// (Sigillo::Somma), so that they tell nothing without the key.
namespace Storico {

enum class Tipo : unsigned char { Versione = 1, Bozza = 2 };

QString Percorso(const QString &archivio);

// A card as it was before an overwrite: its bytes as the card file (of format formato)
// held them, the history's checksum of it (CodificaSchede::somma; 0 for a sealed card
// that did not open) and of the card about to be written in its place.
struct VersioneDaAccodare {
    int numero = 0;
    quint32 sommaNuova = 0;
    quint32 somma = 0;
    SlotScheda vecchia{};
    // The second sealed format seals the card anew in its entry, bound to the entry's role
    // and head: then chiara holds it and vecchia is not used. A card that did not open
    // goes as it was, in vecchia (it opens as nothing).
    TScheda chiara{};
    bool daSigillare = false;
    // A save's overwrite: the sums of the pieces of the card written in its place, by which
    // a card on disk is told for that write cut short (layout 1).
    bool pezzi = false;
    PezziScheda::Somme pezziNuova{};
    // Fills the card from what the card file held (its slot, and the card opened from it
    // when opened is true), as the history of that format keeps it.
    void prendi(const FormatoSchede &formato, const SlotScheda &slot, const TScheda *aperta);
};

// Appends the card as it was before an overwrite (the caller holds the card file's
// exclusive lock), flushed; carte is the card file's stat. False, with errno set, when it
// could not be kept whole (the file is then cut back to whole entries). A history file of
// another archive, or of the other format, or anything else that is no history, is first
// put aside under another name, never lost.
bool Accoda(const QString &archivio, const FormatoSchede &formato, const VersioneDaAccodare &versione,
            const struct stat &carte, qint64 msDal1970);

// Many versions at once, as Accoda keeps one, flushed once: a merge's overwrites. They
// are asked for one by one (k from 0), and kept in memory a block at a time; a false
// from versione stops, and none is kept.
using Generatore = std::function<bool(std::size_t k, VersioneDaAccodare &v)>;
bool AccodaVersioni(const QString &archivio, const FormatoSchede &formato, std::size_t quante,
                    const Generatore &versione, const struct stat &carte, qint64 msDal1970);

// Keeps a draft: what the user typed in the card window and left unsaved (card numero, 0
// for a new card), flushed; sealed when the card file is. Takes only the history's own
// lock, never the card file's, so that another copy's long import never holds it up.
bool AccodaBozza(const QString &archivio, int numero, const TScheda &bozza, qint64 msDal1970);

// One entry as listed; its card is read only when it is shown.
struct Voce {
    qint64 posto = 0; // its place among the file's entries
    Tipo tipo = Tipo::Versione;
    int numero = 0;
    qint64 ms = 0;          // when it was written (the card replaced, the draft kept), ms since 1970
    qint64 msSalvata = -1;  // versions: when the card it holds had been saved; -1 when unknown
    quint32 somma = 0;      // the history's checksum of its card (keyed, in an encrypted archive)
    quint32 sommaChiara = 0; // CRC-32 of its card, whatever the format (filled for TutteLeVersioni)
    QDateTime quando() const { return QDateTime::fromMSecsSinceEpoch(ms); }
    QDateTime salvata() const { return msSalvata < 0 ? QDateTime() : QDateTime::fromMSecsSinceEpoch(msSalvata); }
};

struct Versioni {
    std::vector<Voce> voci;  // newest first
    QDateTime salvataAttuale; // when the card as it is now was saved; null when unknown
    bool altroArchivio = false; // the history file belongs to another archive: nothing listed
};
// The versions of card numero, newest first, leaving out any version equal to the next
// newer one (or, for the newest, to the card as it is: attuale).
Versioni DellaScheda(const QString &archivio, int numero, const TScheda &attuale);
// The card an entry holds; false when it cannot be read whole any more.
bool Leggi(const QString &archivio, const Voce &voce, TScheda &scheda);

// Every version entry of a history file (no draft), in file order: what comparing this
// archive with another copy needs. integro is false for a file that is missing, is no
// history, belongs to another archive (identita, when given), has a damaged entry, or is
// sealed with a key the program does not hold.
struct Elenco {
    bool presente = false;
    bool integro = false;
    std::vector<Voce> versioni;
};
Elenco TutteLeVersioni(const QString &archivio, const QByteArray &identita);

// The last version entry of the file that reads whole (within its last entries, past any
// damaged one), when it is of the current format: what the repair of a save cut short needs.
struct UltimaVersione {
    int numero = 0;
    SlotScheda vecchia{}; // as the card file held it (the second sealed format: as the entry holds it)
    bool sigillata = false;
    int sigillo = 1; // sealed: the card file's format its seals are of
    // The second sealed format: the card opened from the entry, when it opens.
    TScheda chiara{};
    bool aperta = false;
    quint32 somma = 0, sommaNuova = 0;
    bool pezzi = false; // layout 1: the pieces' sums of the card written, not the card file's inode
    PezziScheda::Somme pezziNuova{};
    quint64 dispositivo = 0, inode = 0; // the card file's, at the save (layout 1: the inode's low 32 bits)
};
std::optional<UltimaVersione> Ultima(const QString &archivio);

// The CRC-32 of a card: what the entries of a plain history keep, and what tells cards
// apart across two copies of an archive whatever their formats.
quint32 Somma(const TScheda &scheda);

// The history file's stat, all zero when there is none (for the card index's checks).
struct stat Stato(const QString &archivio);

struct Misura {
    qint64 versioni = 0, byte = 0;
};
Misura Dimensione(const QString &archivio);

// Deletes every version (under the card file's lock); false when the file could not go.
bool Svuota(const QString &archivio);

} // namespace Storico

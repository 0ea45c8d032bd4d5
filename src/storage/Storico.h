#pragma once

#include "Scheda.h"

#include <QDateTime>
#include <QString>

#include <sys/stat.h>

#include <vector>

// The earlier versions of overwritten cards: "Storico.pro" beside the card file, only
// ever appended to. Before a save overwrites a card, the card as it was is appended and
// flushed, under the card file's exclusive lock (every writer holds it), so two running
// copies keep both versions in order. Each entry is 4,466 bytes: "VSTO", the card's
// number and the time of the change (little endian, 4 and 8 bytes), the card as it was,
// and a CRC-32 of all that. A damaged tail (a crash, a full disk) is cut back by the next
// append; a damaged entry is left out on reading.
namespace Storico {

inline constexpr int DimensioneVoce = 4 + 4 + 8 + DimensioneScheda + 4;

QString Percorso(const QString &archivio);

// Appends the card as it was, flushed; false, with errno set, when it could not be kept
// whole (the file is then cut back to whole entries).
bool Accoda(const QString &archivio, int numero, const TScheda &scheda, qint64 msDal1970);

struct Versione {
    QDateTime quando;
    TScheda scheda;
};
// The versions of one card, newest first. The running program keeps an index of which
// entry belongs to which card. Before each use it checks that the file is the same (its
// device and inode), no shorter, and that the last entry it indexed still ends with the
// CRC it read: then only the entries after it are read, else all of them.
std::vector<Versione> DellaScheda(const QString &archivio, int numero);

// The history file's stat, all zero when there is none (for the card index's checks).
struct stat Stato(const QString &archivio);

struct Misura {
    qint64 versioni = 0, byte = 0;
};
Misura Dimensione(const QString &archivio);

// Deletes every version (under the card file's lock); false when the file could not go.
bool Svuota(const QString &archivio);

} // namespace Storico

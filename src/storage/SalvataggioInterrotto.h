#pragma once

#include <QString>

// A save overwrites one card in place; a crash or a power cut in the middle of that write
// may leave a card made of two versions. Before the write, the card as it was goes to the
// history with the checksums of the card about to be written, whole and piece by piece
// (Storico::Accoda), so the next writer, or the next opening, can tell: the card in the
// file is then the new one, or still the old one, or made of the two — and then the old
// one goes back, whole, but only when its entry reads whole. A card that is none of these
// (a card file copied back in place, another program's write) is left as it is, and said.
// A sealed card is torn only when it does not open, and is told only with the archive's
// key: without it the repair waits for the next opening that has it. The card file is
// told by its cards, not by its device and inode, which a remount changes.
namespace SalvataggioInterrotto {

enum class Esito { Niente, Rimessa, Rimandata };

// With the card file open for writing (fd) and its exclusive lock held.
Esito Ripara(const QString &archivio, int fd);

} // namespace SalvataggioInterrotto

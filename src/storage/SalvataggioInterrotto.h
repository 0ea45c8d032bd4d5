#pragma once

#include <QString>

// A save overwrites one card in place; a crash or a power cut in the middle of that write
// may leave a card made of two versions. Before the write, the card as it was goes to the
// history with the checksum of the card about to be written (Storico::Accoda), so the
// next writer, or the next opening, can tell: the card in the file is then either the new
// one, or still the old one, or neither — and then the old one goes back, whole. A sealed
// card is told only with the archive's key: without it the repair waits for the next
// opening that has it.
namespace SalvataggioInterrotto {

enum class Esito { Niente, Rimessa, Rimandata };

// With the card file open for writing (fd) and its exclusive lock held.
Esito Ripara(const QString &archivio, int fd);

} // namespace SalvataggioInterrotto

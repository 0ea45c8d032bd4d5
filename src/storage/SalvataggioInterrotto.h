#pragma once

#include <QString>

// A save overwrites one card in place; a crash or a power cut in the middle of that write
// may leave a card made of two versions. Before the write, the card as it was goes to the
// history with the checksum of the card about to be written (Storico::Accoda), so the
// next writer, or the next opening, can tell: the card in the file is then either the new
// one, or still the old one, or neither — and then the old one goes back, whole.
namespace SalvataggioInterrotto {

// With the card file open for writing (fd) and its exclusive lock held. True when a card
// was put back.
bool Ripara(const QString &archivio, int fd);

} // namespace SalvataggioInterrotto

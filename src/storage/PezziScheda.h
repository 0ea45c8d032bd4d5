#pragma once

#include <QtGlobal>

#include <array>
#include <sys/types.h>

// A card as the disk keeps it after a power cut: the file's 4 KiB pages that were not yet
// flushed may each hold the new bytes or the old ones (zeros where the file grew). A card
// of at most 4,470 bytes lies in at most three such pieces; with the sums of the pieces of
// the card being written, a card found on disk tells whether it is that write cut short,
// or something else that must be left alone.
namespace PezziScheda {

inline constexpr int Pagina = 4096, Massimi = 3;
using Somme = std::array<quint32, Massimi>;

// The CRC-32 of each piece of the lunghezza bytes of carta written at dove (0 past the last).
Somme Di(const unsigned char *carta, int lunghezza, off_t dove);

enum class Confronto {
    Intera,  // every piece the new card's
    Mista,   // every piece the new card's or the old one's, some of each
    Altra,   // some piece neither: not this write
};
// The card on disk (sulDisco) against the write of the card with the pieces' sums nuova
// over vecchia (null: over the zeros of a file that grew).
Confronto Confronta(const unsigned char *sulDisco, const unsigned char *vecchia, const Somme &nuova, int lunghezza,
                    off_t dove);

} // namespace PezziScheda

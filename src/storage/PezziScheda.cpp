/*
 * Cuts a card where the file's pages end, sums the pieces, and judges a card on disk piece by
 * piece; both sides use the same cutting, so index k means the same bytes when length and offset
 * are the same.
 */
#include "PezziScheda.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace PezziScheda {

namespace {

// The bounds of each piece within the card, by the pages of the file.
template <typename F> void perOgniPezzo(int lunghezza, off_t dove, F fai) {
    // For 4470 bytes at offset 4000 the pieces are 96, 4096 and 278 bytes long.
    int da = 0;
    for (int k = 0; k < Massimi && da < lunghezza; ++k) {
        const int finePagina = int(Pagina - (dove + da) % Pagina);
        const int quanti = std::min(lunghezza - da, finePagina);
        fai(k, da, quanti);
        da += quanti;
    }
}

quint32 crc(const unsigned char *dati, int quanti) { return quint32(::crc32(0, dati, uInt(quanti))); }

// Each byte is compared with the next, so a zero first byte makes the rest zero.
bool zeri(const unsigned char *dati, int quanti) {
    return quanti == 0 || (dati[0] == 0 && std::memcmp(dati, dati + 1, std::size_t(quanti - 1)) == 0);
}

} // namespace

Somme Di(const unsigned char *carta, int lunghezza, off_t dove) {
    Somme somme{};
    perOgniPezzo(lunghezza, dove, [&](int k, int da, int quanti) { somme[std::size_t(k)] = crc(carta + da, quanti); });
    return somme;
}

Confronto Confronta(const unsigned char *sulDisco, const unsigned char *vecchia, const Somme &nuova, int lunghezza,
                    off_t dove) {
    bool tutteNuove = true, spiegate = true;
    perOgniPezzo(lunghezza, dove, [&](int k, int da, int quanti) {
        const unsigned char *pezzo = sulDisco + da;
        if (crc(pezzo, quanti) == nuova[std::size_t(k)])
            return;
        tutteNuove = false;
        if (vecchia ? std::memcmp(pezzo, vecchia + da, std::size_t(quanti)) != 0 : !zeri(pezzo, quanti))
            spiegate = false;
    });
    // With no piece new the answer is still Mista, provided they all match the old card.
    return tutteNuove ? Confronto::Intera : spiegate ? Confronto::Mista : Confronto::Altra;
}

} // namespace PezziScheda

#pragma once

#include "Sigillo.h"

#include <QtGlobal>

#include <array>

// What the header of a sealed card file of the second format vouches for, under a keyed
// check that nobody without the archive's key can make agree with other cards: how many
// cards the file holds, and a sum of every card's seal (a keyed hash of each card's number
// and tag, added up by XOR), so that a card put back to older bytes, brought from another
// copy or a file cut back by whole cards is told. The card being written is noted in it
// too (its number, its tag before and after), written and flushed before the card itself:
// whatever moment a crash comes at, what is on the disk is explained.
struct RiassuntoSchede {
    static constexpr int Byte = 16;
    using Somma = std::array<unsigned char, Byte>;

    quint32 schede = 0;
    Somma somma{};
    quint32 inCorso = 0; // the card being written, 0 when none
    Somma prima{}, dopo{}; // its tags before (zeros: an append) and after

    // The tag of a sealed slot: what tells one sealing of a card from any other.
    static const unsigned char *Etichetta(const unsigned char *slot) {
        return slot + Sigillo::ByteNonce + DimensioneScheda;
    }
    // A card's share of the sum.
    static Somma Parte(const Sigillo::Chiave &chiave, quint32 numero, const unsigned char *etichetta);
    static void Aggiungi(Somma &a, const Somma &b) {
        for (int i = 0; i < Byte; ++i)
            a[std::size_t(i)] ^= b[std::size_t(i)];
    }
    static bool Vuota(const Somma &s) {
        for (unsigned char c : s)
            if (c)
                return false;
        return true;
    }

    // From a header's bytes: false when its keyed check fails.
    bool leggi(const unsigned char *testa, const Sigillo::Chiave &chiave);
    // Into a header's bytes, with the keyed check and the header's CRC-32 after it.
    void scrivi(unsigned char *testa, const Sigillo::Chiave &chiave) const;

    // The card numero about to be written with tag dopo over a card of tag prima (null:
    // appended): noted, and the sum and count already of after.
    void annota(quint32 numero, const unsigned char *primaDi, const unsigned char *dopoDi, const Sigillo::Chiave &chiave);
};

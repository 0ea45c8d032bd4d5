/*
 * Keeps the running summary of a sealed card file and carries it to and from the header's bytes.
 * annota changes count and sum in memory alone; scrivi then puts them into the header under the
 * keyed check, and leggi takes them back when that check agrees. The sum is updated by XOR, with
 * no need to go over the other cards.
 */
#include "RiassuntoSchede.h"

#include "StoricoFormato.h"

#include <sodium.h>

#include <cstring>

namespace {

using Storico::Formato::Leggi32;
using Storico::Formato::Metti32;

// Where the header keeps each part; the keyed check covers everything before it.
namespace PostiRiassunto {
// Prima falls at 344 and Dopo at 360, ending at 376; the check takes 476 to 507 and the CRC starts
// at 508.
constexpr int Schede = 320, InCorso = 324, Somma = 328, Prima = Somma + RiassuntoSchede::Byte,
              Dopo = Prima + RiassuntoSchede::Byte, Controllo = 476, Crc = 508;
constexpr int ByteControllo = Crc - Controllo;
static_assert(Dopo + RiassuntoSchede::Byte <= Controllo, "the header holds the summary");
} // namespace PostiRiassunto

void controlloTesta(const unsigned char *testa, const Sigillo::Chiave &chiave, unsigned char (&c)[PostiRiassunto::ByteControllo]) {
    crypto_generichash(c, PostiRiassunto::ByteControllo, testa, PostiRiassunto::Controllo, chiave.testa(), Sigillo::ByteChiave);
}

} // namespace

RiassuntoSchede::Somma RiassuntoSchede::Parte(const Sigillo::Chiave &chiave, quint32 numero,
                                               const unsigned char *etichetta) {
    unsigned char dati[4 + Sigillo::ByteEtichetta];
    // The number is hashed with the tag, so two cards that change places change the sum.
    Metti32(dati, numero);
    std::memcpy(dati + 4, etichetta, Sigillo::ByteEtichetta);
    Somma parte{};
    crypto_shorthash_siphashx24(parte.data(), dati, sizeof dati, chiave.riassunto());
    return parte;
}

bool RiassuntoSchede::leggi(const unsigned char *testa, const Sigillo::Chiave &chiave) {
    unsigned char c[PostiRiassunto::ByteControllo];
    controlloTesta(testa, chiave, c);
    // Checked before a field is taken, so a failed read leaves the object as it was.
    if (sodium_memcmp(c, testa + PostiRiassunto::Controllo, PostiRiassunto::ByteControllo) != 0)
        return false;
    schede = Leggi32(testa + PostiRiassunto::Schede);
    inCorso = Leggi32(testa + PostiRiassunto::InCorso);
    std::memcpy(somma.data(), testa + PostiRiassunto::Somma, Byte);
    std::memcpy(prima.data(), testa + PostiRiassunto::Prima, Byte);
    std::memcpy(dopo.data(), testa + PostiRiassunto::Dopo, Byte);
    return true;
}

void RiassuntoSchede::scrivi(unsigned char *testa, const Sigillo::Chiave &chiave) const {
    Metti32(testa + PostiRiassunto::Schede, schede);
    Metti32(testa + PostiRiassunto::InCorso, inCorso);
    std::memcpy(testa + PostiRiassunto::Somma, somma.data(), Byte);
    std::memcpy(testa + PostiRiassunto::Prima, prima.data(), Byte);
    std::memcpy(testa + PostiRiassunto::Dopo, dopo.data(), Byte);
    // The order matters: the check covers the fields just written, and the CRC covers the check.
    unsigned char c[PostiRiassunto::ByteControllo];
    controlloTesta(testa, chiave, c);
    std::memcpy(testa + PostiRiassunto::Controllo, c, PostiRiassunto::ByteControllo);
    Metti32(testa + PostiRiassunto::Crc, Storico::Formato::Crc(testa, PostiRiassunto::Crc));
}

void RiassuntoSchede::annota(quint32 numero, const unsigned char *primaDi, const unsigned char *dopoDi,
                             const Sigillo::Chiave &chiave) {
    inCorso = numero;
    prima = {};
    if (primaDi) {
        std::memcpy(prima.data(), primaDi, Byte);
        // XOR undoes itself: when card B becomes C, a sum A^B goes to A^B^B^C, that is A^C. The
        // old tag passed must be the one already in the sum.
        Aggiungi(somma, Parte(chiave, numero, primaDi));
    } else {
        ++schede;
    }
    std::memcpy(dopo.data(), dopoDi, Byte);
    Aggiungi(somma, Parte(chiave, numero, dopoDi));
}

/*
 * Picks the Argon2id cost by timing one hash at the fewest passes, with as much memory as the free
 * pages allow, and scaling the passes to the target time. Calibrato keeps that result for the
 * whole run, while Accettabile and Debole judge costs read from stored data against fixed bounds,
 * without measuring.
 */
#include "CostoArgon.h"

#include <sodium.h>

#include <QElapsedTimer>

#include <algorithm>
#include <mutex>
#include <unistd.h>

namespace CostoArgon {

namespace {

constexpr qint64 MillisecondiMirati = 500;

std::size_t memoriaDisponibile() {
    const long pagine = ::sysconf(_SC_AVPHYS_PAGES), dimensione = ::sysconf(_SC_PAGESIZE);
    const quint64 libera = pagine > 0 && dimensione > 0 ? quint64(pagine) * quint64(dimensione) : 0;
    // A quarter of what is free at most, so that the login never pushes the desktop to swap.
    std::size_t memoria = MemoriaMassima;
    // With 1 GiB free it stays at 256 MiB, with 600 MiB free it halves once to 128. An unknown
    // amount counts as 0 and ends at MemoriaMinima, which is kept even when less is free.
    while (memoria > MemoriaMinima && quint64(memoria) * 4 > libera)
        memoria /= 2;
    return memoria;
}

Costo misura() {
    Costo c;
    c.memoria = memoriaDisponibile();
    if (sodium_init() < 0)
        return c;
    unsigned char chiave[32], sale[crypto_pwhash_SALTBYTES]{};
    QElapsedTimer tempo;
    tempo.start();
    if (crypto_pwhash(chiave, sizeof chiave, "misura", 6, sale, c.passaggi, c.memoria, crypto_pwhash_ALG_ARGON2ID13)
        != 0)
        return c;
    // At least 1, as the next step divides by it.
    const qint64 ms = std::max<qint64>(1, tempo.elapsed());
    sodium_memzero(chiave, sizeof chiave);
    // Rounded to the nearest pass: 3 passes in 100 ms give (1500 + 50) / 100 = 15, while 3 in 1000
    // ms give 2, raised to PassaggiMinimi.
    c.passaggi = std::clamp<quint64>(quint64((c.passaggi * MillisecondiMirati + ms / 2) / ms), PassaggiMinimi,
                                     PassaggiMassimi);
    return c;
}

} // namespace

Costo Calibrato() {
    static std::once_flag fatto;
    static Costo costo;
    std::call_once(fatto, [] { costo = misura(); });
    return costo;
}

bool Accettabile(quint64 passaggi, std::size_t memoria) {
    // The lower bounds are libsodium's, not this program's: 2 passes over 64 MiB are accepted here
    // and still Debole.
    return passaggi >= crypto_pwhash_OPSLIMIT_MIN && passaggi <= PassaggiMassimi
           && memoria >= crypto_pwhash_MEMLIMIT_MIN && memoria <= MemoriaMassima;
}

bool Debole(quint64 passaggi, std::size_t memoria) { return passaggi < PassaggiMinimi || memoria < MemoriaMinima; }

} // namespace CostoArgon

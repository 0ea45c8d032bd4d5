#pragma once

#include <QtGlobal>

#include <cstddef>

// The cost of Argon2id for what guards an encrypted archive's key: chosen on this computer
// so that trying one password costs about half a second (the login checks the password
// store and unwraps the key, one second in all), never below RFC 9106's second
// recommended option (3 passes over 64 MiB), with up to 256 MiB where the memory is free.
// Stored with each hash and wrap and read back from there, whatever it was.
namespace CostoArgon {

struct Costo {
    quint64 passaggi = 3;
    std::size_t memoria = std::size_t(64) << 20; // bytes
};

inline constexpr quint64 PassaggiMinimi = 3, PassaggiMassimi = 64;
inline constexpr std::size_t MemoriaMinima = std::size_t(64) << 20, MemoriaMassima = std::size_t(256) << 20;

// Measured once in a run, the first time it is asked for.
Costo Calibrato();
// RFC 9106's second option: for the recovery key, whose 120 random bits need no more.
inline Costo Minimo() { return {}; }
// What a stored hash or wrap may ask for: what this program could have chosen (also an
// older version's cheaper one), never the hours or gigabytes a hand-made file could ask.
bool Accettabile(quint64 passaggi, std::size_t memoria);
// Whether a stored cost is below the least the program chooses now (to strengthen it).
bool Debole(quint64 passaggi, std::size_t memoria);

} // namespace CostoArgon

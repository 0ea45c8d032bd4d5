#pragma once

#include <cstdint>

// One entry of the power cut's write log (TaglioCorrente.h), followed by the path (nome
// bytes) and the bytes the write covered as they were (vecchi bytes).
namespace TaglioCorrente {

enum Tipo : std::uint32_t { Scrittura = 1, Flush = 2 };

struct Voce {
    std::uint32_t tipo;
    std::uint32_t nome;
    std::int64_t dove, quanti, dimensione, vecchi;
};

} // namespace TaglioCorrente

// A card record of any bytes: every field reads as some text, the flag as one of three
// answers, and a text written back reads the same.
#include "Scheda.h"
#include "Windows1252.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    TScheda scheda;
    std::memset(&scheda, 0, sizeof scheda);
    std::memcpy(&scheda, dati, std::min(quanti, sizeof scheda));
    for (int c = 0; c < NumeroCampi; ++c) {
        const Campo campo = Campo(c);
        const QString testo = TestoDaCampo(scheda, campo);
        if (testo.size() > collocazione(campo).capacita)
            __builtin_trap();
        TScheda copia{};
        CampoDaTesto(copia, campo, testo);
        if (TestoDaCampo(copia, campo) != testo)
            __builtin_trap();
    }
    LeggiSegnalato(scheda);
    // Any bytes decode and encode back to themselves.
    const QByteArray byte(reinterpret_cast<const char *>(dati), int(quanti));
    if (Windows1252::codifica(Windows1252::decodifica(byte)) != byte)
        __builtin_trap();
    return 0;
}

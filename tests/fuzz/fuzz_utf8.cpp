// Bytes of any kind taken the import's short way from UTF-8 into the card's code page:
// what it accepts gives exactly the bytes of the long way (decoded, composed, encoded),
// and it declines whatever the long way would change or say something about.
#include "Windows1252.h"

#include <QString>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    if (quanti == 0)
        return 0;
    // Short texts, as fields are: the first byte says how many of the others (often very
    // few, so that many are wholly valid; up to past a field's room).
    const int n = int(std::min<std::size_t>(quanti - 1, dati[0] % 2 ? dati[0] % 24 : dati[0] % 300));
    const char *testo = reinterpret_cast<const char *>(dati + 1);
    char uscita[256];
    int scritti = 0;
    if (!Windows1252::DaUtf8(testo, n, uscita, 255, scritti))
        return 0;
    const QString decodificato = QString::fromUtf8(testo, n);
    QString rifiutati;
    if (Windows1252::filtra(decodificato, &rifiutati) != decodificato || !rifiutati.isEmpty())
        __builtin_trap(); // something the long way would have changed
    for (const QChar c : decodificato)
        if (c.unicode() < 32 || c.unicode() == 0x7F)
            __builtin_trap();
    if (Windows1252::codifica(decodificato) != QByteArray(uscita, scritti))
        __builtin_trap();
    return 0;
}

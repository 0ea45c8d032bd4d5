/*
 * Turns text into hexadecimal and back with a reversible stream: each byte is combined by
 * exclusive or with the high half of a 16-bit state, and the state then moves on from the
 * scrambled byte. Both directions start from the same constant and give avanza the same scrambled
 * byte, so decoding passes through the very states that encoding did. Nothing is kept between
 * calls.
 */
#include "Crypt.h"

#include <cstdint>

namespace {

// The scrambler's three constants; the installation's store is written with them.
constexpr std::uint16_t Seme = 0x6B1D;
constexpr std::uint16_t Moltiplicatore = 0xA3C5;
constexpr std::uint16_t Addendo = 0x3E27;

// In unsigned 32-bit arithmetic: 16-bit values would be promoted to int and overflow.
std::uint16_t avanza(std::uint16_t stato, std::uint8_t cifrato) {
    // The sum is cut to 16 bits before the product, whose greatest value, 65535 * 41925 + 15911,
    // still fits in 32 bits.
    const std::uint32_t somma = (std::uint32_t(cifrato) + stato) & 0xFFFFu;
    return std::uint16_t((somma * Moltiplicatore + Addendo) & 0xFFFFu);
}

int valoreCifra(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

} // namespace

namespace Crypt {

QString CodificaPassword(const QString &password) {
    static const char cifre[] = "0123456789ABCDEF";
    QString risultato;
    risultato.reserve(password.size() * 2);
    std::uint16_t stato = Seme;
    for (const QChar c : password) {
        const auto chiaro = std::uint8_t(c.unicode() & 0xFF);
        // With the first state 0x6B1D, "A" (0x41) becomes 0x41 ^ 0x6B = 0x2A and is written as
        // "2A".
        const auto cifrato = std::uint8_t(chiaro ^ (stato >> 8));
        risultato += QChar(cifre[cifrato >> 4]);
        risultato += QChar(cifre[cifrato & 0x0F]);
        stato = avanza(stato, cifrato);
    }
    return risultato;
}

QString DecodificaPassword(const QString &esadecimale) {
    QString risultato;
    std::uint16_t stato = Seme;
    const qsizetype coppie = esadecimale.size() / 2;
    risultato.reserve(coppie);
    for (qsizetype i = 0; i < coppie; ++i) {
        const int alta = valoreCifra(esadecimale.at(2 * i));
        const int bassa = valoreCifra(esadecimale.at(2 * i + 1));
        if (alta < 0 || bassa < 0)
            throw ErroreDecodifica("not a hexadecimal pair");
        const auto cifrato = std::uint8_t(alta * 16 + bassa);
        risultato += QChar(char16_t(cifrato ^ (stato >> 8)));
        // Advanced with the scrambled byte, not the decoded one, or every pair after the first
        // would come out wrong.
        stato = avanza(stato, cifrato);
    }
    return risultato;
}

} // namespace Crypt

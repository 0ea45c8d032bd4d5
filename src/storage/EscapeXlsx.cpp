/*
 * Decodes and protects "_xHHHH_" escapes; both directions recognise them through escapeA, so they
 * agree on what counts as one.
 */
#include "EscapeXlsx.h"

#include <QString>

#include <cctype>

namespace EscapeXlsx {

namespace {

// The code of the escape "_xHHHH_" at i, or -1.
int escapeA(const QByteArray &t, qsizetype i) {
    if (i + 7 > t.size() || t[i] != '_' || t[i + 1] != 'x' || t[i + 6] != '_')
        return -1;
    for (qsizetype k = i + 2; k < i + 6; ++k)
        if (!std::isxdigit(static_cast<unsigned char>(t[k])))
            return -1;
    return t.mid(i + 2, 4).toInt(nullptr, 16);
}

} // namespace

QByteArray Senza(const QByteArray &t) {
    if (!t.contains("_x"))
        return t;
    QByteArray uscita;
    uscita.reserve(t.size());
    for (qsizetype i = 0; i < t.size();) {
        int codice = escapeA(t, i);
        if (codice < 0) {
            uscita += t[i++];
            continue;
        }
        i += 7;
        char32_t carattere = char32_t(codice);
        if (codice >= 0xD800 && codice < 0xDC00) { // a character beyond the BMP, in two escapes
            const int basso = escapeA(t, i);
            if (basso >= 0xDC00 && basso < 0xE000) {
                // "_xD83D__xDE00_" gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. Without a low
                // half next, i stays put and what follows is read on its own.
                carattere = 0x10000 + ((char32_t(codice) - 0xD800) << 10) + (char32_t(basso) - 0xDC00);
                i += 7;
            }
        }
        uscita += QString::fromUcs4(&carattere, 1).toUtf8();
    }
    return uscita;
}

QByteArray Con(const QByteArray &t) {
    if (!t.contains("_x"))
        return t;
    QByteArray uscita;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // The text's own underscore closes the added escape: "_x0041_" becomes "_x005F_x0041_".
        // Senza turns the first seven bytes into "_" and resumes after them, so "x0041_" stays
        // plain text.
        if (escapeA(t, i) >= 0)
            uscita += "_x005F";
        uscita += t[i];
    }
    return uscita;
}

} // namespace EscapeXlsx

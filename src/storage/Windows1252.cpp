/*
 * Converts between Windows-1252 bytes and Unicode. Decoding looks each byte up in a table built at
 * compile time; encoding goes through byteDi, which gives -1 for a character without a byte.
 * Callers treat that -1 differently: DaUtf8 refuses the whole text, filtra leaves the character
 * out and can report it, codifica writes CarattereMancante. The last two compose the text first,
 * while DaUtf8 takes it as it comes and so refuses combining marks.
 */
#include "Windows1252.h"

#include <QList>

#include <array>

namespace {

// 0x80..0x9F; the undefined bytes map to the C1 control with the same number.
constexpr std::array<char16_t, 32> kAlti = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr std::array<char16_t, 256> creaTabella() {
    std::array<char16_t, 256> t{};
    for (int b = 0; b < 256; ++b)
        t[b] = (b >= 0x80 && b < 0xA0) ? kAlti[b - 0x80] : char16_t(b);
    return t;
}

constexpr std::array<char16_t, 256> kTabella = creaTabella();

} // namespace

namespace Windows1252 {

int byteDi(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return int(c);
    // U+20AC is found at index 0 and gives 0x80; U+0081 gives 0x81 through its own entry, while
    // U+0080 has none and gives -1.
    for (int i = 0; i < 32; ++i)
        if (kAlti[i] == c)
            return 0x80 + i;
    return -1;
}

// On false, uscita and scritti hold what was converted before the refusal, so only the return
// value tells whether the text is complete.
bool DaUtf8(const char *dati, int lunghezza, char *uscita, int capienza, int &scritti) {
    const auto *b = reinterpret_cast<const unsigned char *>(dati);
    scritti = 0;
    for (int i = 0; i < lunghezza;) {
        char32_t c = b[i];
        int seguiti = 0;
        char32_t minimo = 0;
        if (c >= 0xF0 && c <= 0xF4) {
            c &= 0x07, seguiti = 3, minimo = 0x10000;
        } else if (c >= 0xE0 && c <= 0xEF) {
            c &= 0x0F, seguiti = 2, minimo = 0x800;
        } else if (c >= 0xC2 && c <= 0xDF) {
            c &= 0x1F, seguiti = 1, minimo = 0x80;
        } else if (c >= 0x80) {
            return false;
        }
        // The sequence's last byte is at i + seguiti, which must lie inside the input before the
        // loop below reads it.
        if (seguiti > 0 && i + seguiti >= lunghezza)
            return false;
        for (int k = 1; k <= seguiti; ++k) {
            if ((b[i + k] & 0xC0) != 0x80)
                return false;
            // For E2 82 AC, c goes from 0x2 to 0x82 to 0x20AC, which byteDi turns into 0x80.
            c = (c << 6) | (b[i + k] & 0x3F);
        }
        i += 1 + seguiti;
        // minimo refuses overlong forms: E0 80 80 decodes to 0, below 0x800. Tabs and line breaks
        // are refused too.
        if (c < minimo || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || c < 32 || c == 0x7F)
            return false;
        const int byte = byteDi(c);
        if (byte < 0 || scritti == capienza)
            return false;
        uscita[scritti++] = char(byte);
    }
    return true;
}

QString decodifica(const char *dati, int lunghezza) {
    QString testo(lunghezza, Qt::Uninitialized);
    QChar *d = testo.data();
    for (int i = 0; i < lunghezza; ++i)
        d[i] = QChar(kTabella[static_cast<unsigned char>(dati[i])]);
    return testo;
}

void AggiungiUtf8(QByteArray &destinazione, const char *dati, int lunghezza) {
    // At most three bytes a character, written in place.
    const qsizetype prima = destinazione.size();
    destinazione.resize(prima + 3 * qsizetype(lunghezza));
    char *p = destinazione.data() + prima;
    for (int i = 0; i < lunghezza; ++i) {
        // Byte 0x80 becomes U+20AC, written as E2 82 AC; byte 0xE9 becomes C3 A9.
        const char16_t c = kTabella[static_cast<unsigned char>(dati[i])];
        if (c < 0x80) {
            *p++ = char(c);
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else {
            *p++ = char(0xE0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
        }
    }
    // p stands just past the last byte written, so this drops the unused part of the worst-case
    // room.
    destinazione.resize(p - destinazione.constData());
}

bool rappresentabile(char32_t carattere) { return byteDi(carattere) >= 0; }

QString composto(const QString &testo) {
    // Combining marks start at U+0300: a text without any is already composed.
    for (const QChar c : testo)
        if (c.unicode() >= 0x300)
            return testo.normalized(QString::NormalizationForm_C);
    return testo;
}

QString filtra(const QString &testo, QString *rifiutati) {
    const QString composta = composto(testo);
    QString accettata;
    accettata.reserve(composta.size());
    const qsizetype n = composta.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = composta.at(i);
        // A pair lies above U+FFFF, where the code page has nothing, so it is refused whole; a
        // lone surrogate fails in rappresentabile. Refused text is appended to what rifiutati
        // already holds.
        if (c.isHighSurrogate() && i + 1 < n && composta.at(i + 1).isLowSurrogate()) {
            if (rifiutati)
                *rifiutati += composta.mid(i, 2);
            ++i;
        } else if (rappresentabile(c.unicode())) {
            accettata += c;
        } else if (rifiutati) {
            *rifiutati += c;
        }
    }
    return accettata;
}

QByteArray codifica(const QString &testoDato) {
    // "A" and a combining grave accent are one "À", which the code page holds.
    const QString testo = composto(testoDato);
    QByteArray risultato;
    risultato.reserve(testo.size());
    const int n = int(testo.size());
    for (int i = 0; i < n; ++i) {
        char32_t c = testo.at(i).unicode();
        // A surrogate pair is one character: it becomes one default character.
        if (QChar::isHighSurrogate(c) && i + 1 < n && testo.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(testo.at(i), testo.at(i + 1));
            ++i;
        }
        const int b = byteDi(c);
        risultato.append(b < 0 ? CarattereMancante : char(b));
    }
    return risultato;
}

} // namespace Windows1252

// Counting in UCS-4 makes a surrogate pair one character, so it gets its code too. U+3B1 is padded
// to U+03B1; several characters are only quoted.
QString Windows1252::NomeCaratteri(const QString &rifiutati) {
    const QList<uint> caratteri = rifiutati.toUcs4();
    return caratteri.size() == 1
               ? QStringLiteral("«%1» (U+%2)")
                     .arg(rifiutati, QString::number(caratteri.front(), 16).toUpper().rightJustified(4, u'0'))
               : QStringLiteral("«%1»").arg(rifiutati);
}

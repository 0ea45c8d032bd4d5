#include "PasswordNormalizzata.h"

#include <sodium.h>

namespace {

// The first and one past the last character above 32.
std::pair<qsizetype, qsizetype> senzaBordi(const QString &testo) {
    qsizetype inizio = 0, fine = testo.size();
    while (inizio < fine && testo[inizio].unicode() <= 32)
        ++inizio;
    while (fine > inizio && testo[fine - 1].unicode() <= 32)
        --fine;
    return {inizio, fine};
}

// UTF-8 written straight into the buffer, one code point at a time; false when it does
// not fit.
bool accoda(char *dati, int capacita, int &n, char32_t c) {
    char byte[4];
    int quanti = 0;
    if (c < 0x80) {
        byte[quanti++] = char(c);
    } else if (c < 0x800) {
        byte[quanti++] = char(0xC0 | (c >> 6));
        byte[quanti++] = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        byte[quanti++] = char(0xE0 | (c >> 12));
        byte[quanti++] = char(0x80 | ((c >> 6) & 0x3F));
        byte[quanti++] = char(0x80 | (c & 0x3F));
    } else {
        byte[quanti++] = char(0xF0 | (c >> 18));
        byte[quanti++] = char(0x80 | ((c >> 12) & 0x3F));
        byte[quanti++] = char(0x80 | ((c >> 6) & 0x3F));
        byte[quanti++] = char(0x80 | (c & 0x3F));
    }
    // The whole sequence is checked before its first byte is written, so a refused character
    // leaves n and the buffer as they were, never with half a code point.
    const bool entra = n + quanti <= capacita;
    if (entra)
        for (int i = 0; i < quanti; ++i)
            dati[n++] = byte[i];
    sodium_memzero(byte, sizeof byte);
    return entra;
}

} // namespace

PasswordNormalizzata::PasswordNormalizzata(const QString &digitata) {
    QString composta = digitata.normalized(QString::NormalizationForm_C);
    riempi(composta, true);
    if (composta != digitata)
        m_comeDigitata.reset(new PasswordNormalizzata(digitata, true));
    Cancella(composta);
}

PasswordNormalizzata::PasswordNormalizzata(const QString &testo, bool maiuscole) { riempi(testo, maiuscole); }

void PasswordNormalizzata::riempi(const QString &testo, bool maiuscole) {
    const auto [inizio, fine] = senzaBordi(testo);
    for (qsizetype i = inizio; i < fine && !m_troppoLunga; ++i) {
        char32_t c = testo[i].unicode();
        if (maiuscole && c >= u'a' && c <= u'z')
            c -= 32;
        if (QChar::isHighSurrogate(c) && i + 1 < fine && testo[i + 1].isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), testo[++i].unicode());
        else if (QChar::isSurrogate(c))
            c = 0xFFFD; // as the UTF-8 encoder writes a lone half
        m_troppoLunga = !accoda(m_dati, Capacita, m_lunghezza, c);
    }
}

PasswordNormalizzata::~PasswordNormalizzata() {
    // Its length goes too; a plain store would be dropped by the compiler, as the object
    // ends. The buffer itself is wiped when its guarded memory is freed.
    sodium_memzero(&m_lunghezza, sizeof m_lunghezza);
}

bool PasswordNormalizzata::uguale(const QString &testo) const {
    const PasswordNormalizzata altra(testo, false);
    // The lengths are compared first because sodium_memcmp reads the same number of bytes from
    // both buffers.
    return !m_troppoLunga && !altra.m_troppoLunga && altra.m_lunghezza == m_lunghezza
           && sodium_memcmp(altra.m_dati, m_dati, std::size_t(m_lunghezza)) == 0;
}

void Cancella(QString &testo) {
    // On a shared string data() would make a private copy and the wipe would reach only that copy,
    // so a shared text is merely let go.
    if (!testo.isEmpty() && testo.isDetached())
        sodium_memzero(testo.data(), std::size_t(testo.size()) * sizeof(QChar));
    testo.clear();
}

void Cancella(QByteArray &byte) {
    if (!byte.isEmpty() && byte.isDetached())
        sodium_memzero(byte.data(), std::size_t(byte.size()));
    byte.clear();
}

#pragma once

#include <QByteArray>

#include <algorithm>
#include <vector>

namespace FileImportato {

// The longest value a reader keeps, in bytes: what the longest field can take (250
// characters, at most 1,000 bytes in UTF-8), so that cutting it to the field gives the
// same card; a longer value is read only to count its length. A file of one huge value
// costs no more memory than a file of short ones.
inline constexpr int ValoreMassimo = 1024;

// The columns a row keeps: a sheet may have 16,384, but no one maps cards from beyond
// the first thousand; the others are only counted (what a row of a million separators,
// or a cell repeated across a whole sheet, would otherwise cost).
inline constexpr int ColonneTenute = 1000;

// A row as read, before its values are decoded: their bytes, and where each begins and
// ends (a value repeated along the row keeps its bytes once); the values cut to
// ValoreMassimo, with their whole length; the values beyond ColonneTenute only counted.
struct RigaGrezza {
    struct Taglio {
        int valore;
        qint64 caratteri; // the whole value's length, in characters
    };
    QByteArray byte;
    std::vector<int> inizio, fine;
    qint64 linea = 0; // of delimited text: the file's line the row begins on (blank lines count)
    std::vector<Taglio> tagli;
    std::vector<int> senzaValore; // formulas whose value the file does not keep
    int oltre = 0;                // values beyond ColonneTenute

    int valori() const { return int(fine.size()); }
    // The row's whole width, the values only counted included.
    int colonne() const { return valori() + oltre; }
    // A view into byte, valid while the row is.
    QByteArray valore(int i) const {
        return QByteArray::fromRawData(byte.constData() + inizio[std::size_t(i)],
                                       fine[std::size_t(i)] - inizio[std::size_t(i)]);
    }
    // The whole length of a value that was cut, else -1.
    qint64 tagliato(int i) const {
        for (const Taglio &t : tagli)
            if (t.valore == i)
                return t.caratteri;
        return -1;
    }
    bool formulaSenzaValore(int i) const {
        return std::find(senzaValore.begin(), senzaValore.end(), i) != senzaValore.end();
    }
    void svuota() {
        linea = 0;
        byte.resize(0);
        inizio.clear();
        fine.clear();
        tagli.clear();
        senzaValore.clear();
        oltre = 0;
    }
    // Appends a value: its first bytes, and its whole length when they are not all of it.
    void aggiungi(const char *dati, qsizetype n, qint64 caratteriInTutto = -1) {
        if (valori() >= ColonneTenute) {
            ++oltre;
            return;
        }
        inizio.push_back(int(byte.size()));
        byte.append(dati, n);
        fine.push_back(int(byte.size()));
        if (caratteriInTutto >= 0)
            tagli.push_back({valori() - 1, caratteriInTutto});
    }
    // The last value again, volte more times, its bytes shared.
    void ripeti(int volte) {
        const int tenute = std::max(0, std::min(volte, ColonneTenute - valori()));
        oltre += volte - tenute;
        if (tenute == 0 || valori() == 0)
            return;
        const int ultimo = valori() - 1;
        const qint64 taglio = tagliato(ultimo);
        const bool senza = formulaSenzaValore(ultimo);
        for (int k = 0; k < tenute; ++k) {
            inizio.push_back(inizio[std::size_t(ultimo)]);
            fine.push_back(fine[std::size_t(ultimo)]);
            if (taglio >= 0)
                tagli.push_back({valori() - 1, taglio});
            if (senza)
                senzaValore.push_back(valori() - 1);
        }
    }
    // Empty values up to column colonna (from 0), not included.
    void finoA(int colonna) {
        const int vuote = std::max(0, colonna - colonne());
        const int tenute = std::max(0, std::min(vuote, ColonneTenute - valori()));
        for (int k = 0; k < tenute; ++k) {
            inizio.push_back(int(byte.size()));
            fine.push_back(int(byte.size()));
        }
        oltre += vuote - tenute;
    }
};

// Characters in bytes of UTF-8 (every byte that does not continue a character) or of a
// single-byte code page.
inline qint64 Caratteri(const char *dati, qsizetype n, bool utf8) {
    if (!utf8)
        return n;
    qint64 c = 0;
    for (qsizetype i = 0; i < n; ++i)
        c += (static_cast<unsigned char>(dati[i]) & 0xC0) != 0x80;
    return c;
}

} // namespace FileImportato

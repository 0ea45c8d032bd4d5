#pragma once

#include <QByteArray>

#include <vector>

namespace FileImportato {

// The longest value a reader keeps, in bytes: far more than the longest field takes (250
// characters, at most 1,000 bytes in UTF-8), so that cutting it to the field gives the
// same card; a longer value is read only to count its length. A file of one huge value
// costs no more memory than a file of short ones.
inline constexpr int ValoreMassimo = 4096;

// A row as read, before its values are decoded: their bytes one after another, and where
// each ends; the values cut to ValoreMassimo, with their whole length.
struct RigaGrezza {
    struct Taglio {
        int valore;
        qint64 caratteri; // the whole value's length, in characters
    };
    QByteArray byte;
    std::vector<int> fine;
    std::vector<Taglio> tagli;

    int valori() const { return int(fine.size()); }
    // A view into byte, valid while the row is.
    QByteArray valore(int i) const {
        const int inizio = i == 0 ? 0 : fine[std::size_t(i - 1)];
        return QByteArray::fromRawData(byte.constData() + inizio, fine[std::size_t(i)] - inizio);
    }
    // The whole length of a value that was cut, else -1.
    qint64 tagliato(int i) const {
        for (const Taglio &t : tagli)
            if (t.valore == i)
                return t.caratteri;
        return -1;
    }
    void svuota() {
        byte.resize(0);
        fine.clear();
        tagli.clear();
    }
    // Appends a value: its first bytes, and its whole length when they are not all of it.
    void aggiungi(const char *dati, qsizetype n, qint64 caratteriInTutto = -1) {
        byte.append(dati, n);
        fine.push_back(int(byte.size()));
        if (caratteriInTutto >= 0)
            tagli.push_back({valori() - 1, caratteriInTutto});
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

#pragma once

// A fuzz input read as changes to whole files made by the program itself, so that the
// readers get past their first checks: two bytes for where the first file is cut (when
// the first is a multiple of 4), then three bytes a change: a place over all the files
// (two bytes), and the byte to mix in there.
#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

inline void ApplicaModifiche(const std::uint8_t *dati, std::size_t quanti, std::initializer_list<QByteArray *> file) {
    QByteArray *primo = *file.begin();
    std::size_t k = 0;
    if (quanti >= 2) {
        const int taglio = (dati[0] | dati[1] << 8) % (primo->size() + 64);
        if (taglio < primo->size() && dati[0] % 4 == 0)
            primo->truncate(taglio);
        k = 2;
    }
    for (; k + 3 <= quanti; k += 3) {
        std::size_t posto = std::size_t(dati[k] | dati[k + 1] << 8) * 7;
        QByteArray *dove = *(file.begin() + posto % file.size());
        posto /= file.size();
        if (!dove->isEmpty())
            (*dove)[qsizetype(posto % std::size_t(dove->size()))] ^= char(dati[k + 2] ? dati[k + 2] : 1);
    }
}

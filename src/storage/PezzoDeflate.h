#pragma once

#include <QByteArray>

#include <cstddef>
#include <memory>

struct isal_zstream;

// A piece of one deflate stream made apart from the others, so that pieces can be made
// on every core at once: ISA-L's level 1 (on the program's files ten times zlib's speed,
// and no larger than zlib's level 2), with the 32 KiB before the piece as its dictionary
// when there are, ended by a flush to a byte boundary so that the pieces joined in order
// are one ordinary stream; the last piece ends the stream. One per thread; reused.
class PezzoDeflate {
public:
    PezzoDeflate();
    ~PezzoDeflate();
    PezzoDeflate(const PezzoDeflate &) = delete;
    PezzoDeflate &operator=(const PezzoDeflate &) = delete;

    // The piece into uscita, replacing what it held (its room is kept). False when ISA-L
    // refuses (it cannot, with a well-made stream).
    bool comprimi(const unsigned char *dati, std::size_t quanti, const unsigned char *dizionario,
                  std::size_t dimensioneDizionario, bool ultimo, QByteArray &uscita);

    // The CRC-32 of bytes, as ZIP keeps it.
    static quint32 Crc32(const unsigned char *dati, std::size_t quanti);

private:
    std::unique_ptr<isal_zstream> m_z;
    QByteArray m_livello;
};

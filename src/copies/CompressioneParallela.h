#pragma once

#include "Interno.h"

#include <functional>

namespace Copie::Interno {

// A file deflated on every core at once, as pigz does: 1 MiB blocks, each compressed with
// the 32 KiB before it as its dictionary and ended by a flush to a byte boundary, so that
// the blocks joined in order are one ordinary deflate stream (which any unzip reads). Its CRC-32 and SHA-256 are
// taken on the way. libzip then stores the stream as it is.
struct Compresso {
    qint64 byte = 0; // of the deflate stream
    quint32 crc = 0;
    QByteArray sha256;
};

// Reads "dimensione" bytes of sorgente from its start and writes the stream to
// destinazione. False with errno set (a read or write failed), or with fermato set when
// avanzamento, given the bytes read so far, answered false.
bool ComprimiInParallelo(int sorgente, qint64 dimensione, int destinazione, Compresso &esito,
                         const std::function<bool(qint64)> &avanzamento, bool &fermato);

} // namespace Copie::Interno

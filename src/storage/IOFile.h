#pragma once

#include "Scheda.h"

#include <cerrno>
#include <cstddef>
#include <sys/types.h>
#include <unistd.h>

// Whole reads and writes at a place in a file, as the card file's users need them.
namespace IOFile {

inline constexpr int SchedePerBlocco = 256; // about 1.1 MB per read or write of many cards

inline bool leggiTutto(int fd, void *dati, std::size_t quanti, off_t offset) {
    auto *p = static_cast<char *>(dati);
    while (quanti > 0) {
        const ssize_t n = ::pread(fd, p, quanti, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO; // the file ends before the card does
        if (n <= 0)
            return false;
        p += n;
        quanti -= std::size_t(n);
        offset += n;
    }
    return true;
}

inline bool scriviTutto(int fd, const void *dati, std::size_t quanti, off_t offset) {
    const auto *p = static_cast<const char *>(dati);
    while (quanti > 0) {
        const ssize_t n = ::pwrite(fd, p, quanti, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0)
            errno = EIO;
        if (n <= 0)
            return false;
        p += n;
        quanti -= std::size_t(n);
        offset += n;
    }
    return true;
}

inline off_t inizioDi(int indice) { return off_t(indice) * DimensioneScheda; }

} // namespace IOFile

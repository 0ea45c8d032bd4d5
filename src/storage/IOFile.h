#pragma once

#include "Scheda.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <cstddef>
#include <sys/file.h>
#include <sys/stat.h>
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

// A nameless file in a folder, for data on its way (a deflated stream), gone with its
// descriptor; -1 with errno set when it cannot be made.
inline int FileAnonimo(const char *cartella) {
    int fd = ::open(cartella, O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
        char modello[4096];
        if (std::snprintf(modello, sizeof modello, "%s/.varnelio-anonimo-XXXXXX", cartella) >= int(sizeof modello))
            return -1;
        fd = ::mkostemp(modello, O_CLOEXEC);
        if (fd >= 0)
            ::unlink(modello);
    }
    return fd;
}

// Another running copy may append at the same moment: from counting the cards to the
// flushed write, the card file is this copy's alone (exclusive). The index is made under
// a shared lock, so that it sees no write halfway. Readers never wait for more than one
// write.
class BloccoFile {
public:
    BloccoFile(const int &fd, int modo) : m_fd(fd) {
        while (::flock(m_fd, modo) != 0 && errno == EINTR) {
        }
    }
    // A lock already taken, let go at the end.
    struct GiaPreso {};
    BloccoFile(const int &fd, GiaPreso) : m_fd(fd) {}
    ~BloccoFile() {
        if (m_fd >= 0) // a failed scan has already closed the file, and its lock with it
            ::flock(m_fd, LOCK_UN);
    }
    BloccoFile(const BloccoFile &) = delete;
    BloccoFile &operator=(const BloccoFile &) = delete;

private:
    const int &m_fd;
};

inline off_t inizioDi(int indice) { return off_t(indice) * DimensioneScheda; }

// A file descriptor, closed when it goes (-1: none).
class Descrittore {
public:
    explicit Descrittore(int fd = -1) : m_fd(fd) {}
    ~Descrittore() { chiudi(); }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;
    void chiudi() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    void prendi(int fd) {
        chiudi();
        m_fd = fd;
    }
    int fd() const { return m_fd; }
    int lascia() {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Whether two stats are of the same file unchanged (its identity, size and time).
inline bool StessoStato(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec
           && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

} // namespace IOFile

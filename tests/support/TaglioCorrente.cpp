// Loaded under a process (LD_PRELOAD) to stand in for a power cut: every write to a file in
// the folder VARNELIO_TAGLIO_CARTELLA is first logged, with the bytes it covers as they
// were, to VARNELIO_TAGLIO_REGISTRO, and so is every flush. After the process is killed,
// SimulaTaglio (TaglioCorrente.h) takes the disk back to what a power cut may have left:
// whatever a file got after its last flush may be lost, page by page. The log is written
// before the write it tells of, so that a kill between the two leaves nothing unexplained.
#include "VoceTaglio.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

template <typename F> F originale(const char *nome) { return reinterpret_cast<F>(::dlsym(RTLD_NEXT, nome)); }

using Pwrite = ssize_t (*)(int, const void *, size_t, off_t);
using Write = ssize_t (*)(int, const void *, size_t);
using Sync = int (*)(int);

int registro() {
    static const int fd = [] {
        const char *nome = std::getenv("VARNELIO_TAGLIO_REGISTRO");
        return nome ? ::open(nome, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
    }();
    return fd;
}

// The file's path, when it lies in the folder watched.
bool osservato(int fd, char (&percorso)[4096], std::size_t &lunghezza) {
    static const char *cartella = std::getenv("VARNELIO_TAGLIO_CARTELLA");
    if (!cartella || registro() < 0 || fd == registro())
        return false;
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, percorso, sizeof percorso - 1);
    if (n <= 0)
        return false;
    percorso[n] = '\0';
    lunghezza = std::size_t(n);
    const std::size_t c = std::strlen(cartella);
    return std::strncmp(percorso, cartella, c) == 0 && percorso[c] == '/';
}

void annota(TaglioCorrente::Voce v, const char *percorso, const void *vecchi) {
    std::vector<char> b(sizeof v + v.nome + std::size_t(v.vecchi));
    std::memcpy(b.data(), &v, sizeof v);
    std::memcpy(b.data() + sizeof v, percorso, v.nome);
    if (v.vecchi > 0)
        std::memcpy(b.data() + sizeof v + v.nome, vecchi, std::size_t(v.vecchi));
    static const Write scrivi = originale<Write>("write");
    scrivi(registro(), b.data(), b.size()); // one append: whole, or cut short by the kill
}

void primaDiScrivere(int fd, std::size_t quanti, off_t dove) {
    char percorso[4096];
    std::size_t lunghezza = 0;
    const int motivo = errno;
    struct stat st {};
    if (osservato(fd, percorso, lunghezza) && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        TaglioCorrente::Voce v{};
        v.tipo = TaglioCorrente::Scrittura;
        v.nome = std::uint32_t(lunghezza);
        v.dove = dove;
        v.quanti = std::int64_t(quanti);
        v.dimensione = st.st_size;
        v.vecchi = dove < st.st_size ? std::min<std::int64_t>(std::int64_t(quanti), st.st_size - dove) : 0;
        std::vector<char> vecchi(std::size_t(v.vecchi));
        if (v.vecchi > 0 && ::pread(fd, vecchi.data(), vecchi.size(), dove) != ssize_t(v.vecchi))
            v.vecchi = 0;
        annota(v, percorso, vecchi.data());
    }
    errno = motivo;
}

void dopoIlFlush(int fd) {
    char percorso[4096];
    std::size_t lunghezza = 0;
    const int motivo = errno;
    if (osservato(fd, percorso, lunghezza)) {
        TaglioCorrente::Voce v{};
        v.tipo = TaglioCorrente::Flush;
        v.nome = std::uint32_t(lunghezza);
        annota(v, percorso, nullptr);
    }
    errno = motivo;
}

} // namespace

extern "C" {

ssize_t pwrite(int fd, const void *dati, size_t quanti, off_t dove) {
    static const Pwrite vero = originale<Pwrite>("pwrite");
    primaDiScrivere(fd, quanti, dove);
    return vero(fd, dati, quanti, dove);
}

ssize_t pwrite64(int fd, const void *dati, size_t quanti, off_t dove) {
    static const Pwrite vero = originale<Pwrite>("pwrite64");
    primaDiScrivere(fd, quanti, dove);
    return vero(fd, dati, quanti, dove);
}

ssize_t write(int fd, const void *dati, size_t quanti) {
    static const Write vero = originale<Write>("write");
    const off_t dove = ::lseek(fd, 0, SEEK_CUR);
    if (dove >= 0 && (::fcntl(fd, F_GETFL) & O_APPEND) == 0)
        primaDiScrivere(fd, quanti, dove);
    return vero(fd, dati, quanti);
}

int fsync(int fd) {
    static const Sync vero = originale<Sync>("fsync");
    const int r = vero(fd);
    if (r == 0)
        dopoIlFlush(fd);
    return r;
}

int fdatasync(int fd) {
    static const Sync vero = originale<Sync>("fdatasync");
    const int r = vero(fd);
    if (r == 0)
        dopoIlFlush(fd);
    return r;
}

} // extern "C"

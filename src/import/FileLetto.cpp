#include "FileLetto.h"

#include <QFile>

#include <zlib.h>

#include <algorithm>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileImportato {

FileLetto::~FileLetto() {
    if (m_fd >= 0)
        ::close(m_fd);
}

Problema FileLetto::apri(const QString &percorso) {
    // Without waiting: a pipe would block the open itself until a writer comes.
    m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return errno == EISDIR ? Problema::Cartella : Problema::Illeggibile;
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        return Problema::Illeggibile;
    if (S_ISDIR(st.st_mode))
        return Problema::Cartella;
    if (!S_ISREG(st.st_mode))
        return Problema::NonRegolare;
    ::fcntl(m_fd, F_SETFL, ::fcntl(m_fd, F_GETFL) & ~O_NONBLOCK);
    m_dimensione = st.st_size;
    m_modifica = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    m_somma = quint32(::crc32(0, nullptr, 0));
    return Problema::Nessuno;
}

bool FileLetto::leggi(QByteArray &blocco, qint64 massimo) {
    // Up to the size seen at opening: a file that grows meanwhile is read as it was then
    // (the write, which finds it changed, refuses it).
    blocco.resize(qsizetype(std::max<qint64>(0, std::min(massimo, m_dimensione - m_letti))));
    qsizetype n = 0;
    while (n < blocco.size()) {
        const ssize_t letti = ::read(m_fd, blocco.data() + n, std::size_t(blocco.size() - n));
        if (letti < 0 && errno == EINTR)
            continue;
        if (letti < 0) {
            blocco.clear();
            return false;
        }
        if (letti == 0)
            break;
        n += letti;
    }
    blocco.resize(n);
    m_letti += n;
    m_somma = quint32(::crc32(m_somma, reinterpret_cast<const Bytef *>(blocco.constData()), uInt(n)));
    return true;
}

Impronta ImprontaDi(const QString &percorso) {
    FileLetto file;
    if (file.apri(percorso) != Problema::Nessuno)
        return {};
    QByteArray blocco;
    do {
        if (!file.leggi(blocco, 1 << 20))
            return {};
    } while (!blocco.isEmpty());
    return file.impronta();
}

} // namespace FileImportato

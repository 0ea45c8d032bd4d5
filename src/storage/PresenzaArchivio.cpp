/*
 * Marks a folder as in use through a read lock on its first byte, and finds other holders by
 * asking whether a write lock there would conflict. Both functions share, under one mutex, the map
 * of folders already announced.
 */
#include "PresenzaArchivio.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace PresenzaArchivio {

namespace {

std::mutex guardia;
// The descriptors stay open on purpose: closing one would release its lock.
std::map<QString, int> annunci;

QString chiave(const QString &cartella) { return QDir::cleanPath(QDir(cartella).absolutePath()); }

int apri(const QString &cartella) {
    return ::open(QFile::encodeName(cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct flock zona(short tipo) {
    // Zeroed because open-file-description locks require l_pid to be 0.
    struct flock l {};
    l.l_type = tipo;
    l.l_whence = SEEK_SET;
    l.l_start = 0;
    l.l_len = 1;
    return l;
}

} // namespace

void Annuncia(const QString &cartella) {
    std::lock_guard<std::mutex> g(guardia);
    const QString c = chiave(cartella);
    if (annunci.count(c))
        return;
    const int fd = apri(c);
    if (fd < 0)
        return;
    struct flock l = zona(F_RDLCK);
    ::fcntl(fd, F_OFD_SETLK, &l);
    annunci[c] = fd;
}

bool AltreCopie(const QString &cartella) {
    std::lock_guard<std::mutex> g(guardia);
    const QString c = chiave(cartella);
    const auto nostro = annunci.find(c);
    // Asked through our own description, our own announcement is no conflict.
    const int fd = nostro != annunci.end() ? nostro->second : apri(c);
    if (fd < 0)
        return false;
    struct flock l = zona(F_WRLCK);
    // F_OFD_GETLK takes no lock: it sets l_type to F_UNLCK when nothing conflicts, else describes
    // a lock in the way.
    const bool altre = ::fcntl(fd, F_OFD_GETLK, &l) == 0 && l.l_type != F_UNLCK;
    if (nostro == annunci.end())
        ::close(fd);
    return altre;
}

} // namespace PresenzaArchivio

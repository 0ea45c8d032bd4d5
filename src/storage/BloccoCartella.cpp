/*
 * Keeps one flock per folder for the whole process, counted in a map under a mutex: the first
 * object opens and locks the folder, the last one to go closes it.
 */
#include "BloccoCartella.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

struct Tenuto {
    int fd = -1;
    int volte = 0;
};

std::mutex &guardia() {
    static std::mutex m;
    return m;
}

std::map<QString, Tenuto> &tenuti() {
    static std::map<QString, Tenuto> t;
    return t;
}

} // namespace

BloccoCartella::BloccoCartella(const QString &cartella) : m_cartella(QDir::cleanPath(QDir(cartella).absolutePath())) {
    std::lock_guard<std::mutex> g(guardia());
    Tenuto &t = tenuti()[m_cartella];
    // A flock belongs to the open handle, so a second handle opened by this same process would
    // block on the first; later objects only raise the count.
    if (t.volte++ > 0)
        return;
    // A folder that cannot be opened cannot be written either: the write says so.
    t.fd = ::open(QFile::encodeName(m_cartella).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (t.fd >= 0)
        while (::flock(t.fd, LOCK_EX) != 0 && errno == EINTR) {
        }
}

BloccoCartella::~BloccoCartella() {
    std::lock_guard<std::mutex> g(guardia());
    auto it = tenuti().find(m_cartella);
    if (--it->second.volte > 0)
        return;
    if (it->second.fd >= 0)
        ::close(it->second.fd); // releases the lock
    tenuti().erase(it);
}

#include "ImportazioneInterrotta.h"

#include "FileAtomico.h"
#include "IOFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImportazioneInterrotta {

namespace {

constexpr char Intestazione[] = "VARNELIO IMPORTAZIONE 1\n";

struct Registro {
    quint64 dispositivo = 0, inode = 0;
    qint64 dimensione = -1;
    QByteArray frammento;
};

std::function<void()> &avviso() {
    static std::function<void()> a;
    return a;
}

std::mutex &guardiaAvviso() {
    static std::mutex m;
    return m;
}

QByteArray nome(const QString &percorso) { return QFile::encodeName(percorso); }

// The record as Registra writes it; anything else is not one of ours.
bool leggi(const QString &archivio, Registro &r) {
    QFile file(Percorso(archivio));
    if (!file.open(QIODevice::ReadOnly) || file.size() > 64 * 1024)
        return false;
    const QByteArray dati = file.readAll();
    if (!dati.startsWith(Intestazione))
        return false;
    const qsizetype fineTesta = dati.indexOf("\n\n");
    if (fineTesta < 0)
        return false;
    qint64 frammento = -1;
    const QList<QByteArray> righe = dati.mid(qsizetype(sizeof Intestazione) - 1, fineTesta - qsizetype(sizeof Intestazione) + 1)
                                        .split('\n');
    for (const QByteArray &riga : righe) {
        const qsizetype uguale = riga.indexOf('=');
        if (uguale < 0)
            continue;
        const QByteArray chiave = riga.left(uguale);
        bool ok = false;
        const qint64 valore = riga.mid(uguale + 1).toLongLong(&ok);
        if (!ok || valore < 0)
            return false;
        if (chiave == "dispositivo")
            r.dispositivo = quint64(valore);
        else if (chiave == "inode")
            r.inode = quint64(valore);
        else if (chiave == "dimensione")
            r.dimensione = valore;
        else if (chiave == "frammento")
            frammento = valore;
    }
    r.frammento = dati.mid(fineTesta + 2);
    return r.dimensione >= 0 && frammento == r.frammento.size() && frammento < 4442 && frammento <= r.dimensione;
}

bool riparaSottoBlocco(const QString &archivio, int fd) {
    Registro r;
    if (!Presente(archivio))
        return false;
    if (!leggi(archivio, r)) {
        Rimuovi(archivio); // whole or absent when it is ours: this one is not
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // A card file replaced since (a restored copy) or grown shorter is not the one the
    // import wrote to: it stays as it is.
    if (quint64(st.st_dev) != r.dispositivo || quint64(st.st_ino) != r.inode || st.st_size < r.dimensione) {
        Rimuovi(archivio);
        return false;
    }
    const off_t interi = off_t(r.dimensione - r.frammento.size());
    if (::ftruncate(fd, interi) != 0 || !IOFile::scriviTutto(fd, r.frammento.constData(), std::size_t(r.frammento.size()), interi) || ::fdatasync(fd) != 0)
        return false; // the record stays: the next opening tries again
    Rimuovi(archivio);
    std::lock_guard<std::mutex> g(guardiaAvviso());
    if (avviso())
        avviso()();
    return true;
}

} // namespace

QString Percorso(const QString &archivio) { return archivio + QStringLiteral(".importazione"); }

bool Registra(const QString &archivio, int fd, off_t dimensione, const QByteArray &frammento) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    const QByteArray dati = QByteArray(Intestazione) + "dispositivo=" + QByteArray::number(quint64(st.st_dev))
                            + "\ninode=" + QByteArray::number(quint64(st.st_ino))
                            + "\ndimensione=" + QByteArray::number(qint64(dimensione))
                            + "\nframmento=" + QByteArray::number(frammento.size()) + "\n\n" + frammento;
    QString errore;
    if (!SostituisciFile(Percorso(archivio), dati, &errore)) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}

bool Rimuovi(const QString &archivio) {
    const QByteArray percorso = nome(Percorso(archivio));
    if (::unlink(percorso.constData()) != 0 && errno != ENOENT)
        return false;
    // The removal must outlive a power cut as the cards do: a record coming back would
    // take away cards already reported as imported.
    const QByteArray cartella = nome(QFileInfo(Percorso(archivio)).absolutePath());
    const int fd = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool fatto = ::fsync(fd) == 0 || errno == EINVAL; // a file system that cannot
    const int motivo = errno;
    ::close(fd);
    errno = motivo;
    return fatto;
}

bool Presente(const QString &archivio) {
    struct stat st {};
    return ::lstat(nome(Percorso(archivio)).constData(), &st) == 0;
}

bool Ripara(const QString &archivio, int fd) {
    if (!Presente(archivio))
        return false;
    // Held by a running copy: its import is still going on.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return false;
    const bool fatto = riparaSottoBlocco(archivio, fd);
    ::flock(fd, LOCK_UN);
    return fatto;
}

bool RiparaSottoBlocco(const QString &archivio, int fd) { return riparaSottoBlocco(archivio, fd); }

bool Ripara(const QString &archivio) {
    if (!Presente(archivio))
        return false;
    const int fd = ::open(nome(archivio).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool fatto = Ripara(archivio, fd);
    ::close(fd);
    return fatto;
}

void AvvisaCon(std::function<void()> a) {
    std::lock_guard<std::mutex> g(guardiaAvviso());
    avviso() = std::move(a);
}

} // namespace ImportazioneInterrotta

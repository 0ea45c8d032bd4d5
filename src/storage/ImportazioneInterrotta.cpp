#include "ImportazioneInterrotta.h"

#include "FileAtomico.h"
#include "IOFile.h"
#include "IndiceSchede.h"

#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace ImportazioneInterrotta {

namespace {

constexpr char IntestazionePrima[] = "VARNELIO IMPORTAZIONE 1\n";
constexpr char Intestazione[] = "VARNELIO IMPORTAZIONE 2\n";
constexpr qint64 RegistroMassimo = 64 * 1024;

struct Registro {
    quint64 dispositivo = 0, inode = 0;
    qint64 dimensione = -1;
    qint64 somma = -1; // CRC-32 of the last whole card before the import; -1 in a first-format record
    QByteArray frammento;
};

std::function<void(Esito)> &avviso() {
    static std::function<void(Esito)> a;
    return a;
}

std::mutex &guardiaAvviso() {
    static std::mutex m;
    return m;
}

void avvisa(Esito esito) {
    std::lock_guard<std::mutex> g(guardiaAvviso());
    if (avviso())
        avviso()(esito);
}

QByteArray nome(const QString &percorso) { return QFile::encodeName(percorso); }

// The record's bytes: only a regular file (no link, no pipe that would hang, no device
// that never ends) of a record's size.
bool leggiFile(const QString &archivio, QByteArray &dati) {
    const int fd = ::open(nome(Percorso(archivio)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regolare = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= RegistroMassimo;
    dati.resize(regolare ? qsizetype(st.st_size) : 0);
    const bool letto = regolare && IOFile::leggiTutto(fd, dati.data(), std::size_t(dati.size()), 0);
    ::close(fd);
    return letto;
}

// The record as Registra writes it (or as the first format did); anything else is not one
// of ours.
bool leggi(const QString &archivio, Registro &r) {
    QByteArray dati;
    if (!leggiFile(archivio, dati))
        return false;
    const bool prima = dati.startsWith(IntestazionePrima);
    if (!prima && !dati.startsWith(Intestazione))
        return false;
    const qsizetype fineTesta = dati.indexOf("\n\n");
    if (fineTesta < 0)
        return false;
    qint64 frammento = -1;
    const qsizetype inizio = qsizetype(sizeof Intestazione) - 1;
    for (const QByteArray &riga : dati.mid(inizio, fineTesta - inizio + 1).split('\n')) {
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
        else if (chiave == "somma")
            r.somma = valore;
    }
    r.frammento = dati.mid(fineTesta + 2);
    return r.dimensione >= 0 && frammento == r.frammento.size() && frammento < DimensioneScheda
           && frammento <= r.dimensione && (prima || r.somma >= 0);
}

// The CRC-32 of the last whole card before a place in the card file (0 when there is none).
bool sommaPrima(int fd, off_t interi, qint64 &somma) {
    const off_t da = interi >= DimensioneScheda ? interi - DimensioneScheda : 0;
    QByteArray scheda(qsizetype(interi - da), '\0');
    if (!scheda.isEmpty() && !IOFile::leggiTutto(fd, scheda.data(), std::size_t(scheda.size()), da))
        return false;
    somma = qint64(::crc32(0, reinterpret_cast<const Bytef *>(scheda.constData()), uInt(scheda.size())));
    return true;
}

} // namespace

QString Percorso(const QString &archivio) { return archivio + QStringLiteral(".importazione"); }

bool Registra(const QString &archivio, int fd, off_t dimensione, const QByteArray &frammento) {
    struct stat st {};
    qint64 somma = 0;
    if (::fstat(fd, &st) != 0 || !sommaPrima(fd, dimensione - frammento.size(), somma))
        return false;
    const QByteArray dati = QByteArray(Intestazione) + "dispositivo=" + QByteArray::number(quint64(st.st_dev))
                            + "\ninode=" + QByteArray::number(quint64(st.st_ino))
                            + "\ndimensione=" + QByteArray::number(qint64(dimensione))
                            + "\nsomma=" + QByteArray::number(somma)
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

bool RiparaSottoBlocco(const QString &archivio, int fd) {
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
    // A card file put in place since (a restored copy) is not the one the import wrote to:
    // it stays as it is, and so does one that no longer holds the cards it held then.
    if (quint64(st.st_dev) != r.dispositivo || quint64(st.st_ino) != r.inode) {
        Rimuovi(archivio);
        return false;
    }
    const off_t interi = off_t(r.dimensione - r.frammento.size());
    qint64 somma = -1;
    if (r.somma >= 0 && st.st_size >= interi && !sommaPrima(fd, interi, somma))
        return false; // the record stays: the next writer or opening tries again
    // An undo cut short may have cut the file back and not yet put the fragment back: the
    // cards before it are what counts.
    const bool stesseSchede = st.st_size >= interi && (r.somma < 0 ? st.st_size >= r.dimensione : somma == r.somma);
    if (!stesseSchede) {
        Rimuovi(archivio);
        avvisa(Esito::Ignorata);
        return false;
    }
    if (::ftruncate(fd, interi) != 0
        || !IOFile::scriviTutto(fd, r.frammento.constData(), std::size_t(r.frammento.size()), interi)
        || ::fdatasync(fd) != 0)
        return false; // the record stays: the next writer or opening tries again
    Rimuovi(archivio);
    RegistroIndice::Dimentica();
    avvisa(Esito::Annullata);
    return true;
}

void AvvisaCon(std::function<void(Esito)> a) {
    std::lock_guard<std::mutex> g(guardiaAvviso());
    avviso() = std::move(a);
}

} // namespace ImportazioneInterrotta

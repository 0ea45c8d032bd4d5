#include "Storico.h"

#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "IOFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Storico {

namespace {

constexpr char Firma[4] = {'V', 'S', 'T', 'O'};
constexpr int InizioScheda = 16, InizioSomma = InizioScheda + DimensioneScheda;

void metti32(unsigned char *p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
quint32 leggi32(const unsigned char *p) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(p[i]) << (8 * i);
    return v;
}
quint32 somma(const unsigned char *voce) { return quint32(::crc32(0, voce, InizioSomma)); }

// The card an entry belongs to, from its first bytes; 0 for what is not an entry.
int numeroDi(const unsigned char *voce) {
    return std::memcmp(voce, Firma, 4) == 0 ? int(leggi32(voce + 4) & 0x7FFFFFFF) : 0;
}

// Which entry belongs to which card, for the history file last read by this program.
struct Indice {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t letto = 0;        // whole entries indexed, in bytes
    unsigned char coda[4]{}; // the last indexed entry's CRC, as it was read
    std::vector<quint32> numeri;
};

std::mutex &guardia() {
    static std::mutex m;
    return m;
}
Indice &indice() {
    static Indice i;
    return i;
}

class Descrittore {
public:
    explicit Descrittore(int fd) : m_fd(fd) {}
    ~Descrittore() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descrittore(const Descrittore &) = delete;
    Descrittore &operator=(const Descrittore &) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

// Brings the index up to the file as it is: the new entries of a file that only grew, all
// of them for another file.
bool aggiorna(Indice &i, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // Only a file that grew keeps its index: the same file (a deleted file's number may be
    // given to a new one, so its last indexed entry must still be the one read) and no
    // shorter than what was read.
    unsigned char coda[4]{};
    const bool stesso = st.st_dev == i.dispositivo && st.st_ino == i.inode && st.st_size >= i.letto
                        && (i.letto == 0
                            || (IOFile::leggiTutto(fd, coda, sizeof coda, i.letto - 4)
                                && std::memcmp(coda, i.coda, sizeof coda) == 0));
    if (!stesso)
        i = Indice{st.st_dev, st.st_ino, 0, {}, {}};
    const off_t fine = st.st_size / DimensioneVoce * DimensioneVoce;
    constexpr int VociPerBlocco = 256;
    std::vector<unsigned char> blocco(std::size_t(VociPerBlocco) * DimensioneVoce);
    for (off_t da = i.letto; da < fine;) {
        const int voci = int(std::min<off_t>(VociPerBlocco, (fine - da) / DimensioneVoce));
        if (!IOFile::leggiTutto(fd, blocco.data(), std::size_t(voci) * DimensioneVoce, da))
            return false;
        for (int v = 0; v < voci; ++v)
            i.numeri.push_back(quint32(numeroDi(blocco.data() + std::size_t(v) * DimensioneVoce)));
        da += off_t(voci) * DimensioneVoce;
        i.letto = da;
        std::memcpy(i.coda, blocco.data() + std::size_t(voci) * DimensioneVoce - 4, sizeof i.coda);
    }
    return true;
}

} // namespace

QString Percorso(const QString &archivio) {
    return QFileInfo(archivio).dir().filePath(QString::fromLatin1(NomiFile::Storico));
}

bool Accoda(const QString &archivio, int numero, const TScheda &scheda, qint64 msDal1970) {
    const QByteArray nome = QFile::encodeName(Percorso(archivio));
    bool nuovo = false;
    int fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        nuovo = fd >= 0;
    }
    if (fd < 0)
        return false;
    const Descrittore chiudi(fd);
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // A tail cut by a crash or a full disk goes first: entries stay whole and in place.
    const off_t interi = st.st_size / DimensioneVoce * DimensioneVoce;
    if (st.st_size != interi && ::ftruncate(fd, interi) != 0)
        return false;
    unsigned char voce[DimensioneVoce];
    std::memcpy(voce, Firma, 4);
    metti32(voce + 4, quint32(numero));
    metti32(voce + 8, quint32(quint64(msDal1970)));
    metti32(voce + 12, quint32(quint64(msDal1970) >> 32));
    std::memcpy(voce + InizioScheda, &scheda, DimensioneScheda);
    metti32(voce + InizioSomma, somma(voce));
    if (!IOFile::scriviTutto(fd, voce, sizeof voce, interi) || ::fdatasync(fd) != 0) {
        const int motivo = errno;
        if (::ftruncate(fd, interi) == 0)
            ::fdatasync(fd);
        errno = motivo;
        return false;
    }
    if (nuovo)
        SincronizzaCartella(Percorso(archivio));
    return true;
}

std::vector<Versione> DellaScheda(const QString &archivio, int numero) {
    std::vector<Versione> versioni;
    const Descrittore file(::open(QFile::encodeName(Percorso(archivio)).constData(), O_RDONLY | O_CLOEXEC));
    std::lock_guard<std::mutex> g(guardia());
    Indice &i = indice();
    if (file.fd() < 0 || !aggiorna(i, file.fd())) {
        i = Indice{};
        return versioni;
    }
    unsigned char voce[DimensioneVoce];
    for (std::size_t k = i.numeri.size(); k-- > 0;) {
        if (i.numeri[k] != quint32(numero))
            continue;
        if (!IOFile::leggiTutto(file.fd(), voce, sizeof voce, off_t(k) * DimensioneVoce)
            || numeroDi(voce) != numero || leggi32(voce + InizioSomma) != somma(voce))
            continue; // a damaged entry is no version
        Versione v;
        const qint64 ms = qint64(quint64(leggi32(voce + 8)) | (quint64(leggi32(voce + 12)) << 32));
        v.quando = QDateTime::fromMSecsSinceEpoch(ms);
        std::memcpy(&v.scheda, voce + InizioScheda, DimensioneScheda);
        versioni.push_back(v);
    }
    return versioni;
}

Misura Dimensione(const QString &archivio) {
    struct stat st {};
    if (::stat(QFile::encodeName(Percorso(archivio)).constData(), &st) != 0)
        return {};
    return {st.st_size / DimensioneVoce, st.st_size};
}

bool Svuota(const QString &archivio) {
    // Under the card file's exclusive lock, as every append is made.
    const Descrittore carte(::open(QFile::encodeName(archivio).constData(), O_RDONLY | O_CLOEXEC));
    if (carte.fd() >= 0)
        while (::flock(carte.fd(), LOCK_EX) != 0 && errno == EINTR) {
        }
    if (::unlink(QFile::encodeName(Percorso(archivio)).constData()) != 0 && errno != ENOENT)
        return false;
    SincronizzaCartella(Percorso(archivio));
    return true;
}

struct stat Stato(const QString &archivio) {
    struct stat st {};
    if (::stat(QFile::encodeName(Percorso(archivio)).constData(), &st) != 0)
        st = {};
    return st;
}

} // namespace Storico

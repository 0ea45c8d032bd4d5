#include "FileAtomico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr qint64 DimensioneBuffer = 1 << 20;

QByteArray nomeDi(const QString &percorso) { return QFile::encodeName(percorso); }

// Six letters and digits, as mkstemp would add them (Temporaneo recognises exactly these).
QByteArray nomeCasuale() {
    static const char Alfabeto[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray nome(6, 'x');
    for (char &c : nome)
        c = Alfabeto[QRandomGenerator::system()->bounded(int(sizeof Alfabeto - 1))];
    return nome;
}

// The temporary file's name begins with the target's, cut so that the whole stays within
// the 255 bytes a file name may have.
QString prefissoTemporaneo(const QFileInfo &destinazione) {
    QString nome = destinazione.fileName();
    while (QFile::encodeName(nome).size() > 200)
        nome.chop(1);
    return nome + QLatin1String(FileAtomico::SuffissoTemporaneo);
}

// A large file that is replaced gives its space back when the last handle on it closes,
// which takes a tenth of a second a hundred megabytes. Held open here, it is let go in a
// thread of its own once the new file is in place, so that nobody waits for it.
class VecchioFile {
public:
    explicit VecchioFile(const QByteArray &percorso) {
        struct stat st {};
        if (::lstat(percorso.constData(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= (qint64(64) << 20))
            m_fd = ::open(percorso.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    }
    ~VecchioFile() {
        if (m_fd >= 0)
            std::thread([fd = m_fd] { ::close(fd); }).detach();
    }
    VecchioFile(const VecchioFile &) = delete;
    VecchioFile &operator=(const VecchioFile &) = delete;

private:
    int m_fd = -1;
};

} // namespace

FileAtomico::FileAtomico(QString percorso) : m_percorso(std::move(percorso)) {}

FileAtomico::~FileAtomico() { annulla(); }

bool FileAtomico::fallisci(int codice) {
    m_errore = QString::fromLocal8Bit(std::strerror(codice));
    annulla();
    return false;
}

bool FileAtomico::Temporaneo(const QString &nome, const QString &destinazione) {
    // Exactly what apri makes: the prefix, then the six letters and digits mkstemp adds.
    const QString prefisso = prefissoTemporaneo(QFileInfo(destinazione));
    if (nome.size() != prefisso.size() + 6 || !nome.startsWith(prefisso))
        return false;
    for (qsizetype i = prefisso.size(); i < nome.size(); ++i) {
        const char16_t c = nome[i].unicode();
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')))
            return false;
    }
    return true;
}

void FileAtomico::rimuoviAvanzi() const {
    // A leftover is removed only when no running writer holds its lock, and only when it
    // has exactly the form of a name this writer makes: a file of the user's that merely
    // begins the same way stays.
    const QFileInfo info(m_percorso);
    const QString prefisso = prefissoTemporaneo(info);
    const QDir cartella = info.absoluteDir();
    for (const QString &nome : cartella.entryList({prefisso + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        if (!Temporaneo(nome, m_percorso))
            continue;
        const QByteArray percorso = nomeDi(cartella.filePath(nome));
        const int fd = ::open(percorso.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(percorso.constData());
        ::close(fd);
    }
}

bool FileAtomico::apri() {
    annulla();
    m_errore.clear();
    const QByteArray destinazione = nomeDi(m_percorso);
    struct stat vecchio {};
    const bool esiste = ::stat(destinazione.constData(), &vecchio) == 0;
    // Renaming would replace a file the user may not write; the system refuses that write.
    if (esiste && ::faccessat(AT_FDCWD, destinazione.constData(), W_OK, AT_EACCESS) != 0)
        return fallisci(errno);
    rimuoviAvanzi();

    const QFileInfo info(m_percorso);
    // A new file gets the usual permissions from the system (the process's umask applied
    // to 0666, never read by changing it); a replaced one keeps the old file's.
    const mode_t modo = m_riservato ? 0600 : esiste ? (vecchio.st_mode & 07777) : 0666;
    // The lock marks the file as in use for the clean-up of another copy. Between making
    // the file and locking it, that clean-up may still have taken it: then it is made anew.
    for (int tentativo = 0; m_fd < 0; ++tentativo) {
        QByteArray nome = nomeDi(info.absoluteDir().filePath(prefissoTemporaneo(info))) + nomeCasuale();
        const int fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, modo);
        if (fd < 0) {
            if (errno == EEXIST && tentativo < 100)
                continue;
            return fallisci(errno);
        }
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat aperto {
        }, nominato{};
        if (::fstat(fd, &aperto) == 0 && ::stat(nome.constData(), &nominato) == 0 && aperto.st_ino == nominato.st_ino
            && aperto.st_dev == nominato.st_dev) {
            m_fd = fd;
            m_temporaneo = nome;
        } else {
            ::close(fd);
            if (tentativo == 10)
                return fallisci(EBUSY);
        }
    }
    m_scritti = m_avviati = 0;
    // The umask may have taken bits the old file had.
    if ((esiste || m_riservato) && ::fchmod(m_fd, modo) != 0)
        return fallisci(errno);
    m_buffer.reserve(int(DimensioneBuffer));
    return true;
}

bool FileAtomico::scriviTutto(const char *p, qint64 resta) {
    while (resta > 0) {
        const ssize_t n = ::write(m_fd, p, std::size_t(resta));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fallisci(n == 0 ? EIO : errno);
        p += n;
        resta -= n;
        m_scritti += n;
    }
    // A large file starts going to the disk while the rest is written, so that the flush
    // at the end has little left to wait for.
    if (m_scritti - m_avviati >= DimensioneBuffer) {
        ::sync_file_range(m_fd, m_avviati, m_scritti - m_avviati, SYNC_FILE_RANGE_WRITE);
        m_avviati = m_scritti;
    }
    return true;
}

bool FileAtomico::svuota() {
    if (!scriviTutto(m_buffer.constData(), m_buffer.size()))
        return false;
    m_buffer.clear();
    return true;
}

bool FileAtomico::scrivi(const char *dati, qint64 quanti) {
    if (m_fd < 0)
        return fallisci(EBADF);
    // Large pieces go straight to the file; small ones gather first.
    if (quanti >= DimensioneBuffer)
        return svuota() && scriviTutto(dati, quanti);
    while (quanti > 0) {
        const qint64 parte = std::min(quanti, DimensioneBuffer - m_buffer.size());
        m_buffer.append(dati, parte);
        dati += parte;
        quanti -= parte;
        if (m_buffer.size() >= DimensioneBuffer && !svuota())
            return false;
    }
    return true;
}

bool FileAtomico::conferma() {
    if (m_fd < 0)
        return fallisci(EBADF);
    if (!svuota())
        return false;
    if (::fsync(m_fd) != 0)
        return fallisci(errno);
    const VecchioFile vecchio(nomeDi(m_percorso));
    // Still open, and so still locked, until it has its final name: the clean-up of
    // another copy never takes it for a leftover.
    if (::rename(m_temporaneo.constData(), nomeDi(m_percorso).constData()) != 0)
        return fallisci(errno);
    m_temporaneo.clear();
    ::close(m_fd); // what it holds is on the disk already
    m_fd = -1;
    SincronizzaCartella(m_percorso);
    return true;
}

void FileAtomico::annulla() {
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temporaneo.isEmpty()) {
        ::unlink(m_temporaneo.constData());
        m_temporaneo.clear();
    }
    m_buffer.clear();
}

bool SostituisciFile(const QString &percorso, const QByteArray &dati, QString *errore) {
    FileAtomico file(percorso);
    const bool fatto = file.apri() && file.scrivi(dati) && file.conferma();
    if (!fatto && errore)
        *errore = file.errore();
    return fatto;
}

bool CopiaFile(const QString &sorgente, const QString &destinazione, QString *errore) {
    const QString vero = QFileInfo(sorgente).canonicalFilePath();
    if (!vero.isEmpty() && vero == QFileInfo(destinazione).canonicalFilePath())
        return true; // already in place
    QFile da(sorgente);
    if (!da.open(QIODevice::ReadOnly)) {
        if (errore)
            *errore = da.errorString();
        return false;
    }
    FileAtomico a(destinazione);
    bool fatto = a.apri();
    QByteArray blocco;
    while (fatto && !da.atEnd()) {
        blocco = da.read(1 << 20);
        fatto = da.error() == QFileDevice::NoError && a.scrivi(blocco);
    }
    fatto = fatto && da.error() == QFileDevice::NoError && a.conferma();
    if (!fatto && errore)
        *errore = a.errore().isEmpty() ? da.errorString() : a.errore();
    return fatto;
}

void SincronizzaCartella(const QString &percorsoFile) {
    const QByteArray cartella = nomeDi(QFileInfo(percorsoFile).absolutePath());
    const int fd = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // some file systems cannot; the file itself is already safe
    ::close(fd);
}

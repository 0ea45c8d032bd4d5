/*
 * Decides which files of an archive folder go into a copy and which names may come back out of
 * one, and holds the system-call helpers the copy code shares. One list of top-level names drives
 * both the listing and the name check, so a name added there reaches both. The helpers report
 * failure through errno, which callers must read before another call changes it. The fingerprint
 * at the end walks the same listing but hashes names and stat values instead of contents, except
 * for one settings file that it reads line by line.
 */
#include "Interno.h"

#include "CartellaProgramma.h"
#include "FileAtomico.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Copie::Interno {

namespace {

const QByteArray Allegati = QByteArray(NomiFile::Allegati).chopped(1);

// lstat does not follow links, so a link that bears the name of a program file counts as not
// regular and stays out of the listing.
bool regolare(const QByteArray &percorso) {
    struct stat st {};
    return ::lstat(percorso.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Every regular file under a folder, in name order so that copies come out the same.
bool percorri(const QByteArray &cartella, const QByteArray &relativa, std::vector<FileArchivio> &file,
              std::vector<QByteArray> *collegamenti) {
    DIR *d = ::opendir(cartella.constData());
    // A folder that does not exist is an empty one, so an archive without attachments still lists
    // well; any other failure to open ends the listing.
    if (!d)
        return errno == ENOENT;
    std::vector<QByteArray> nomi;
    // readdir returns null both at the end and on an error, and only errno tells them apart: it is
    // cleared first and saved before closedir can change it.
    errno = 0;
    while (dirent *e = ::readdir(d)) {
        const QByteArray nome(e->d_name);
        if (nome != "." && nome != "..")
            nomi.push_back(nome);
    }
    const int errore = errno;
    ::closedir(d);
    if (errore != 0)
        return false;
    std::sort(nomi.begin(), nomi.end());
    for (const QByteArray &nome : nomi) {
        const QByteArray percorso = cartella + '/' + nome;
        struct stat st {};
        if (::lstat(percorso.constData(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            if (!percorri(percorso, relativa + nome + '/', file, collegamenti))
                return false;
        } else if (S_ISREG(st.st_mode) && !nome.contains(FileAtomico::SuffissoTemporaneo)) {
            file.push_back({relativa + nome, percorso});
        } else if (S_ISLNK(st.st_mode) && collegamenti) {
            collegamenti->push_back(relativa + nome);
        }
    }
    return true;
}

} // namespace

const std::vector<QByteArray> &NomiPrincipali() {
    // The order matters: files are listed in it, and Impronta hashes them as listed, so moving a
    // name changes the fingerprint of an untouched archive.
    static const std::vector<QByteArray> nomi{NomiFile::Database, NomiFile::Archivio, NomiFile::Password,
                                              NomiFile::Logo,     NomiFile::Storico,  NomiFile::Chiavi,
                                              Allegati};
    return nomi;
}

bool ElencaFile(const QString &archivio, std::vector<FileArchivio> &file, std::vector<QByteArray> *collegamenti) {
    const QByteArray cartella = QFile::encodeName(archivio);
    for (const QByteArray &nome : NomiPrincipali()) {
        if (nome == Allegati) {
            if (!percorri(cartella + '/' + nome, nome + '/', file, collegamenti))
                return false;
        } else if (regolare(cartella + '/' + nome)) {
            file.push_back({nome, cartella + '/' + nome});
        }
    }
    return true;
}

bool NomeAmmesso(const QByteArray &nome) {
    for (const QByteArray &principale : NomiPrincipali())
        if (nome == principale && principale != Allegati)
            return true;
    // The slash is part of the test, so the bare folder name is refused, and so is a sibling whose
    // name only begins the same way.
    if (!nome.startsWith(Allegati + '/'))
        return false;
    // Only whole parts count: "a//b" gives an empty part and is refused, as is "a/../b", while
    // "a/..b" passes. A trailing slash leaves an empty last part and is refused too.
    const QList<QByteArray> parti = nome.mid(Allegati.size() + 1).split('/');
    for (const QByteArray &parte : parti)
        if (parte.isEmpty() || parte == "." || parte == "..")
            return false;
    return true;
}

bool RinominaSenzaSostituire(const QByteArray &da, const QByteArray &a) {
    if (::renameat2(AT_FDCWD, da.constData(), AT_FDCWD, a.constData(), RENAME_NOREPLACE) == 0)
        return true;
    // These three codes mean the flag or the call is not supported. Any other, EEXIST included, is
    // the real answer and is left for the caller.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP)
        return false;
    if (::link(da.constData(), a.constData()) == 0) {
        ::unlink(da.constData());
        return true;
    }
    if (errno == EEXIST)
        return false;
    // lstat also finds a link whose target is gone, which still occupies the name. It succeeds
    // without setting errno, so EEXIST is set by hand.
    struct stat st {};
    if (::lstat(a.constData(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(da.constData(), a.constData()) == 0;
}

Errore DaErrno(int codice) {
    switch (codice) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return Errore::DiscoPieno;
    case ENOENT:
    case ENOTDIR:
    case ENODEV:
    case ENXIO:
        return Errore::CartellaMancante;
    case EACCES:
    case EPERM:
    case EROFS:
        return Errore::CartellaNonScrivibile;
    default:
        return Errore::Scrittura;
    }
}

QString Spiega(int codice) { return QString::fromLocal8Bit(::strerror(codice)); }

bool ScriviTutto(int fd, const char *dati, std::size_t quanti) {
    while (quanti > 0) {
        const ssize_t n = ::write(fd, dati, quanti);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A zero result sets no errno. Leggi passes errno on as its result code, where 0 means
            // success, so a code is needed here.
            if (n == 0)
                errno = EIO;
            return false;
        }
        dati += n;
        quanti -= std::size_t(n);
    }
    return true;
}

bool SincronizzaCartella(const QByteArray &cartella) {
    const int fd = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // EINVAL means the file system cannot sync a folder, and that counts as success.
    const bool ok = ::fsync(fd) == 0 || errno == EINVAL;
    const int errore = errno;
    ::close(fd);
    errno = errore;
    return ok;
}

Sha256::Sha256() : m_ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free) { EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr); }

void Sha256::aggiungi(const char *dati, std::size_t quanti) { EVP_DigestUpdate(m_ctx.get(), dati, quanti); }

QByteArray Sha256::risultato() {
    QByteArray h(32, '\0');
    unsigned int n = 0;
    EVP_DigestFinal_ex(m_ctx.get(), reinterpret_cast<unsigned char *>(h.data()), &n);
    // A finished context takes no more data; starting it again lets one object hash file after
    // file, as Leggi does.
    EVP_DigestInit_ex(m_ctx.get(), EVP_sha256(), nullptr);
    return h;
}

} // namespace Copie::Interno

namespace Copie {

QByteArray Impronta(const QString &archivio) {
    std::vector<Interno::FileArchivio> file;
    Interno::ElencaFile(archivio, file);
    Interno::Sha256 h;
    for (const auto &f : file) {
        // The extra byte is the terminating null, which marks where the name ends and the values
        // begin.
        h.aggiungi(f.nome.constData(), std::size_t(f.nome.size()) + 1);
        if (f.nome == NomiFile::Archivio) {
            // The copies' own settings and state live here; they are not the archive's change.
            QFile ini(QFile::decodeName(f.percorso));
            if (ini.open(QIODevice::ReadOnly)) {
                bool nostra = false;
                while (!ini.atEnd()) {
                    const QByteArray riga = ini.readLine();
                    // A section header switches the state before its own line is judged, so the
                    // header "[Copie di sicurezza]" is left out with its lines, and the next
                    // header is hashed again.
                    if (riga.trimmed().startsWith('['))
                        nostra = riga.trimmed() == "[Copie di sicurezza]";
                    if (!nostra)
                        h.aggiungi(riga.constData(), std::size_t(riga.size()));
                }
            }
            continue;
        }
        struct stat st {};
        if (::stat(f.percorso.constData(), &st) != 0)
            continue;
        // The inode shows a file replaced by another of the same size and time. It also means that
        // the same archive copied elsewhere gets a different fingerprint.
        const qint64 valori[] = {qint64(st.st_size), qint64(st.st_mtim.tv_sec), qint64(st.st_mtim.tv_nsec),
                                 qint64(st.st_ino)};
        h.aggiungi(reinterpret_cast<const char *>(valori), sizeof valori);
    }
    return h.risultato().toHex();
}

} // namespace Copie

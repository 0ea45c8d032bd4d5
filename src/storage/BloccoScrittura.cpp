// The card file's exclusive lock for a write, and what a crash left halfway put right
// under it: an import (ImportazioneInterrotta) and a card's save (SalvataggioInterrotto).
//
// Why no write can land after another copy's half-written import: an import holds the
// exclusive lock from before its record is written until after it is removed, or until
// its process ends. A write takes the same lock, so it runs either before the import
// began, or after it ended; and under the lock, before it writes a byte, it looks for the
// record: a record there then can only be an import that died, and it is undone first.
// Only then are the cards counted and the card written.
#include "Archivio.h"

#include "IOFile.h"
#include "AggiuntaInCorso.h"
#include "ImportazioneInterrotta.h"
#include "SalvataggioInterrotto.h"
#include "Storico.h"
#include "CartellaProgramma.h"

#include <QDir>
#include <QFileInfo>

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace {

std::mutex &guardiaVerifica() {
    static std::mutex m;
    return m;
}

// The history and the card file as they were when this copy last found nothing to put
// right: until the history changes, no save can have been cut short since (every save
// appends to it first), and an opening needs to look no further, unless the card file is
// another one (put back in place, or the disk mounted again).
struct Verificato {
    QString percorso;
    struct stat storico {};
    dev_t dispositivo = 0;
    ino_t inode = 0;
};

// The open card file's identity (fd: open on it); all zero when it cannot be told.
struct stat statoCarte(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        st = {};
    return st;
}
Verificato &verificato() {
    static Verificato v;
    return v;
}

void segnaVerificato(const QString &percorso, int fd) {
    std::lock_guard<std::mutex> g(guardiaVerifica());
    const struct stat carte = statoCarte(fd);
    verificato() = {percorso, Storico::Stato(percorso), carte.st_dev, carte.st_ino};
}

bool giaVerificato(const QString &percorso, int fd) {
    std::lock_guard<std::mutex> g(guardiaVerifica());
    const struct stat carte = statoCarte(fd);
    return verificato().percorso == percorso && IOFile::StessoStato(verificato().storico, Storico::Stato(percorso))
           && verificato().dispositivo == carte.st_dev && verificato().inode == carte.st_ino;
}

TArchivio::Attesa &attesa() {
    static TArchivio::Attesa a;
    return a;
}

} // namespace

void TArchivio::AttendiCon(Attesa a) { attesa() = std::move(a); }

void TArchivio::riparaSottoBlocco(const QString &percorso, int fd, bool perAggiungere) {
    ImportazioneInterrotta::RiparaSottoBlocco(percorso, fd);
    AggiuntaInCorso::RiparaSottoBlocco(percorso, fd, perAggiungere);
    const bool rimandata = SalvataggioInterrotto::Ripara(percorso, fd) == SalvataggioInterrotto::Esito::Rimandata;
    riconcilia(fd);
    if (!rimandata)
        segnaVerificato(percorso, fd);
}

// This copy's own write, whole and under the lock, leaves nothing to put right.
void TArchivio::dopoLaScrittura() { segnaVerificato(m_percorso, m_fd); }

void TArchivio::riparaSeServe() {
    // A write another copy left halfway is noted beside the card file or, encrypted, in its
    // header: either is looked at whatever this copy verified before.
    RiassuntoSchede testa;
    const bool annotata = m_formato.riassunto() && rileggiRiassunto(testa) && testa.inCorso != 0;
    if (!annotata && !ImportazioneInterrotta::Presente(m_percorso) && !AggiuntaInCorso::DaSistemare(m_percorso)
        && giaVerificato(m_percorso, m_fd))
        return;
    // Held by a running copy: its import or its save is still going on, and it is that
    // copy's own to finish.
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0)
        return;
    riparaSottoBlocco(m_percorso, m_fd);
    ::flock(m_fd, LOCK_UN);
}

void TArchivio::prendiPerScrivere(bool perAggiungere) {
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        // Another copy's import, or its encryption of the archive, holds the lock for as
        // long as it runs: the user sees the wait and may stop it. Any other write holds it
        // for a moment only.
        const bool lungo = ImportazioneInterrotta::Presente(m_percorso)
                           || QFileInfo::exists(QFileInfo(m_percorso).dir().filePath(
                               QString::fromLatin1(NomiFile::Sostituzione)));
        if (errno == EWOULDBLOCK && attesa() && lungo) {
            if (!attesa()([this] { return ::flock(m_fd, LOCK_EX | LOCK_NB) == 0; }))
                throw AttesaInterrotta();
        } else {
            while (::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
            }
        }
    }
    // A card file put in another's place meanwhile (another copy encrypted the archive or
    // restored a copy) is not the one open here: nothing is written to the one that went.
    struct stat aperto {}, nominato{};
    if (::fstat(m_fd, &aperto) != 0 || ::stat(QFile::encodeName(m_percorso).constData(), &nominato) != 0
        || aperto.st_dev != nominato.st_dev || aperto.st_ino != nominato.st_ino) {
        errno = ESTALE;
        fallisci("write");
    }
    riparaSottoBlocco(m_percorso, m_fd, perAggiungere);
    // Another copy may have given the empty file of an encrypted archive its header meanwhile,
    // and changed what it vouches for.
    riconosci();
    leggiRiassunto();
}

void TArchivio::Ripara(const QString &percorso) {
    const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
        riparaSottoBlocco(percorso, fd);
    ::close(fd);
}

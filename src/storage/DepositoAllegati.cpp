/*
 * Stores and reads attachments in one folder, either as plain files or sealed under a key, and
 * moves them between folders of either kind. Writing goes through scrivi, which pulls bytes from a
 * callback into a FileAtomico; metti and copiaDa feed it from a Lettura, or hand over to CopiaFile
 * when no sealing is involved. Reading goes through Lettura, which gives clear bytes for both
 * kinds, so estrai and StessoContenuto need not know which they have. A sealed file is a
 * signature, a stream header, then length-prefixed pieces, the first holding the name; reader and
 * writer must keep that same order. Low-level failures travel in errno.
 */
#include "DepositoAllegati.h"

#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "StoricoFormato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray FirmaAllegato("VRNALLG1", 8);
constexpr qint64 Pezzo = 64 * 1024;
// The largest sealed piece: 65536 bytes of content plus the 17 that secretstream adds, so 65553.
// The writer sizes its buffer by it and the reader refuses longer lengths.
constexpr quint32 PezzoMassimo = Pezzo + crypto_secretstream_xchacha20poly1305_ABYTES;
const QString Estensione = QStringLiteral(".allegato");

// The next bytes of a file read in order; a file that ends first is cut short.
bool leggiEsatti(int fd, void *dati, std::size_t quanti) {
    auto *p = static_cast<char *>(dati);
    while (quanti > 0) {
        const ssize_t n = ::read(fd, p, quanti);
        // A signal can interrupt the read before it gives anything; it is tried again, not
        // reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        // read sets no errno at the end of a file, so one is set here for callers that turn errno
        // into a message.
        if (n == 0) {
            errno = EBADMSG;
            return false;
        }
        p += n;
        quanti -= std::size_t(n);
    }
    return true;
}

bool scriviPezzo(FileAtomico &f, const unsigned char *dati, std::size_t quanti) {
    unsigned char lunghezza[4];
    // The length goes in clear before the sealed bytes, since the reader must know how much to
    // fetch before it can open the piece. It counts the sealed size, not the content's.
    Storico::Formato::Metti32(lunghezza, quint32(quanti));
    return f.scrivi(reinterpret_cast<const char *>(lunghezza), 4)
           && f.scrivi(reinterpret_cast<const char *>(dati), qint64(quanti));
}

} // namespace

DepositoAllegati::DepositoAllegati(const QString &carte)
    : DepositoAllegati(QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Allegati)), [&] {
          // The format must be known before the other constructor runs, so a lambda called on the
          // spot reads it from the card file.
          FormatoSchede f;
          FormatoSchede::DelFile(carte, f);
          return f;
      }()) {}

DepositoAllegati::DepositoAllegati(QString cartella, const FormatoSchede &formato)
    : m_cartella(std::move(cartella)), m_formato(formato), m_chiave(formato.chiave()) {
    // Paths are made by plain joining of folder and name, so the separator must be there.
    if (!m_cartella.endsWith(u'/'))
        m_cartella += u'/';
}

QString DepositoAllegati::nomeSalvato(const QString &nome) const {
    if (!sigillato())
        return nome;
    // An empty name means that the key is missing. Callers must test for it or for usabile first,
    // because percorso would then give the folder itself.
    if (!m_chiave)
        return {};
    const QByteArray byte = nome.toUtf8();
    unsigned char impronta[20];
    // The hash depends on the name and key alone, so the same name leads to the same stored file
    // each time. Its 20 bytes become 40 hexadecimal digits, 49 characters with the extension.
    crypto_generichash(impronta, sizeof impronta, reinterpret_cast<const unsigned char *>(byte.constData()),
                       quint64(byte.size()), m_chiave->nomi(), Sigillo::ByteChiave);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(impronta), sizeof impronta).toHex())
           + Estensione;
}

bool DepositoAllegati::esiste(const QString &nome) const {
    const QString salvato = nomeSalvato(nome);
    return !salvato.isEmpty() && QFileInfo::exists(m_cartella + salvato);
}

// What reading a sealed file needs: the stream's state (which holds keys: in guarded
// memory), and the piece opened last.
struct DepositoAllegati::Lettura::Stato {
    Sigillo::Segreto flusso{sizeof(crypto_secretstream_xchacha20poly1305_state)};
    QByteArray sigillato, inChiaro;
    qsizetype dato = 0; // what of inChiaro was given already
    // Set once the piece marked as final has been opened; only then does running out of bytes
    // count as the end.
    bool finito = false;

    crypto_secretstream_xchacha20poly1305_state *stato() {
        return reinterpret_cast<crypto_secretstream_xchacha20poly1305_state *>(flusso.dati());
    }
    // The next piece; false at a failure (errno set).
    bool pezzo(int fd, unsigned char &marca) {
        unsigned char lunghezza[4];
        if (!leggiEsatti(fd, lunghezza, 4))
            return false;
        const quint32 n = Storico::Formato::Leggi32(lunghezza);
        // This length is read before anything is authenticated, so it is checked before it sizes
        // the buffers. Less than 17 bytes cannot hold even an empty piece.
        if (n < crypto_secretstream_xchacha20poly1305_ABYTES || n > PezzoMassimo) {
            errno = EBADMSG;
            return false;
        }
        sigillato.resize(n);
        inChiaro.resize(n);
        unsigned long long aperti = 0;
        if (!leggiEsatti(fd, sigillato.data(), n)
            || crypto_secretstream_xchacha20poly1305_pull(
                   stato(), reinterpret_cast<unsigned char *>(inChiaro.data()), &aperti, &marca,
                   reinterpret_cast<const unsigned char *>(sigillato.constData()), n, nullptr, 0)
                   != 0) {
            // A disk or memory error keeps its own code; other failures, such as a piece that does
            // not authenticate, are reported as a damaged file.
            if (errno != EIO && errno != ENOMEM)
                errno = EBADMSG;
            return false;
        }
        // The buffer was sized for the sealed piece; what was opened is 17 bytes shorter, and
        // leggi relies on this size to know when the piece is used up.
        inChiaro.resize(qsizetype(aperti));
        dato = 0;
        return true;
    }
};

DepositoAllegati::Lettura::Lettura(const QString &fileInChiaro)
    : m_fd(::open(QFile::encodeName(fileInChiaro).constData(), O_RDONLY | O_CLOEXEC)),
      m_nome(QFileInfo(fileInChiaro).fileName()) {}

DepositoAllegati::Lettura::Lettura(const DepositoAllegati &deposito, const QString &nome) : m_nome(nome) {
    const QString salvato = deposito.nomeSalvato(nome);
    if (salvato.isEmpty()) {
        errno = ENOKEY;
        return;
    }
    if (!deposito.sigillato())
        m_fd = ::open(QFile::encodeName(deposito.cartella() + salvato).constData(), O_RDONLY | O_CLOEXEC);
    else
        apriSigillato(deposito, deposito.cartella() + salvato, &nome);
}

DepositoAllegati::Lettura::Lettura(const DepositoAllegati &deposito, const QString &percorso, DalFile) {
    if (!deposito.sigillato()) {
        m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
        m_nome = QFileInfo(percorso).fileName();
    } else if (!deposito.usabile()) {
        errno = ENOKEY;
    } else {
        apriSigillato(deposito, percorso, nullptr);
    }
}

void DepositoAllegati::Lettura::apriSigillato(const DepositoAllegati &deposito, const QString &percorso,
                                              const QString *nome) {
    // Opens a sealed file and checks it up to its name, leaving the descriptor at the first
    // content piece. With nome given, the name inside must equal it; with nullptr, the name inside
    // must hash to the file's own name.
    m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_stato = std::make_unique<Stato>();
    char firma[8];
    unsigned char testa[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    unsigned char marca = 0;
    // Each step reads on from where the one before stopped, so the order is that of the file: 8
    // bytes of signature, the stream header, the name piece. The && stops at the first that fails.
    bool aperto =
        leggiEsatti(m_fd, firma, sizeof firma) && QByteArray(firma, sizeof firma) == FirmaAllegato
        && leggiEsatti(m_fd, testa, sizeof testa)
        && crypto_secretstream_xchacha20poly1305_init_pull(m_stato->stato(), testa, deposito.m_chiave->allegati()) == 0
        && m_stato->pezzo(m_fd, marca) && marca == crypto_secretstream_xchacha20poly1305_TAG_MESSAGE;
    if (aperto) {
        m_nome = QString::fromUtf8(m_stato->inChiaro);
        // The file of its name, not another put in its place.
        aperto = nome ? *nome == m_nome : QFileInfo(percorso).fileName() == deposito.nomeSalvato(m_nome);
    }
    if (!aperto) {
        ::close(m_fd);
        m_fd = -1;
        // Set after close, which may change errno. With m_fd at -1, aperta gives false and leggi
        // refuses.
        errno = EBADMSG;
        return;
    }
    // The name must not come out as content. Empty, with dato at 0, the buffer looks used up, so
    // the first leggi fetches the first content piece.
    m_stato->inChiaro.clear();
}

DepositoAllegati::Lettura::~Lettura() {
    if (m_fd >= 0)
        ::close(m_fd);
}

qint64 DepositoAllegati::Lettura::leggi(char *dati, qint64 massimo) {
    if (m_fd < 0) {
        errno = EBADF;
        return -1;
    }
    // No stream state means a plain file: the bytes pass straight through.
    if (!m_stato) {
        ssize_t n;
        while ((n = ::read(m_fd, dati, std::size_t(massimo))) < 0 && errno == EINTR) {
        }
        return n;
    }
    // A loop, because a piece may be empty: a final piece without content sets finito, and the
    // next turn returns 0. A file that stops before its final piece fails in pezzo instead, so a
    // cut file is not taken for a complete one.
    while (m_stato->dato == m_stato->inChiaro.size()) {
        if (m_stato->finito)
            return 0;
        unsigned char marca = 0;
        if (!m_stato->pezzo(m_fd, marca))
            return -1;
        m_stato->finito = marca == crypto_secretstream_xchacha20poly1305_TAG_FINAL;
    }
    // A call gives at most what is left of the current piece, so fewer bytes than asked for does
    // not mean the end; only 0 does.
    const qint64 dati_ = std::min<qint64>(massimo, m_stato->inChiaro.size() - m_stato->dato);
    std::memcpy(dati, m_stato->inChiaro.constData() + m_stato->dato, std::size_t(dati_));
    m_stato->dato += dati_;
    return dati_;
}

bool DepositoAllegati::scrivi(const QString &destinazione, const QString &nome, const Sorgente &sorgente,
                              QString *errore) const {
    const auto fallito = [&](const QString &perche) {
        if (errore)
            *errore = perche;
        return false;
    };
    // Checked before the target is touched. metti may pass a path made without a key, and it is
    // refused here.
    if (!usabile())
        return fallito(QString::fromLocal8Bit(std::strerror(ENOKEY)));
    // Each early return below destroys f unconfirmed, which removes the temporary file and leaves
    // the old target as it was.
    FileAtomico f(destinazione);
    if (!f.apri())
        return fallito(f.errore());
    QByteArray blocco(Pezzo, '\0');
    if (!sigillato()) {
        for (;;) {
            const qint64 n = sorgente(blocco.data(), Pezzo);
            if (n < 0)
                return fallito(QString::fromLocal8Bit(std::strerror(errno)));
            if (n == 0)
                break;
            if (!f.scrivi(blocco.constData(), n))
                return fallito(f.errore());
        }
        return f.conferma() || fallito(f.errore());
    }
    Sigillo::Segreto flusso(sizeof(crypto_secretstream_xchacha20poly1305_state));
    auto *stato = reinterpret_cast<crypto_secretstream_xchacha20poly1305_state *>(flusso.dati());
    unsigned char testa[crypto_secretstream_xchacha20poly1305_HEADERBYTES];
    // Makes a fresh header for each file, which the reader needs to start the same stream; it is
    // stored in clear after the signature.
    crypto_secretstream_xchacha20poly1305_init_push(stato, testa, m_chiave->allegati());
    if (!f.scrivi(FirmaAllegato) || !f.scrivi(reinterpret_cast<const char *>(testa), sizeof testa))
        return fallito(f.errore());
    QByteArray sigillato(PezzoMassimo, '\0');
    // Pieces must be sealed in the order they are written: the stream state moves on with each
    // one, and the reader opens them in that order.
    const auto sigilla = [&](const char *dati, qint64 quanti, unsigned char marca) {
        unsigned long long n = 0;
        crypto_secretstream_xchacha20poly1305_push(stato, reinterpret_cast<unsigned char *>(sigillato.data()), &n,
                                                   reinterpret_cast<const unsigned char *>(dati), quint64(quanti),
                                                   nullptr, 0, marca);
        return scriviPezzo(f, reinterpret_cast<const unsigned char *>(sigillato.constData()), std::size_t(n));
    };
    // Cut to one piece's size, so that its sealed form fits the buffer and the reader's limit.
    const QByteArray nomeUtf8 = nome.toUtf8().left(Pezzo);
    if (!sigilla(nomeUtf8.constData(), nomeUtf8.size(), crypto_secretstream_xchacha20poly1305_TAG_MESSAGE))
        return fallito(f.errore());
    // Whole pieces but the last, which is marked as the last.
    qint64 pieni = 0;
    for (;;) {
        // The source may give less than asked for, so the block is filled over several calls. The
        // room asked for is never 0, as pieni restarts when the block is full; a 0 from the source
        // thus means its end.
        const qint64 n = sorgente(blocco.data() + pieni, Pezzo - pieni);
        if (n < 0)
            return fallito(QString::fromLocal8Bit(std::strerror(errno)));
        pieni += n;
        // A content of 150000 bytes makes pieces of 65536, 65536 and 18928, the last marked final.
        // One of exactly 65536 makes a full piece and then an empty final one; an empty content
        // makes just the empty final one.
        if (n == 0 || pieni == Pezzo) {
            const bool ultimo = n == 0;
            if (!sigilla(blocco.constData(), pieni,
                         ultimo ? crypto_secretstream_xchacha20poly1305_TAG_FINAL
                                : crypto_secretstream_xchacha20poly1305_TAG_MESSAGE))
                return fallito(f.errore());
            pieni = 0;
            if (ultimo)
                break;
        }
    }
    return f.conferma() || fallito(f.errore());
}

bool DepositoAllegati::metti(const QString &fileInChiaro, const QString &nome, QString *errore) const {
    if (!sigillato())
        return CopiaFile(fileInChiaro, percorso(nome), errore);
    Lettura lettura(fileInChiaro);
    if (!lettura.aperta()) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return scrivi(
        percorso(nome), nome, [&](char *d, qint64 n) { return lettura.leggi(d, n); }, errore);
}

bool DepositoAllegati::copiaDa(const DepositoAllegati &da, const QString &nomeDa, const QString &destinazione,
                               const QString &nome, QString *errore) const {
    // Only two plain folders can share bytes as they are. Otherwise the content is opened with the
    // other folder's key and sealed anew, if this folder is sealed, under its own key and the new
    // name.
    if (!sigillato() && !da.sigillato())
        return CopiaFile(da.percorso(nomeDa), destinazione, errore);
    Lettura lettura(da, nomeDa);
    if (!lettura.aperta()) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    return scrivi(
        destinazione, nome, [&](char *d, qint64 n) { return lettura.leggi(d, n); }, errore);
}

bool DepositoAllegati::estrai(const QString &nome, const QString &destinazione, QString *errore) const {
    Lettura lettura(*this, nome);
    const QByteArray percorso = QFile::encodeName(destinazione);
    // O_EXCL refuses a file that exists already. The descriptor then stays negative, so the
    // clean-up below does not delete a file that this call did not make.
    IOFile::Descrittore uscita(
        lettura.aperta() ? ::open(percorso.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                         : -1);
    QByteArray blocco(Pezzo, '\0');
    // Starts at 1 just to enter the loop; afterwards 0 means all was copied and -1 that a read or
    // write failed.
    qint64 n = uscita.fd() >= 0 ? 1 : -1;
    off_t scritti = 0;
    while (n > 0 && (n = lettura.leggi(blocco.data(), Pezzo)) > 0) {
        if (!IOFile::scriviTutto(uscita.fd(), blocco.constData(), std::size_t(n), scritti))
            n = -1;
        scritti += off_t(std::max<qint64>(n, 0));
    }
    if (n == 0)
        return true;
    // The reason is taken before unlink, which may change errno.
    if (errore)
        *errore = QString::fromLocal8Bit(std::strerror(errno));
    if (uscita.fd() >= 0)
        ::unlink(percorso.constData());
    return false;
}

bool DepositoAllegati::StessoContenuto(const DepositoAllegati &a, const QString &nomeA, const DepositoAllegati &b,
                                       const QString &nomeB) {
    struct stat sa {
    }, sb{};
    const QByteArray pa = QFile::encodeName(a.percorso(nomeA)), pb = QFile::encodeName(b.percorso(nomeB));
    if (::stat(pa.constData(), &sa) != 0 || ::stat(pb.constData(), &sb) != 0)
        return false;
    // The same file on the same device, perhaps through two hard links: no need to read it.
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    // Sizes tell only between plain files. A sealed one also holds its name and the overhead of
    // its pieces, so equal contents under names of different length differ in size.
    if (!a.sigillato() && !b.sigillato() && sa.st_size != sb.st_size)
        return false;
    Lettura x(a, nomeA), y(b, nomeB);
    QByteArray bx(Pezzo, '\0'), by(Pezzo, '\0');
    for (;;) {
        const qint64 nx = x.leggi(bx.data(), Pezzo);
        if (nx < 0)
            return false;
        // The same count from the other, however its pieces fall.
        qint64 ny = 0;
        // One side may give its bytes in smaller portions than the other, so y is read until it
        // matches the nx bytes of x. If it ends or fails first, the contents differ.
        while (ny < nx) {
            const qint64 n = y.leggi(by.data() + ny, nx - ny);
            if (n <= 0)
                return false;
            ny += n;
        }
        // x has ended, and y must have too: one more byte, or a failure to read it, makes the
        // answer false.
        if (nx == 0) {
            char uno;
            return y.leggi(&uno, 1) == 0;
        }
        if (std::memcmp(bx.constData(), by.constData(), std::size_t(nx)) != 0)
            return false;
    }
}

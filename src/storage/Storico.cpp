#include "Storico.h"

#include "AreaGrande.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "IdentitaArchivio.h"
#include "StoricoFormato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Storico {

namespace {

using namespace Formato;

using IOFile::Descrittore;

// What is in the history's place and is no history of this archive goes aside under a
// name of its own, so that nothing of it is lost and the versions start anew.
bool mettiDaParte(const QString &archivio) {
    const QString percorso = Percorso(archivio);
    const QString base = QFileInfo(percorso).dir().filePath(
        QStringLiteral("Storico messo da parte %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm.ss"))));
    for (int n = 1; n < 100; ++n) {
        const QString altro = n == 1 ? base + QStringLiteral(".pro") : base + QStringLiteral(" (%1).pro").arg(n);
        struct stat st {};
        // A rename would silently replace an existing file, so taken names are passed over; lstat
        // also counts a link that leads nowhere. A second file put aside within the same second
        // gets " (2)".
        if (::lstat(QFile::encodeName(altro).constData(), &st) == 0)
            continue;
        if (::rename(QFile::encodeName(percorso).constData(), QFile::encodeName(altro).constData()) != 0)
            return false;
        SincronizzaCartella(percorso);
        return true;
    }
    // Reached once 99 names are taken; errno is set because no system call has failed.
    errno = EEXIST;
    return false;
}

// The first format's entries, whole, in the current format (a damaged one was never a
// version and is left out); the file is replaced whole or not at all.
bool convertiPrima(const QString &archivio, int fd, off_t dimensione, const QByteArray &identita) {
    FileAtomico nuovo(Percorso(archivio));
    if (!nuovo.apri() || !nuovo.scrivi(TestaDelFile(identita, FormatoSchede())))
        return false;
    Disposizione prima;
    prima.prima = true;
    prima.testa = 0;
    prima.voce = DimensionePrima;
    std::vector<unsigned char> blocco(std::size_t(256) * DimensionePrima);
    std::vector<unsigned char> uscita(std::size_t(256) * (VoceScheda + DimensioneScheda));
    const qint64 voci = prima.voci(dimensione);
    for (qint64 da = 0; da < voci; da += 256) {
        const int quante = int(std::min<qint64>(256, voci - da));
        if (!IOFile::leggiTutto(fd, blocco.data(), std::size_t(quante) * DimensionePrima, prima.inizio(da)))
            return false;
        std::size_t scritti = 0;
        for (int k = 0; k < quante; ++k) {
            const unsigned char *voce = blocco.data() + std::size_t(k) * DimensionePrima;
            Lettura l;
            VersioneDaAccodare v;
            TScheda &scheda = *reinterpret_cast<TScheda *>(v.vecchia.byte);
            if (!LeggiTesta(prima, voce, l) || !LeggiScheda(prima, voce, l, scheda, nullptr))
                continue;
            ComponiVoce(uscita.data() + scritti, Tipo::Versione, l.numero, l.ms, 0, 0, 0, v, DimensioneScheda, false);
            scritti += VoceScheda + DimensioneScheda;
        }
        if (!nuovo.scrivi(reinterpret_cast<const char *>(uscita.data()), qint64(scritti)))
            return false;
    }
    return nuovo.conferma();
}

// Opens the history for an append: a regular file of the current format that belongs to
// this archive (identita, when it has one), made, converted or put aside first as needed.
// The file's layout and size come back in d and dimensione.
int apriPerAccodare(const QString &archivio, const QByteArray &identita, const FormatoSchede &formato,
                    Disposizione &d, off_t &dimensione, bool &nuovo) {
    const QByteArray nome = QFile::encodeName(Percorso(archivio));
    for (int tentativo = 0; tentativo < 4; ++tentativo) {
        nuovo = false;
        Descrittore file(::open(nome.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (file.fd() < 0 && errno == ENOENT) {
            file.prendi(::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            nuovo = file.fd() >= 0;
        }
        if (file.fd() < 0 && errno != ELOOP && errno != ENXIO && errno != EISDIR)
            return -1;
        // Appends (versions under the card file's lock, drafts without it) take the
        // history's own lock; a file converted or put aside by another copy meanwhile is
        // no longer the history: opened again.
        struct stat st {}, nome_ {};
        if (file.fd() >= 0) {
            while (::flock(file.fd(), LOCK_EX) != 0 && errno == EINTR) {
            }
            if (::fstat(file.fd(), &st) != 0)
                return -1;
            if (::lstat(nome.constData(), &nome_) != 0 || nome_.st_dev != st.st_dev || nome_.st_ino != st.st_ino)
                continue;
        }
        const bool nostro = file.fd() >= 0 && S_ISREG(st.st_mode) && Riconosci(file.fd(), st.st_size, d);
        const QByteArray zero(IdentitaArchivio::Byte, '\0');
        const bool altroArchivio = nostro && !d.prima && d.identita != zero && !identita.isEmpty() && d.identita != identita;
        // The first format and a history of the other format, or of another key, are no
        // history of this card file.
        const bool altroFormato = nostro && !d.incompleta && st.st_size > 0
                                  && ((d.prima && formato.sigillato()) || d.sigillato != formato.sigillato()
                                      || (d.sigillato && (d.chiave != formato.id() || d.sigillo != formato.versione())));
        if (!nostro || altroArchivio || altroFormato) {
            if (!mettiDaParte(archivio)) // still under the lock of what goes aside
                return -1;
            continue;
        }
        if (d.prima) {
            if (!convertiPrima(archivio, file.fd(), st.st_size, identita))
                return -1;
            continue;
        }
        dimensione = st.st_size;
        return file.lascia();
    }
    errno = EIO;
    return -1;
}

} // namespace

QString Percorso(const QString &archivio) {
    return QFileInfo(archivio).dir().filePath(QString::fromLatin1(NomiFile::Storico));
}

quint32 Somma(const TScheda &scheda) { return Crc(reinterpret_cast<const unsigned char *>(&scheda), DimensioneScheda); }

namespace {

// Appends quante entries, made one by one by voce into blocks, then flushed once, under
// the history's lock; the file cut back to whole entries when they cannot all be written.
bool accodaVoci(const QString &archivio, const FormatoSchede &formato, Tipo tipo, std::size_t quante,
                const Generatore &voce, quint64 dispositivo, quint64 inode, qint64 ms) {
    const QByteArray identita = IdentitaArchivio::Assicura(QFileInfo(archivio).absolutePath());
    Disposizione d;
    off_t dimensione = 0;
    bool nuovo = false;
    Descrittore file(apriPerAccodare(archivio, identita, formato, d, dimensione, nuovo));
    if (file.fd() < 0)
        return false;
    // A header never finished, or a tail cut by a crash or a full disk, goes first:
    // entries stay whole and in place.
    const bool senzaTesta = dimensione < DimensioneTesta;
    const std::size_t Voce = std::size_t(VoceScheda + formato.slot());
    const off_t interi = senzaTesta ? 0 : d.inizio(d.voci(dimensione));
    if (dimensione != interi && ::ftruncate(file.fd(), interi) != 0)
        return false;
    const QByteArray testa = senzaTesta ? TestaDelFile(identita, formato) : QByteArray();
    constexpr std::size_t VociPerBlocco = IOFile::SchedePerBlocco;
    std::vector<char, AreaGrande::Allocatore<char>> blocco(std::size_t(testa.size())
                                                           + std::min(quante, VociPerBlocco) * Voce);
    std::memcpy(blocco.data(), testa.constData(), std::size_t(testa.size()));
    std::size_t inBlocco = std::size_t(testa.size());
    off_t dove = interi;
    bool scritto = true;
    // The second sealed format seals each card in its entry.
    std::unique_ptr<CodificaSchede> codifica;
    if (formato.sigillato() && formato.versione() >= 2) {
        try {
            codifica = std::make_unique<CodificaSchede>(formato);
        } catch (const ErroreArchivio &e) {
            errno = e.codice();
            return false;
        }
    }
    VersioneDaAccodare v;
    for (std::size_t k = 0; scritto && k < quante; ++k) {
        if (!voce(k, v)) {
            scritto = false;
            break;
        }
        ComponiVoce(reinterpret_cast<unsigned char *>(blocco.data() + inBlocco), tipo, v.numero, ms, v.sommaNuova,
                    dispositivo, inode, v, formato.slot(), formato.sigillato(), codifica.get());
        inBlocco += Voce;
        if (inBlocco + Voce > blocco.size() || k + 1 == quante) {
            scritto = IOFile::scriviTutto(file.fd(), blocco.data(), inBlocco, dove);
            dove += off_t(inBlocco);
            inBlocco = 0;
        }
    }
    if (!scritto || ::fdatasync(file.fd()) != 0) {
        const int motivo = errno;
        if (::ftruncate(file.fd(), interi) == 0)
            ::fdatasync(file.fd());
        errno = motivo;
        return false;
    }
    if (nuovo)
        SincronizzaCartella(Percorso(archivio));
    return true;
}

} // namespace

bool Accoda(const QString &archivio, const FormatoSchede &formato, const VersioneDaAccodare &versione,
            const struct stat &carte, qint64 msDal1970) {
    return accodaVoci(
        archivio, formato, Tipo::Versione, 1,
        [&](std::size_t, VersioneDaAccodare &v) {
            v = versione;
            return true;
        },
        quint64(carte.st_dev), quint64(carte.st_ino), msDal1970);
}

bool AccodaVersioni(const QString &archivio, const FormatoSchede &formato, std::size_t quante,
                    const Generatore &versione, const struct stat &carte, qint64 msDal1970) {
    return quante == 0
           || accodaVoci(archivio, formato, Tipo::Versione, quante, versione, quint64(carte.st_dev),
                         quint64(carte.st_ino), msDal1970);
}

bool AccodaBozza(const QString &archivio, int numero, const TScheda &bozza, qint64 msDal1970) {
    // Sealed as the card file's cards are.
    FormatoSchede formato;
    if (FormatoSchede::DelFile(archivio, formato) == FormatoSchede::Stato::TestaDanneggiata) {
        errno = EBADMSG;
        return false;
    }
    VersioneDaAccodare v;
    try {
        CodificaSchede codifica(formato);
        v.numero = numero;
        v.somma = codifica.somma(bozza);
        SlotScheda slot;
        codifica.scrivi(bozza, numero, slot.byte);
        v.prendi(formato, slot, &bozza);
    } catch (const ErroreArchivio &e) {
        errno = e.codice();
        return false;
    }
    return accodaVoci(
        archivio, formato, Tipo::Bozza, 1,
        [&](std::size_t, VersioneDaAccodare &x) {
            x = v;
            return true;
        },
        0, 0, msDal1970);
}

Misura Dimensione(const QString &archivio) {
    const Descrittore file(ApriPerLeggere(archivio));
    struct stat st {};
    Disposizione d;
    // A missing or unrecognised history gives a default Misura, not an error.
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0 || !Riconosci(file.fd(), st.st_size, d))
        return {};
    return {d.voci(st.st_size), st.st_size};
}

bool Svuota(const QString &archivio) {
    // Under the card file's exclusive lock, as every append is made.
    const Descrittore carte(::open(QFile::encodeName(archivio).constData(), O_RDONLY | O_CLOEXEC));
    if (carte.fd() >= 0)
        while (::flock(carte.fd(), LOCK_EX) != 0 && errno == EINTR) {
        }
    // A history already absent counts as emptied.
    if (::unlink(QFile::encodeName(Percorso(archivio)).constData()) != 0 && errno != ENOENT)
        return false;
    SincronizzaCartella(Percorso(archivio));
    return true;
}

struct stat Stato(const QString &archivio) {
    struct stat st {};
    // Any failure gives a zeroed structure, so a missing history looks the same at each call.
    if (::stat(QFile::encodeName(Percorso(archivio)).constData(), &st) != 0)
        st = {};
    return st;
}

} // namespace Storico

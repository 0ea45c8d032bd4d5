/*
 * Supplies libzip with the contents of a copy. ComprimiPrima goes first and leaves large files as
 * finished deflate streams with their hashes; LeggiSorgente then answers libzip's commands for
 * three kinds of source: a plain file, such a stream, or the manifest in memory. The manifest
 * needs the SHA-256 of every file, so it has to be asked for after them. Progress, cancellation
 * and the last read failure are shared through Lavoro.
 */
#include "SorgenteZip.h"

#include "CartellaProgramma.h"
#include "IOFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace Copie::Interno {

// Judges by the end of the name alone, whatever the case: "Foto.JPG" matches ".jpg". The contents
// are not looked at.
bool GiaCompresso(const QByteArray &nome) {
    static const char *const estensioni[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".heic", ".zip", ".7z",
                                             ".gz",  ".bz2",  ".xz",  ".rar", ".mp3",  ".mp4",  ".m4a", ".mkv",
                                             ".avi", ".mov",  ".ogg", ".docx", ".xlsx", ".pptx", ".odt", ".ods"};
    const QByteArray minuscolo = nome.toLower();
    for (const char *e : estensioni)
        if (minuscolo.endsWith(e))
            return true;
    return false;
}

static bool preparaManifesto(Lavoro &l, Sorgente &s) {
    // Built once and kept, so the size given by STAT and the bytes given by READ come from the
    // same text.
    if (!s.contenuto.isEmpty())
        return true;
    l.manifesto.file.clear();
    for (const Sorgente &f : l.sorgenti) {
        if (!f.file)
            continue;
        if (f.sha256.isEmpty())
            return false; // libzip asked for the manifest before a file was read whole
        l.manifesto.file.push_back({f.file->nome, f.attesi, f.sha256});
    }
    s.contenuto = ManifestoInJson(l.manifesto);
    return true;
}

// The -1 tells libzip that the command failed; the reason waits in s.errore until libzip asks for
// it with ZIP_SOURCE_ERROR.
static zip_int64_t fallisci(Sorgente &s, int zip, int sistema) {
    zip_error_set(&s.errore, zip, sistema);
    return -1;
}

zip_int64_t LeggiSorgente(void *utente, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando) {
    auto &s = *static_cast<Sorgente *>(utente);
    Lavoro &l = *s.lavoro;
    switch (comando) {
    case ZIP_SOURCE_OPEN:
        s.letti = 0;
        s.hash.risultato();
        if (s.fdCompresso >= 0)
            return 0;
        if (!s.file)
            return preparaManifesto(l, s) ? 0 : fallisci(s, ZIP_ER_INTERNAL, 0);
        // O_NOFOLLOW makes the open fail if the last part of the path is a symbolic link.
        s.fd = ::open(s.file->percorso.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (s.fd < 0) {
            l.errnoLettura = errno;
            l.fileIllegibile = s.file->nome;
            return fallisci(s, ZIP_ER_OPEN, errno);
        }
        return 0;
    case ZIP_SOURCE_READ: {
        // The request is cut to what is left of the stream: of 10000 bytes asked for 8192 at a
        // time, it gives 8192, then 1808, then 0, which is the end. These bytes are not added to
        // l.fatti, because ComprimiPrima counted them already.
        if (s.fdCompresso >= 0) {
            const ssize_t n = ::pread(s.fdCompresso, dati, size_t(std::min<qint64>(qint64(quanti),
                                                                                      s.compresso.byte - s.letti)),
                                      s.letti);
            if (n < 0)
                return fallisci(s, ZIP_ER_READ, errno);
            s.letti += n;
            return n;
        }
        if (!s.file) {
            const qint64 n = std::min<qint64>(qint64(quanti), s.contenuto.size() - s.letti);
            memcpy(dati, s.contenuto.constData() + s.letti, size_t(n));
            s.letti += n;
            return n;
        }
        ssize_t n;
        do
            n = ::read(s.fd, dati, quanti);
        while (n < 0 && errno == EINTR);
        // With 100 bytes expected, a file that grew is caught when the count passes 100, one that
        // shrank when the read returns 0 before 100. Neither sets errno, hence the EIO.
        if (n < 0 || s.letti + n > s.attesi || (n == 0 && s.letti != s.attesi)) {
            // Unreadable, or changed under the copy: the copy would not be the archive.
            l.errnoLettura = n < 0 ? errno : EIO;
            l.fileIllegibile = s.file->nome;
            return fallisci(s, ZIP_ER_READ, l.errnoLettura);
        }
        s.hash.aggiungi(static_cast<const char *>(dati), size_t(n));
        s.letti += n;
        l.fatti += n;
        // The callback is called at most once for every 8 MiB, and its false stops the copy;
        // l.fermato then sets a stop asked for apart from a failure.
        if (l.avanzamento && l.fatti >= l.prossimo) {
            l.prossimo = l.fatti + (8 << 20);
            if (!l.avanzamento(l.fatti, l.totale)) {
                l.fermato = true;
                return fallisci(s, ZIP_ER_CANCELLED, 0);
            }
        }
        return n;
    }
    case ZIP_SOURCE_CLOSE:
        if (s.file && s.fdCompresso < 0) {
            ::close(s.fd);
            s.fd = -1;
            // The hash is kept only if the file was read to its expected end. After an early close
            // sha256 stays empty, and preparaManifesto refuses to go on without it.
            if (s.letti == s.attesi)
                s.sha256 = s.hash.risultato();
        }
        return 0;
    case ZIP_SOURCE_STAT: {
        // The size of the manifest is known only once its text exists, so a STAT that comes before
        // OPEN builds it too.
        if (!s.file && !preparaManifesto(l, s))
            return fallisci(s, ZIP_ER_INTERNAL, 0);
        auto *st = static_cast<zip_stat_t *>(dati);
        zip_stat_init(st);
        st->size = zip_uint64_t(s.file ? s.attesi : s.contenuto.size());
        st->mtime = s.modificato;
        st->valid = ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        // Declaring the method, the compressed size and the CRC tells libzip that the data is
        // deflated already; without them it would take the stream for plain contents. The size
        // above remains the uncompressed one.
        if (s.fdCompresso >= 0) {
            st->comp_size = zip_uint64_t(s.compresso.byte);
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = s.compresso.crc;
            st->valid |= ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
        }
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&s.errore, dati, quanti);
    // Nothing to release: the sources belong to the Lavoro, not to libzip.
    case ZIP_SOURCE_FREE:
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // Seeking is not offered, so a source is read from front to back. The -1 ends the argument
        // list.
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        return fallisci(s, ZIP_ER_OPNOTSUPP, 0);
    }
}

// Files this large are deflated beforehand on every core; the small ones are not worth it.
constexpr qint64 DaComprimerePrima = 4 << 20;

// Skips the manifest, files under 4 MiB and those compressed already, which are left to
// LeggiSorgente. It stops at the first failure; descriptors created until then stay in their
// Sorgente.
Esito ComprimiPrima(Lavoro &l, const QByteArray &cartellaCopie) {
    for (Sorgente &s : l.sorgenti) {
        if (!s.file || s.attesi < DaComprimerePrima || GiaCompresso(s.file->nome))
            continue;
        const int fd = ::open(s.file->percorso.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            return errore(Errore::Lettura, QFile::decodeName(s.file->nome) + QStringLiteral(": ") + Spiega(errno));
        s.fdCompresso = IOFile::FileAnonimo(cartellaCopie.constData());
        if (s.fdCompresso < 0) {
            const int codice = errno;
            ::close(fd);
            return errore(DaErrno(codice), Spiega(codice));
        }
        // The compressor reports bytes of this file only: with 10 MiB done before it and 3 MiB
        // read, the progress shown is 13 MiB.
        const qint64 prima = l.fatti;
        const bool ok = ComprimiInParallelo(
            fd, s.attesi, s.fdCompresso, s.compresso,
            [&](qint64 letti) {
                l.fatti = prima + letti;
                if (!l.avanzamento || l.fatti < l.prossimo)
                    return true;
                l.prossimo = l.fatti + (8 << 20);
                return l.avanzamento(l.fatti, l.totale);
            },
            l.fermato);
        // Saved before close, which may change errno.
        const int codice = errno;
        ::close(fd);
        if (l.fermato)
            return errore(Errore::Interrotta);
        if (!ok)
            return errore(DaErrno(codice) == Errore::Scrittura ? Errore::Lettura : DaErrno(codice),
                          QFile::decodeName(s.file->nome) + QStringLiteral(": ") + Spiega(codice));
        // LeggiSorgente does not hash a stream deflated beforehand, so the manifest takes the hash
        // worked out here.
        s.sha256 = s.compresso.sha256;
    }
    return {};
}

} // namespace Copie::Interno

/*
 * Serves libzip's requests on an already open file descriptor through a callback. apri registers
 * richiesta with this object as its context, and libzip then sends it one command at a time; the
 * write offset and the end of the content are kept here, not in the descriptor. The object must
 * outlive the archive that apri returns, because libzip calls back into it until that archive is
 * closed or discarded.
 */
#include "ZipSuFile.h"

#include "IOFile.h"

#include <cerrno>
#include <unistd.h>

// Returns -1, libzip's failure value, so that a case can record the error and leave in one
// expression. libzip reads m_errore through ZIP_SOURCE_ERROR, the caller reads m_errno.
zip_int64_t ZipSuFile::fallisci(int codiceZip, int codice) {
    m_errno = codice;
    zip_error_set(&m_errore, codiceZip, codice);
    return -1;
}

zip_int64_t ZipSuFile::richiesta(void *io, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando) {
    auto *z = static_cast<ZipSuFile *>(io);
    switch (comando) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                                              ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                                              ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                                              ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    // The archive starts empty: nothing to read.
    case ZIP_SOURCE_OPEN:
    case ZIP_SOURCE_CLOSE:
    case ZIP_SOURCE_READ:
    case ZIP_SOURCE_TELL:
    case ZIP_SOURCE_SEEK:
    case ZIP_SOURCE_FREE:
    case ZIP_SOURCE_COMMIT_WRITE: // the caller flushes and renames
    case ZIP_SOURCE_REMOVE:
        return 0;
    case ZIP_SOURCE_STAT: {
        auto *st = static_cast<zip_stat_t *>(dati);
        zip_stat_init(st);
        st->size = 0;
        st->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&z->m_errore, dati, quanti);
    case ZIP_SOURCE_BEGIN_WRITE:
    case ZIP_SOURCE_ROLLBACK_WRITE:
        // The file is cut to zero together with the counters, or bytes of an abandoned attempt
        // would stay beyond the new content.
        z->m_posizione = z->m_fine = 0;
        return ::ftruncate(z->m_fd, 0) == 0 ? 0 : z->fallisci(ZIP_ER_WRITE, errno);
    case ZIP_SOURCE_WRITE: {
        if (!IOFile::scriviTutto(z->m_fd, dati, quanti, off_t(z->m_posizione)))
            return z->fallisci(ZIP_ER_WRITE, errno);
        z->m_posizione += quanti;
        // A rewrite further back must not shorten the end: with 100 bytes written, 4 bytes at
        // offset 10 move the position to 14 and leave the end at 100.
        z->m_fine = std::max(z->m_fine, z->m_posizione);
        return zip_int64_t(quanti);
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        auto *a = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, dati, quanti, &z->m_errore);
        if (!a)
            return -1;
        // Any whence other than SEEK_SET and SEEK_CUR counts from the end: end 100 and offset -4
        // give 96.
        const zip_int64_t base = a->whence == SEEK_SET ? 0 : a->whence == SEEK_CUR ? zip_int64_t(z->m_posizione)
                                                                                   : zip_int64_t(z->m_fine);
        if (base + a->offset < 0)
            return z->fallisci(ZIP_ER_INVAL, 0);
        z->m_posizione = zip_uint64_t(base + a->offset);
        return 0;
    }
    case ZIP_SOURCE_TELL_WRITE:
        return zip_int64_t(z->m_posizione);
    default:
        return z->fallisci(ZIP_ER_OPNOTSUPP, 0);
    }
}

zip_t *ZipSuFile::apri() {
    zip_source_t *sorgente = zip_source_function_create(&ZipSuFile::richiesta, this, &m_errore);
    if (!sorgente)
        return nullptr;
    // A successful open takes ownership of the source; after a failed one it is still ours to
    // free.
    zip_t *archivio = zip_open_from_source(sorgente, ZIP_CREATE | ZIP_TRUNCATE, &m_errore);
    if (!archivio)
        zip_source_free(sorgente);
    return archivio;
}

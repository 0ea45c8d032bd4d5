#pragma once

#include <zip.h>

// A libzip archive written straight into an open file (the temporary file of an atomic
// replace), at the offsets libzip asks for; committing leaves the content there, the
// flush and the rename are the caller's.
class ZipSuFile {
public:
    explicit ZipSuFile(int fd) : m_fd(fd) { zip_error_init(&m_errore); }
    ~ZipSuFile() { zip_error_fini(&m_errore); }
    ZipSuFile(const ZipSuFile &) = delete;
    ZipSuFile &operator=(const ZipSuFile &) = delete;

    // A new, empty archive; null on failure.
    zip_t *apri();
    // The system's reason of the last failed write (errno), 0 when none.
    int errnoScrittura() const { return m_errno; }

private:
    static zip_int64_t richiesta(void *io, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando);
    zip_int64_t fallisci(int codiceZip, int codice);

    int m_fd;
    zip_uint64_t m_posizione = 0, m_fine = 0;
    zip_error_t m_errore;
    int m_errno = 0;
};

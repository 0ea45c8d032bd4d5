#pragma once

#include "Archivio.h"
#include "FormatoSchede.h"
#include "IOFile.h"
#include "Scheda.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

namespace Unione {

// A card file open for reading, its whole cards only, in its own format. Read in blocks,
// not mapped: a mapping of two large files would count every page read in the program's
// memory.
class Carte {
public:
    // inOrdine: read from start to end, so the system reads ahead.
    explicit Carte(const QString &percorso, bool inOrdine = false)
        : m_file(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_file.fd() >= 0 && ::fstat(m_file.fd(), &st) == 0
            && FormatoSchede::Riconosci(m_file.fd(), st.st_size, m_formato) != FormatoSchede::Stato::TestaDanneggiata)
            m_schede = m_formato.schede(st.st_size);
        else
            m_file.chiudi();
        if (m_file.fd() >= 0 && inOrdine)
            ::posix_fadvise(m_file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    bool aperta() const { return m_file.fd() >= 0; }
    int schede() const { return m_schede; }
    const FormatoSchede &formato() const { return m_formato; }
    // Sealed with a key the program does not hold.
    bool senzaChiave() const { return m_formato.sigillato() && !m_formato.chiave(); }

    // One thread's reading: its own cipher and buffer.
    class Lettore {
    public:
        explicit Lettore(const Carte &carte) : m_carte(carte), m_codifica(carte.m_formato) {} // throws ENOKEY
        // quante cards from number da on; false with errno set (EBADMSG for a sealed card
        // that does not open).
        bool leggi(int da, int quante, TScheda *schede) {
            const FormatoSchede &f = m_carte.m_formato;
            const std::size_t byte = std::size_t(quante) * std::size_t(f.slot());
            if (!m_carte.aperta() || da < 1) {
                errno = EBADF;
                return false;
            }
            if (!f.sigillato())
                return IOFile::leggiTutto(m_carte.m_file.fd(), schede, byte, f.inizio(da - 1));
            m_sigillati.resize(byte);
            if (!IOFile::leggiTutto(m_carte.m_file.fd(), m_sigillati.data(), byte, f.inizio(da - 1)))
                return false;
            for (int i = 0; i < quante; ++i)
                if (!m_codifica.leggi(m_sigillati.data() + std::size_t(i) * std::size_t(f.slot()), da + i, schede[i])) {
                    errno = EBADMSG;
                    return false;
                }
            return true;
        }

    private:
        const Carte &m_carte;
        CodificaSchede m_codifica;
        std::vector<unsigned char> m_sigillati;
    };

private:
    IOFile::Descrittore m_file;
    FormatoSchede m_formato;
    int m_schede = 0;
};

} // namespace Unione

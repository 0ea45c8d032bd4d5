#pragma once

#include "IOFile.h"
#include "Scheda.h"

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <sys/stat.h>

namespace Unione {

// A card file open for reading, its whole cards only. Read in blocks, not mapped: a
// mapping of two large files would count every page read in the program's memory.
class Carte {
public:
    // inOrdine: read from start to end, so the system reads ahead.
    explicit Carte(const QString &percorso, bool inOrdine = false)
        : m_file(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_file.fd() >= 0 && ::fstat(m_file.fd(), &st) == 0)
            m_schede = int(st.st_size / DimensioneScheda);
        if (m_file.fd() >= 0 && inOrdine)
            ::posix_fadvise(m_file.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }

    bool aperta() const { return m_file.fd() >= 0; }
    int schede() const { return m_schede; }
    // quante cards from number da on.
    bool leggi(int da, int quante, TScheda *schede) const {
        return aperta() && da >= 1
               && IOFile::leggiTutto(m_file.fd(), schede, std::size_t(quante) * DimensioneScheda,
                                     IOFile::inizioDi(da - 1));
    }

private:
    IOFile::Descrittore m_file;
    int m_schede = 0;
};

} // namespace Unione

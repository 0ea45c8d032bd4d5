#include "SalvataggioInterrotto.h"

#include "IOFile.h"
#include "IndiceSchede.h"
#include "Storico.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SalvataggioInterrotto {

bool Ripara(const QString &archivio, int fd) {
    const std::optional<Storico::UltimaVersione> ultima = Storico::Ultima(archivio);
    struct stat st {};
    // Only the card file the save was made to: one put in place since (a restore, a copy
    // by hand) has cards of its own.
    if (!ultima || ultima->sommaNuova == 0 || ::fstat(fd, &st) != 0 || quint64(st.st_dev) != ultima->dispositivo
        || quint64(st.st_ino) != ultima->inode || ultima->numero < 1
        || st.st_size < IOFile::inizioDi(ultima->numero))
        return false;
    TScheda scheda;
    if (!IOFile::leggiTutto(fd, &scheda, sizeof scheda, IOFile::inizioDi(ultima->numero - 1)))
        return false;
    if (Storico::Somma(scheda) == ultima->sommaNuova || std::memcmp(&scheda, &ultima->vecchia, sizeof scheda) == 0)
        return false;
    if (!IOFile::scriviTutto(fd, &ultima->vecchia, sizeof ultima->vecchia, IOFile::inizioDi(ultima->numero - 1))
        || ::fdatasync(fd) != 0)
        return false; // the next writer tries again
    RegistroIndice::Dimentica();
    return true;
}

} // namespace SalvataggioInterrotto

#include "SalvataggioInterrotto.h"

#include "Archivio.h"
#include "IOFile.h"
#include "IndiceSchede.h"
#include "Storico.h"

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SalvataggioInterrotto {

Esito Ripara(const QString &archivio, int fd) {
    const std::optional<Storico::UltimaVersione> ultima = Storico::Ultima(archivio);
    struct stat st {};
    FormatoSchede formato;
    // Only the card file the save was made to: one put in place since (a restore, a copy
    // by hand) has cards of its own.
    if (!ultima || ultima->sommaNuova == 0 || ::fstat(fd, &st) != 0 || quint64(st.st_dev) != ultima->dispositivo
        || quint64(st.st_ino) != ultima->inode || ultima->numero < 1
        || FormatoSchede::Riconosci(fd, st.st_size, formato) != (ultima->sigillata ? FormatoSchede::Stato::Sigillato
                                                                                 : FormatoSchede::Stato::Chiaro)
        || st.st_size < formato.inizio(ultima->numero))
        return Esito::Niente;
    if (formato.sigillato() && !formato.chiave())
        return Esito::Rimandata;
    const std::size_t slot = std::size_t(formato.slot());
    const off_t dove = formato.inizio(ultima->numero - 1);
    SlotScheda letta;
    if (!IOFile::leggiTutto(fd, letta.byte, slot, dove) || std::memcmp(letta.byte, ultima->vecchia.byte, slot) == 0)
        return Esito::Niente;
    CodificaSchede codifica(formato);
    TScheda scheda;
    if (codifica.leggi(letta.byte, ultima->numero, scheda) && codifica.somma(scheda) == ultima->sommaNuova)
        return Esito::Niente;
    if (!IOFile::scriviTutto(fd, ultima->vecchia.byte, slot, dove) || ::fdatasync(fd) != 0)
        return Esito::Niente; // the next writer tries again
    RegistroIndice::Dimentica();
    return Esito::Rimessa;
}

} // namespace SalvataggioInterrotto

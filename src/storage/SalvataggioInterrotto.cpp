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
        || (ultima->sigillata && formato.versione() != ultima->sigillo)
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
    const bool aperta = codifica.leggi(letta.byte, ultima->numero, scheda);
    if (aperta && codifica.somma(scheda) == ultima->sommaNuova)
        return Esito::Niente;
    // The second sealed format keeps the version sealed in its entry's role: the card on
    // disk may still be it, and what goes back is it sealed anew as the card.
    SlotScheda rimessa = ultima->vecchia;
    if (formato.sigillato() && ultima->sigillo >= 2) {
        // Only a card whose write the header still notes as under way can be torn: any
        // other was put there whole by something else (a copy put back by hand), and stays.
        unsigned char testa[FormatoSchede::DimensioneTesta];
        RiassuntoSchede riassunto;
        if (!ultima->aperta || (aperta && StessoContenuto(scheda, ultima->chiara))
            || !IOFile::leggiTutto(fd, testa, sizeof testa, 0) || !riassunto.leggi(testa, *formato.chiave())
            || riassunto.inCorso != quint32(ultima->numero))
            return Esito::Niente;
        codifica.scrivi(ultima->chiara, ultima->numero, rimessa.byte);
    }
    if (!IOFile::scriviTutto(fd, rimessa.byte, slot, dove) || ::fdatasync(fd) != 0)
        return Esito::Niente; // the next writer tries again
    RegistroIndice::Dimentica();
    return Esito::Rimessa;
}

} // namespace SalvataggioInterrotto

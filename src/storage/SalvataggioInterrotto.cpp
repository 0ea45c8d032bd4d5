#include "SalvataggioInterrotto.h"

#include "Archivio.h"
#include "AvvisoRiparazioni.h"
#include "IOFile.h"
#include "IndiceSchede.h"
#include "Storico.h"

#include <QDateTime>

#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace SalvataggioInterrotto {

namespace {

enum class Trovata { Rimettere, Lasciare, Altra };

// A sealed card that opens is whole: the old one, the new one, or one put there whole by
// something else (Altra). Only one that does not open can be the write cut short, and
// what goes back must itself open as the card the entry says it is.
Trovata sigillata(const Storico::UltimaVersione &ultima, const FormatoSchede &formato, CodificaSchede &codifica,
                  const SlotScheda &letta, int fd) {
    TScheda scheda;
    if (codifica.leggi(letta.byte, ultima.numero, scheda)) {
        // Told by the sums the entry's head keeps: its own card may be torn by the same cut.
        const quint32 somma = codifica.somma(scheda);
        return somma == ultima.somma || somma == ultima.sommaNuova || (ultima.aperta && StessoContenuto(scheda, ultima.chiara))
                   ? Trovata::Lasciare
                   : Trovata::Altra;
    }
    if (ultima.sigillo < 2)
        return codifica.leggi(ultima.vecchia.byte, ultima.numero, scheda) && codifica.somma(scheda) == ultima.somma
                   ? Trovata::Rimettere
                   : Trovata::Lasciare;
    // The second format: only a card whose write the header still notes as under way.
    unsigned char testa[FormatoSchede::DimensioneTesta];
    RiassuntoSchede riassunto;
    return ultima.aperta && IOFile::leggiTutto(fd, testa, sizeof testa, 0) && riassunto.leggi(testa, *formato.chiave())
                   && riassunto.inCorso == quint32(ultima.numero)
               ? Trovata::Rimettere
               : Trovata::Lasciare;
}

// A plain card is told by its pieces: each the new card's or the old one's is the write cut
// short; any other is not this save's (Altra), and stays. An entry of the first layout has
// no pieces: then only the very card file the save was made to.
Trovata chiara(const Storico::UltimaVersione &ultima, const FormatoSchede &formato, CodificaSchede &codifica,
               const SlotScheda &letta, const struct stat &st) {
    TScheda scheda;
    if (codifica.leggi(letta.byte, ultima.numero, scheda) && codifica.somma(scheda) == ultima.sommaNuova)
        return Trovata::Lasciare;
    if (!ultima.pezzi)
        return quint64(st.st_dev) == ultima.dispositivo && quint64(st.st_ino) == ultima.inode ? Trovata::Rimettere
                                                                                               : Trovata::Lasciare;
    return PezziScheda::Confronta(letta.byte, ultima.vecchia.byte, ultima.pezziNuova, formato.slot(),
                                  formato.inizio(ultima.numero - 1))
                   == PezziScheda::Confronto::Altra
               ? Trovata::Altra
               : Trovata::Rimettere;
}

// A card found as neither is said once: a version entry as a save of it would have made
// (the card before, then this one), so that the history tells what happened and the next
// opening finds nothing to explain.
void annotaAltra(const QString &archivio, const FormatoSchede &formato, CodificaSchede &codifica,
                 const Storico::UltimaVersione &ultima, const SlotScheda &letta, const struct stat &st) {
    Storico::VersioneDaAccodare v;
    v.numero = ultima.numero;
    v.prendi(formato, ultima.vecchia, ultima.aperta ? &ultima.chiara : nullptr);
    v.somma = ultima.somma;
    TScheda trovata;
    codifica.leggi(letta.byte, ultima.numero, trovata);
    v.sommaNuova = codifica.somma(trovata);
    v.pezzi = true;
    v.pezziNuova = PezziScheda::Di(letta.byte, formato.slot(), formato.inizio(ultima.numero - 1));
    if (Storico::Accoda(archivio, formato, v, st, QDateTime::currentMSecsSinceEpoch()))
        AvvisoRiparazioni::Avvisa(AvvisoRiparazioni::Esito::SchedaLasciata, ultima.numero);
}

} // namespace

Esito Ripara(const QString &archivio, int fd) {
    const std::optional<Storico::UltimaVersione> ultima = Storico::Ultima(archivio);
    struct stat st {};
    FormatoSchede formato;
    if (!ultima || ultima->sommaNuova == 0 || ::fstat(fd, &st) != 0 || ultima->numero < 1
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
    switch (formato.sigillato() ? sigillata(*ultima, formato, codifica, letta, fd)
                                : chiara(*ultima, formato, codifica, letta, st)) {
    case Trovata::Lasciare:
        return Esito::Niente;
    case Trovata::Altra:
        // Said when it is still the card file the save was made to (put back in place,
        // written by another program); one put there whole since (a synchronising program's,
        // a restored one) is another file, with cards of its own.
        if (ultima->pezzi && quint32(st.st_ino) == quint32(ultima->inode))
            annotaAltra(archivio, formato, codifica, *ultima, letta, st);
        return Esito::Niente;
    case Trovata::Rimettere:
        break;
    }
    // The second sealed format keeps the version sealed in its entry's role: what goes back
    // is it sealed anew as the card.
    SlotScheda rimessa = ultima->vecchia;
    if (formato.riassunto())
        codifica.scrivi(ultima->chiara, ultima->numero, rimessa.byte);
    if (!IOFile::scriviTutto(fd, rimessa.byte, slot, dove) || ::fdatasync(fd) != 0)
        return Esito::Niente; // the next writer tries again
    RegistroIndice::Dimentica();
    return Esito::Rimessa;
}

} // namespace SalvataggioInterrotto

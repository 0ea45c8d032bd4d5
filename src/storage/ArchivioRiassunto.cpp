// What the header of a sealed card file of the second format vouches for, kept true by
// every write: the card to be written noted and flushed in the header first, then the card
// itself, then the note cleared; and, after a crash, whatever the disk holds of that card
// explained and the header made to agree (riconcilia).
#include "Archivio.h"

#include "IOFile.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace IOFile;

namespace {

bool leggiTesta(int fd, unsigned char (&testa)[FormatoSchede::DimensioneTesta]) {
    return leggiTutto(fd, testa, sizeof testa, 0);
}

bool scriviTesta(int fd, const FormatoSchede &formato, const RiassuntoSchede &r, bool flush) {
    const QByteArray testa = formato.testaNuova(r);
    return scriviTutto(fd, testa.constData(), std::size_t(testa.size()), 0) && (!flush || ::fdatasync(fd) == 0);
}

} // namespace

void TArchivio::leggiRiassunto() {
    if (!m_formato.riassunto())
        return;
    const auto chiave = m_formato.chiave();
    unsigned char testa[FormatoSchede::DimensioneTesta];
    if (!chiave) {
        errno = ENOKEY;
        fallisci("open");
    }
    if (!leggiTesta(m_fd, testa))
        fallisci("read");
    struct stat st {};
    if (!m_riassunto.leggi(testa, *chiave) || (::fstat(m_fd, &st) == 0 && Discorde(st, m_riassunto))) {
        errno = EBADMSG;
        fallisci("read");
    }
}

void TArchivio::verificaConteggio() {
    if (!m_formato.riassunto())
        return;
    stato();
    const RiassuntoSchede &r = m_riassunto;
    // An append noted but not yet on the disk (its writer died before it): explained, and
    // put right by the next write.
    const bool accodataInCorso = r.inCorso == r.schede && RiassuntoSchede::Vuota(r.prima);
    if (quint32(m_schede) == r.schede || (accodataInCorso && quint32(m_schede) + 1 == r.schede))
        return;
    errno = EBADMSG; // cut back, or grown by cards the header does not know
    fallisci("read");
}

void TArchivio::scriviAnnotata(int indice, const unsigned char *prima, const SlotScheda &slot) {
    const auto chiave = m_formato.chiave();
    if (!chiave) {
        errno = ENOKEY;
        fallisci("write");
    }
    RiassuntoSchede r = m_riassunto;
    r.annota(quint32(indice + 1), prima ? RiassuntoSchede::Etichetta(prima) : nullptr,
             RiassuntoSchede::Etichetta(slot.byte), *chiave);
    if (!scriviTesta(m_fd, m_formato, r, true))
        fallisci("write");
    m_riassunto = r;
    scriviSlot(indice, slot);
    // Written and flushed: the note goes (flushed with the next write, or explained).
    r.inCorso = 0;
    r.prima = r.dopo = {};
    if (scriviTesta(m_fd, m_formato, r, false))
        m_riassunto = r;
}

void TArchivio::riconcilia(int fd) {
    struct stat st {};
    FormatoSchede formato;
    if (::fstat(fd, &st) != 0 || FormatoSchede::Riconosci(fd, st.st_size, formato) != FormatoSchede::Stato::Sigillato
        || !formato.riassunto())
        return;
    const auto chiave = formato.chiave();
    unsigned char testa[FormatoSchede::DimensioneTesta];
    RiassuntoSchede r;
    if (!chiave || !leggiTesta(fd, testa) || !r.leggi(testa, *chiave) || r.inCorso == 0)
        return;
    const int numero = int(r.inCorso), intere = formato.schede(st.st_size);
    const bool accodata = RiassuntoSchede::Vuota(r.prima);
    SlotScheda slot;
    const bool presente = numero <= intere && leggiTutto(fd, slot.byte, std::size_t(formato.slot()), formato.inizio(numero - 1));
    const unsigned char *etichetta = presente ? RiassuntoSchede::Etichetta(slot.byte) : nullptr;
    const auto uguale = [&](const RiassuntoSchede::Somma &s) {
        return etichetta && std::memcmp(etichetta, s.data(), RiassuntoSchede::Byte) == 0;
    };
    // A card is there only when it opens: a power cut may keep the page with its tag and
    // lose the one before.
    TScheda scheda;
    CodificaSchede codifica(formato);
    const bool apre = presente && codifica.leggi(slot.byte, numero, scheda);
    RiassuntoSchede::Aggiungi(r.somma, RiassuntoSchede::Parte(*chiave, quint32(numero), r.dopo.data()));
    if (uguale(r.dopo) && apre) {
        RiassuntoSchede::Aggiungi(r.somma, RiassuntoSchede::Parte(*chiave, quint32(numero), r.dopo.data()));
    } else if (accodata) {
        // The appended card never reached the disk whole: it was never reported, and goes.
        --r.schede;
        if (intere >= numero && ::ftruncate(fd, formato.inizio(numero - 1)) != 0)
            return;
    } else {
        // The card as it was (its write never landed), or put back whole by the repair of
        // the save: either is a card of this file (the first, whatever it was: a card that did
        // not open before the save stays as it was); anything else is not explained.
        if (!apre && !uguale(r.prima))
            return;
        RiassuntoSchede::Aggiungi(r.somma, RiassuntoSchede::Parte(*chiave, quint32(numero), etichetta));
    }
    r.inCorso = 0;
    r.prima = r.dopo = {};
    if (scriviTesta(fd, formato, r, true))
        RegistroIndice::Dimentica();
}

namespace {

// The card files found not to be the cards their headers vouch for, by identity and sum:
// refused from then on, until the file is another (a copy restored).
struct Discordanza {
    dev_t dispositivo;
    ino_t inode;
    RiassuntoSchede::Somma somma;
};
std::mutex &guardiaDiscordanze() {
    static std::mutex m;
    return m;
}
std::vector<Discordanza> &discordanze() {
    static std::vector<Discordanza> d;
    return d;
}

} // namespace

bool TArchivio::Discorde(const struct stat &st, const RiassuntoSchede &r) {
    std::lock_guard<std::mutex> g(guardiaDiscordanze());
    for (const Discordanza &d : discordanze())
        if (d.dispositivo == st.st_dev && d.inode == st.st_ino && d.somma == r.somma)
            return true;
    return false;
}

bool TArchivio::rileggiRiassunto(RiassuntoSchede &r) {
    const auto chiave = m_formato.chiave();
    unsigned char testa[FormatoSchede::DimensioneTesta];
    return chiave && leggiTesta(m_fd, testa) && r.leggi(testa, *chiave);
}

bool TArchivio::sommaConcorde(const RiassuntoSchede &riletto) {
    // Only a scan of every card, with the header the same from before it to after it and
    // no write noted in it, can tell: otherwise the next whole scan does.
    if (!m_formato.riassunto() || !m_sommaCompleta || m_riassunto.inCorso != 0 || riletto.inCorso != 0
        || riletto.schede != m_riassunto.schede || riletto.somma != m_riassunto.somma
        || quint32(m_schede) != riletto.schede || m_sommaLetta == riletto.somma)
        return true;
    struct stat st {};
    if (::fstat(m_fd, &st) == 0) {
        std::lock_guard<std::mutex> g(guardiaDiscordanze());
        discordanze().push_back({st.st_dev, st.st_ino, riletto.somma});
    }
    return false;
}

TArchivio::Garanzia TArchivio::Garantite(const QString &percorso) {
    Garanzia g;
    const IOFile::Descrittore file(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    FormatoSchede formato;
    unsigned char testa[FormatoSchede::DimensioneTesta];
    RiassuntoSchede r;
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0
        || FormatoSchede::Riconosci(file.fd(), st.st_size, formato) != FormatoSchede::Stato::Sigillato
        || !formato.riassunto() || !formato.chiave() || !leggiTesta(file.fd(), testa) || !r.leggi(testa, *formato.chiave()))
        return g;
    g.nelFile = formato.schede(st.st_size);
    g.garantite = int(r.schede);
    g.cambiate = Discorde(st, r);
    return g;
}

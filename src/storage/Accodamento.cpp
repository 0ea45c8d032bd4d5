#include "Archivio.h"

#include "IOFile.h"
#include "ImportazioneInterrotta.h"
#include "Storico.h"

#include <QDateTime>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace IOFile;

const char *const TArchivio::Accodamento::Occupato = "the card file is locked by another copy";
const char *const TArchivio::Accodamento::Cambiato = "the card file changed since the merge was planned";

TArchivio::Accodamento::Accodamento(const QString &percorso) : Accodamento(percorso, Piano()) {}

TArchivio::Accodamento::Accodamento(const QString &percorso, const Piano &piano) : m_percorso(percorso) {
    TArchivio crea(percorso); // a missing card file is made as any operation makes it
    crea.Apri();
    crea.Chiudi();
    m_fd = ::open(QFile::encodeName(percorso).constData(), O_RDWR | O_CLOEXEC);
    if (m_fd < 0)
        fallisci("open");
    // A copy that writes one card holds the lock for a moment; longer means a long work.
    for (int tentativo = 0; ::flock(m_fd, LOCK_EX | LOCK_NB) != 0; ++tentativo) {
        if ((errno != EWOULDBLOCK && errno != EINTR) || tentativo == 40) {
            ::close(m_fd);
            m_fd = -1;
            throw ErroreArchivio(Occupato);
        }
        ::usleep(50000);
    }
    try {
        // A card file put in another's place between the opening and the lock is not the
        // archive's any more.
        struct stat st {}, nominato{};
        if (::fstat(m_fd, &st) != 0 || ::stat(QFile::encodeName(percorso).constData(), &nominato) != 0
            || st.st_dev != nominato.st_dev || st.st_ino != nominato.st_ino) {
            errno = ESTALE;
            fallisci("open");
        }
        // What an earlier import or save left halfway goes before this one begins.
        TArchivio::riparaSottoBlocco(percorso, m_fd);
        if (::fstat(m_fd, &st) != 0)
            fallisci("stat");
        if (FormatoSchede::DellArchivio(m_fd, st.st_size, percorso, m_formato) == FormatoSchede::Stato::TestaDanneggiata) {
            errno = EBADMSG;
            fallisci("read");
        }
        m_codifica = std::make_unique<CodificaSchede>(m_formato);
        if (m_formato.riassunto()) {
            m_chiave = m_formato.chiave();
            const auto &chiave = m_chiave;
            m_testaPrima.resize(FormatoSchede::DimensioneTesta);
            if (!leggiTutto(m_fd, m_testaPrima.data(), std::size_t(m_testaPrima.size()), 0))
                fallisci("read");
            if (!chiave || !m_riassunto.leggi(reinterpret_cast<const unsigned char *>(m_testaPrima.constData()), *chiave)) {
                errno = chiave ? EBADMSG : ENOKEY;
                fallisci("read");
            }
        }
        m_dimensionePrima = st.st_size;
        const int schede = m_formato.schede(st.st_size);
        const off_t interi = m_formato.inizio(schede);
        if (piano.schede >= 0 && schede != piano.schede)
            throw ErroreArchivio(Cambiato);
        m_frammento.resize(qsizetype(st.st_size - interi));
        if (!m_frammento.isEmpty() && !leggiTutto(m_fd, m_frammento.data(), std::size_t(m_frammento.size()), interi))
            fallisci("read");
        m_primo = schede + 1;
        sovrascrivi(piano);
    } catch (...) {
        if (m_registrato)
            ripristina();
        ::close(m_fd); // the lock goes with the handle
        m_fd = -1;
        throw;
    }
    m_blocco.reserve(SchedePerBlocco);
}

TArchivio::Accodamento::~Accodamento() {
    if (m_fd < 0)
        return;
    if (!m_concluso)
        ripristina();
    ::close(m_fd);
}

void TArchivio::Accodamento::fallisci(const char *operazione) {
    const int codice = errno;
    throw ErroreArchivio(std::string(operazione) + " " + QFile::encodeName(m_percorso).toStdString() + ": "
                             + std::strerror(codice),
                         codice);
}

// Under the lock, before any card is written: the cards to overwrite checked, and with
// the names of the files to add durably noted (a crash from here on is undone by whoever
// opens the card file next); the overwritten ones kept in the history, then written.
void TArchivio::Accodamento::sovrascrivi(const Piano &piano) {
    const std::vector<Sovrascrittura> &da = piano.sovrascritture;
    // The card as it is now, checked against the one the plan was made from (by the CRC-32
    // of its content, whatever the format); codifica is the caller's thread's own.
    const auto vecchia = [&](CodificaSchede &codifica, std::size_t k, Storico::VersioneDaAccodare &v,
                             bool &cambiato) {
        v.numero = da[k].numero;
        if (v.numero < 1 || v.numero >= m_primo) {
            cambiato = true;
            return false;
        }
        if (!leggiTutto(m_fd, v.vecchia.byte, std::size_t(m_formato.slot()), m_formato.inizio(v.numero - 1)))
            return false;
        TScheda chiara;
        cambiato = !codifica.leggi(v.vecchia.byte, v.numero, chiara) || Storico::Somma(chiara) != da[k].sommaAttesa;
        v.somma = codifica.somma(chiara);
        v.prendi(m_formato, v.vecchia, &chiara);
        return !cambiato;
    };
    // The history takes the cards as they are while the record does: both are on the disk
    // before the first card is overwritten. Versions kept for a merge that then does not
    // happen are versions the cards still are, which the history leaves out.
    bool storico = true, cambiatoStorico = false;
    int erroreStorico = 0;
    CodificaSchede codificaStorico(m_formato), codifica(m_formato);
    std::thread versioni;
    if (!da.empty())
        versioni = std::thread([&] {
            TScheda nuova;
            struct stat st {};
            CodificaSchede &codifica = codificaStorico;
            storico = ::fstat(m_fd, &st) == 0
                      && Storico::AccodaVersioni(
                          m_percorso, m_formato, da.size(),
                          [&](std::size_t k, Storico::VersioneDaAccodare &v) {
                              if (!vecchia(codifica, k, v, cambiatoStorico) || !piano.nuova(k, nuova))
                                  return false;
                              v.sommaNuova = codifica.somma(nuova);
                              return true;
                          },
                          st, QDateTime::currentMSecsSinceEpoch());
            erroreStorico = errno;
        });
    bool cambiato = false;
    const bool registrato = ImportazioneInterrotta::Registra(
        m_percorso, m_fd, m_dimensionePrima, m_frammento, da.size(),
        [&](std::size_t k, Storico::VersioneDaAccodare &v) { return vecchia(codifica, k, v, cambiato); },
        piano.allegati, m_testaPrima);
    const int erroreRegistro = errno;
    if (versioni.joinable())
        versioni.join();
    m_registrato = registrato;
    if (cambiato || cambiatoStorico)
        throw ErroreArchivio(Cambiato);
    errno = registrato ? erroreStorico : erroreRegistro;
    if (!registrato || !storico)
        fallisci("write");
    m_sovrascritte = !da.empty();
    TScheda nuova;
    SlotScheda slot;
    for (std::size_t k = 0; k < da.size(); ++k) {
        if (!piano.nuova(k, nuova))
            fallisci("write");
        m_codifica->scrivi(nuova, da[k].numero, slot.byte);
        if (m_formato.riassunto()) {
            SlotScheda prima;
            if (!leggiTutto(m_fd, prima.byte, std::size_t(m_formato.slot()), m_formato.inizio(da[k].numero - 1)))
                fallisci("read");
            aggiungiAlRiassunto(da[k].numero, slot.byte, prima.byte);
        }
        if (!scriviTutto(m_fd, slot.byte, std::size_t(m_formato.slot()), m_formato.inizio(da[k].numero - 1)))
            fallisci("write");
    }
}

void TArchivio::Accodamento::aggiungiAlRiassunto(int numero, const unsigned char *slot, const unsigned char *prima) {
    const Sigillo::Chiave &chiave = *m_chiave; // held since the header was read with it
    if (prima)
        RiassuntoSchede::Aggiungi(m_riassunto.somma, RiassuntoSchede::Parte(chiave, quint32(numero),
                                                                             RiassuntoSchede::Etichetta(prima)));
    RiassuntoSchede::Aggiungi(m_riassunto.somma,
                              RiassuntoSchede::Parte(chiave, quint32(numero), RiassuntoSchede::Etichetta(slot)));
}

void TArchivio::Accodamento::ripristina() {
    // Still under the lock: back to the very bytes there were before. Only once they are
    // on the disk does the record go; else the next opening does it again.
    ImportazioneInterrotta::Annulla(m_percorso, m_fd);
    RegistroIndice::Dimentica();
}

bool TArchivio::Accodamento::scriviBlocco() {
    if (m_blocco.empty())
        return true;
    const off_t dove = m_formato.inizio(m_primo - 1 + m_scritte);
    const std::size_t slot = std::size_t(m_formato.slot()), byte = m_blocco.size() * slot;
    const void *dati = m_blocco.data();
    if (m_formato.sigillato()) {
        m_sigillati.resize(byte);
        for (std::size_t i = 0; i < m_blocco.size(); ++i) {
            unsigned char *sigillata = m_sigillati.data() + i * slot;
            m_codifica->scrivi(m_blocco[i], m_primo + m_scritte + int(i), sigillata);
            if (m_formato.riassunto())
                aggiungiAlRiassunto(m_primo + m_scritte + int(i), sigillata);
        }
        dati = m_sigillati.data();
    }
    if (!scriviTutto(m_fd, dati, byte, dove))
        return false;
    // Sent on to the disk while the next cards are made: the flush at the end waits less.
    ::sync_file_range(m_fd, dove, off_t(byte), SYNC_FILE_RANGE_WRITE);
    m_scritte += int(m_blocco.size());
    m_blocco.clear();
    return true;
}

void TArchivio::Accodamento::aggiungi(const TScheda &scheda) {
    if (m_fd < 0 || m_concluso) {
        errno = EBADF;
        fallisci("append");
    }
    m_blocco.push_back(scheda);
    if (int(m_blocco.size()) == SchedePerBlocco && !scriviBlocco())
        fallisci("write");
}

std::pair<int, int> TArchivio::Accodamento::concludi() {
    if (m_fd < 0 || m_concluso) {
        errno = EBADF;
        fallisci("append");
    }
    // The cards are final only once the record is gone for good; a record that cannot be
    // removed would take them away at the next opening, so then none is kept.
    if (!scriviBlocco() || ::fdatasync(m_fd) != 0)
        fallisci("write");
    // The header vouches for the new cards before the record goes: a crash between the two
    // undoes the import, the header with it.
    if (m_formato.riassunto()) {
        m_riassunto.schede = quint32(m_primo - 1 + m_scritte);
        m_riassunto.inCorso = 0;
        m_riassunto.prima = m_riassunto.dopo = {};
        const QByteArray testa = m_formato.testaNuova(m_riassunto); // a failure: the destructor puts all back
        if (!scriviTutto(m_fd, testa.constData(), std::size_t(testa.size()), 0) || ::fdatasync(m_fd) != 0)
            fallisci("write");
    }
    if (!ImportazioneInterrotta::Rimuovi(m_percorso))
        fallisci("write");
    m_concluso = true; // the next search reads only these cards into the kept index
    if (m_sovrascritte)
        RegistroIndice::Dimentica();
    ::close(m_fd);
    m_fd = -1;
    return {m_primo, m_primo + m_scritte - 1};
}

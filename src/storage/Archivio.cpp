#include "Archivio.h"

#include "AggiuntaInCorso.h"
#include "AreaGrande.h"
#include "FileChiavi.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "SegnoCifratura.h"
#include "Storico.h"

#include <QDateTime>
#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace IOFile;

TArchivio::TArchivio(QString percorso) : m_percorso(std::move(percorso)) {}

TArchivio::~TArchivio() {
    if (m_fd >= 0)
        ::close(m_fd);
}

void TArchivio::fallisci(const char *operazione) {
    const int codice = errno;
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    throw ErroreArchivio(std::string(operazione) + " " + QFile::encodeName(m_percorso).toStdString() + ": "
                             + std::strerror(codice),
                         codice);
}

void TArchivio::richiediAperto(const char *operazione) {
    if (m_fd < 0) {
        errno = EBADF;
        fallisci(operazione);
    }
}

void TArchivio::Apri() {
    Chiudi();
    const QByteArray nome = QFile::encodeName(m_percorso);
    m_solaLettura = false;
    // Only a missing file is created; O_EXCL makes sure an existing one is never replaced.
    // Another copy may create it at the same moment: then it is opened as it is.
    for (int tentativo = 0; m_fd < 0 && tentativo < 3; ++tentativo) {
        m_fd = ::open(nome.constData(), O_RDWR | O_CLOEXEC);
        if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // An archive on a CD or a read-only share is still read; writes say why not.
            m_fd = ::open(nome.constData(), O_RDONLY | O_CLOEXEC);
            m_solaLettura = m_fd >= 0;
        }
        if (m_fd >= 0 || errno != ENOENT)
            break;
        m_fd = ::open(nome.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (m_fd >= 0)
            SincronizzaCartella(m_percorso); // the new name survives a power cut
        else if (errno != EEXIST)
            break;
    }
    if (m_fd < 0)
        fallisci("open");
    if (!m_solaLettura)
        preparaSigillato();
    riconosci();
    if (!m_solaLettura)
        riparaSeServe();
    leggiRiassunto(); // read as the repairs left it
    verificaConteggio();
    m_posizione = 0;
    m_lettiNelBlocco = 0;
    {
        std::lock_guard<std::mutex> g(m_guardiaDanneggiate);
        m_danneggiate.clear();
    }
    NumeroSchede();
}

// A card file of an encrypted archive (its key file lies beside it) that has no header
// yet, just made or cut by a crash before its first card, gets one under the lock, before
// anyone can write a plain card into it.
void TArchivio::preparaSigillato() {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fallisci("stat");
    if (st.st_size >= FormatoSchede::DimensioneTesta || !SegnoCifratura::Atteso(m_percorso))
        return;
    FormatoSchede letto;
    if (st.st_size > 0 && FormatoSchede::Riconosci(m_fd, st.st_size, letto) != FormatoSchede::Stato::TestaDanneggiata)
        return; // a plain file's damaged tail: no cards, and no header either
    FileChiavi chiavi;
    if (FileChiavi::Leggi(FileChiavi::Percorso(m_percorso), chiavi) != FileChiavi::Lettura::Letto) {
        errno = ENOKEY; // no plain card may go into an encrypted archive
        fallisci("open");
    }
    const QByteArray testa = FormatoSchede::Sigillato(chiavi.id, chiavi.recupero()).testaNuova();
    BloccoFile esclusivo(m_fd, LOCK_EX);
    if (::fstat(m_fd, &st) != 0)
        fallisci("stat");
    if (st.st_size >= FormatoSchede::DimensioneTesta)
        return; // another copy was first
    if (::ftruncate(m_fd, 0) != 0 || !scriviTutto(m_fd, testa.constData(), std::size_t(testa.size()), 0)
        || ::fdatasync(m_fd) != 0)
        fallisci("write");
}

void TArchivio::riconosci() {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fallisci("stat");
    FormatoSchede formato;
    if (FormatoSchede::DellArchivio(m_fd, st.st_size, m_percorso, formato) == FormatoSchede::Stato::TestaDanneggiata) {
        errno = EBADMSG;
        fallisci("read");
    }
    if (!m_codifica || formato.sigillato() != m_formato.sigillato() || formato.id() != m_formato.id()
        || formato.versione() != m_formato.versione()) {
        m_formato = formato;
        m_codifica.reset();
        try {
            m_codifica = std::make_unique<CodificaSchede>(m_formato);
        } catch (const ErroreArchivio &e) {
            errno = e.codice();
            fallisci("open");
        }
    }
}

void TArchivio::Chiudi() {
    m_blocco.clear();
    m_blocco.shrink_to_fit();
    m_sigillati.clear();
    m_sigillati.shrink_to_fit();
    m_codifica.reset(); // the key goes with the last of its users
    m_lettiNelBlocco = 0;
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0)
        fallisci("close");
}

struct stat TArchivio::stato() {
    richiediAperto("count");
    struct stat st {};
    if (::fstat(m_fd, &st) != 0)
        fallisci("stat");
    m_schede = m_formato.schede(st.st_size);
    return st;
}

int TArchivio::NumeroSchede() {
    stato();
    return m_schede;
}

void TArchivio::leggiSlot(int indice, SlotScheda &slot) {
    if (!leggiTutto(m_fd, slot.byte, std::size_t(m_formato.slot()), m_formato.inizio(indice)))
        fallisci("read");
}

TScheda TArchivio::LeggiScheda(int numero) {
    richiediAperto("read");
    if (numero < 1) {
        errno = EINVAL;
        fallisci("read");
    }
    SlotScheda slot;
    leggiSlot(numero - 1, slot);
    m_posizione = numero;
    m_lettiNelBlocco = 0;
    TScheda scheda;
    if (!m_codifica->leggi(slot.byte, numero, scheda))
        throw SchedaDanneggiata(numero);
    return scheda;
}

bool TArchivio::leggiSchede(int da, int quante, TScheda *schede) {
    const std::size_t byte = std::size_t(quante) * std::size_t(m_formato.slot());
    if (!m_formato.sigillato())
        return leggiTutto(m_fd, schede, byte, m_formato.inizio(da));
    m_sigillati.resize(byte);
    if (!leggiTutto(m_fd, m_sigillati.data(), byte, m_formato.inizio(da)))
        return false;
    for (int i = 0; i < quante; ++i)
        if (!m_codifica->leggi(m_sigillati.data() + std::size_t(i) * std::size_t(m_formato.slot()), da + i + 1,
                               schede[i])) {
            std::lock_guard<std::mutex> g(m_guardiaDanneggiate);
            m_danneggiate.push_back(da + i + 1);
        }
    return true;
}

std::vector<int> TArchivio::Danneggiate() const {
    std::lock_guard<std::mutex> g(const_cast<std::mutex &>(m_guardiaDanneggiate));
    std::vector<int> numeri = m_danneggiate;
    std::sort(numeri.begin(), numeri.end());
    numeri.erase(std::unique(numeri.begin(), numeri.end()), numeri.end());
    return numeri;
}

void TArchivio::scriviSlot(int indice, const SlotScheda &slot) {
    // Flushed before returning, so that a success reported afterwards is true.
    if (!scriviTutto(m_fd, slot.byte, std::size_t(m_formato.slot()), m_formato.inizio(indice))
        || ::fdatasync(m_fd) != 0)
        fallisci("write");
    m_posizione = indice + 1;
    m_lettiNelBlocco = 0;
}

void TArchivio::richiediScrivibile(const char *operazione) {
    richiediAperto(operazione);
    if (m_solaLettura) {
        errno = EROFS;
        fallisci(operazione);
    }
}

void TArchivio::ScriviScheda(int numero, const TScheda &scheda) {
    richiediScrivibile("write");
    prendiPerScrivere();
    BloccoFile esclusivo(m_fd, BloccoFile::GiaPreso{});
    const struct stat prima = stato();
    // Writing past the last card would leave a hole of empty cards in the file.
    if (numero < 1 || numero > m_schede) {
        errno = EINVAL;
        fallisci("write");
    }
    // The card as it is on disk goes to the history first, with the checksum of the card
    // that takes its place: a save never overwrites a card whose previous version could
    // not be kept, and one cut short is put right (SalvataggioInterrotto). Saving it
    // unchanged keeps nothing. A sealed card goes there as it is, sealed.
    Storico::VersioneDaAccodare v;
    v.numero = numero;
    SlotScheda slotVecchio;
    leggiSlot(numero - 1, slotVecchio);
    TScheda vecchia;
    const bool leggibile = m_codifica->leggi(slotVecchio.byte, numero, vecchia);
    v.prendi(m_formato, slotVecchio, leggibile ? &vecchia : nullptr);
    SlotScheda nuova;
    m_codifica->scrivi(scheda, numero, nuova.byte);
    v.pezzi = true;
    v.pezziNuova = PezziScheda::Di(nuova.byte, m_formato.slot(), m_formato.inizio(numero - 1));
    if (!leggibile || !StessoContenuto(vecchia, scheda)) {
        v.somma = leggibile ? m_codifica->somma(vecchia) : 0;
        v.sommaNuova = m_codifica->somma(scheda);
        if (!Storico::Accoda(m_percorso, m_formato, v, prima, QDateTime::currentMSecsSinceEpoch()))
            fallisci("write");
    }
    if (m_formato.riassunto())
        scriviAnnotata(numero - 1, slotVecchio.byte, nuova);
    else
        scriviSlot(numero - 1, nuova);
    dopoLaScrittura();
    aggiornaIndice(prima, numero, scheda);
}

int TArchivio::AccodaScheda(const TScheda &scheda) {
    richiediScrivibile("append");
    prendiPerScrivere(true);
    BloccoFile esclusivo(m_fd, BloccoFile::GiaPreso{});
    const struct stat prima = stato();
    const int nuovo = m_schede;
    SlotScheda slot;
    m_codifica->scrivi(scheda, nuovo + 1, slot.byte);
    // Over a trailing fragment, if a damaged file has one.
    const off_t dove = m_formato.inizio(nuovo);
    // Whole cards only, still under the lock: no reader or copy may see a part of this one.
    const auto taglia = [&] {
        const int motivo = errno;
        if (::ftruncate(m_fd, dove) == 0)
            ::fdatasync(m_fd);
        errno = motivo;
    };
    if (m_formato.riassunto()) {
        try {
            scriviAnnotata(nuovo, nullptr, slot);
        } catch (const ErroreArchivio &) {
            taglia(); // the note in the header is explained by the next write
            throw;
        }
    } else {
        // Noted first: a power cut may keep the file's new size and not all of the card.
        AggiuntaInCorso::Annotazione nota;
        if (!nota.annota(m_percorso, nuovo + 1, dove, slot.byte, m_formato.slot()))
            fallisci("write");
        if (!scriviTutto(m_fd, slot.byte, std::size_t(m_formato.slot()), dove) || ::fdatasync(m_fd) != 0) {
            taglia();
            fallisci("write");
        }
        nota.conclusa();
    }
    m_posizione = nuovo + 1;
    m_lettiNelBlocco = 0;
    aggiornaIndice(prima, nuovo + 1, scheda);
    return nuovo + 1;
}

void TArchivio::aggiornaIndice(const struct stat &prima, int numero, const TScheda &scheda) {
    struct stat dopo {};
    if (::fstat(m_fd, &dopo) == 0)
        RegistroIndice::DopoScrittura(m_percorso, prima, dopo, Storico::Stato(m_percorso), numero, scheda);
    else
        RegistroIndice::Dimentica(); // the write is done; only the index cannot follow it
}

#include "Archivio.h"

#include "AreaGrande.h"
#include "FileAtomico.h"
#include "IOFile.h"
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
        riparaSeServe();
    m_posizione = 0;
    m_lettiNelBlocco = 0;
    NumeroSchede();
}

void TArchivio::Chiudi() {
    m_blocco.clear();
    m_blocco.shrink_to_fit();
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
    m_schede = int(st.st_size / DimensioneScheda);
    return st;
}

int TArchivio::NumeroSchede() {
    stato();
    return m_schede;
}

TScheda TArchivio::LeggiScheda(int numero) {
    richiediAperto("read");
    TScheda scheda;
    if (numero < 1) {
        errno = EINVAL;
        fallisci("read");
    }
    if (!leggiTutto(m_fd, &scheda, sizeof scheda, inizioDi(numero - 1)))
        fallisci("read");
    m_posizione = numero;
    m_lettiNelBlocco = 0;
    return scheda;
}

void TArchivio::scrivi(int indice, const TScheda &scheda) {
    // Flushed before returning, so that a success reported afterwards is true.
    if (!scriviTutto(m_fd, &scheda, sizeof scheda, inizioDi(indice)) || ::fdatasync(m_fd) != 0)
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
    // unchanged keeps nothing.
    TScheda vecchia;
    if (!leggiTutto(m_fd, &vecchia, sizeof vecchia, inizioDi(numero - 1)))
        fallisci("read");
    if (!StessoContenuto(vecchia, scheda)
        && !Storico::Accoda(m_percorso, numero, vecchia, Storico::Somma(scheda), prima,
                            QDateTime::currentMSecsSinceEpoch()))
        fallisci("write");
    scrivi(numero - 1, scheda);
    dopoLaScrittura();
    aggiornaIndice(prima, numero, scheda);
}

int TArchivio::AccodaScheda(const TScheda &scheda) {
    richiediScrivibile("append");
    prendiPerScrivere();
    BloccoFile esclusivo(m_fd, BloccoFile::GiaPreso{});
    const struct stat prima = stato();
    const int nuovo = m_schede;
    // Over a trailing fragment, if a damaged file has one.
    if (!scriviTutto(m_fd, &scheda, sizeof scheda, inizioDi(nuovo)) || ::fdatasync(m_fd) != 0) {
        // Whole cards only, still under the lock: no reader or copy may see a part of this one.
        const int motivo = errno;
        if (::ftruncate(m_fd, inizioDi(nuovo)) == 0)
            ::fdatasync(m_fd);
        errno = motivo;
        fallisci("write");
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

bool TArchivio::Fine() const { return m_fd < 0 || m_posizione >= m_schede; }

const TScheda &TArchivio::LeggiSuccessiva(int &numero) {
    richiediAperto("read");
    const int indiceNelBlocco = m_posizione - m_primoDelBlocco;
    if (m_lettiNelBlocco == 0 || indiceNelBlocco < 0 || indiceNelBlocco >= m_lettiNelBlocco) {
        const int quante = std::min(SchedePerBlocco, m_schede - m_posizione);
        if (quante <= 0) {
            errno = EIO;
            fallisci("read");
        }
        m_blocco.resize(std::size_t(SchedePerBlocco));
        if (!leggiTutto(m_fd, m_blocco.data(), std::size_t(quante) * DimensioneScheda, inizioDi(m_posizione)))
            fallisci("read");
        m_primoDelBlocco = m_posizione;
        m_lettiNelBlocco = quante;
    }
    const TScheda &scheda = m_blocco[std::size_t(m_posizione - m_primoDelBlocco)];
    numero = ++m_posizione;
    return scheda;
}

TArchivio::Parti TArchivio::ScansioneInParti(const std::function<void(int, const TScheda &, int)> &leggi,
                                            const std::atomic<bool> *ferma) {
    richiediAperto("read");
    const int primo = m_posizione, resto = m_schede - m_posizione;
    // Threads pay off only where reading the file costs more than starting them.
    const int nuclei = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(PartiMassime)));
    const int quante = resto >= 8 * SchedePerBlocco ? nuclei : 1;
    std::vector<int> errori(std::size_t(quante), 0);
    // Reads of about 280 KB: the copy the system makes stays in the core's cache, where
    // the cards are taken from right after.
    constexpr int PerLettura = 64;
    auto parte = [&](int k) {
        const int inizio = primo + int(qint64(resto) * k / quante),
                  fine = primo + int(qint64(resto) * (k + 1) / quante);
        std::vector<TScheda, AreaGrande::Allocatore<TScheda>> blocco(
            std::size_t(std::min(PerLettura, fine - inizio)));
        for (int n = inizio; n < fine; n += PerLettura) {
            const int lette = std::min(PerLettura, fine - n);
            if (ferma && *ferma) {
                errori[std::size_t(k)] = ECANCELED;
                return;
            }
            if (!leggiTutto(m_fd, blocco.data(), std::size_t(lette) * DimensioneScheda, inizioDi(n))) {
                errori[std::size_t(k)] = errno ? errno : EIO;
                return;
            }
            for (int i = 0; i < lette; ++i)
                leggi(k, blocco[std::size_t(i)], n + i + 1);
        }
    };
    std::vector<std::thread> altre;
    for (int k = 1; k < quante; ++k)
        altre.emplace_back(parte, k);
    parte(0);
    for (std::thread &t : altre)
        t.join();
    m_posizione = m_schede;
    m_lettiNelBlocco = 0;
    const auto fallita = std::find_if(errori.begin(), errori.end(), [](int e) { return e != 0; });
    if (fallita == errori.end())
        return {quante, -1, {}};
    const std::string errore = "read " + QFile::encodeName(m_percorso).toStdString() + ": " + std::strerror(*fallita);
    Chiudi();
    return {quante, int(fallita - errori.begin()), errore};
}


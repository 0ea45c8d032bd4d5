// Reading the cards in file order: one after the other in blocks, or the rest of the file
// at once in parts read side by side, with the sum of their seals for the header's check.
#include "Archivio.h"

#include "AreaGrande.h"
#include "IOFile.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

using namespace IOFile;

// A closed archive counts as finished, so a loop on this test ends without touching the file.
bool TArchivio::Fine() const { return m_fd < 0 || m_posizione >= m_schede; }

// Hands out cards from a block kept in memory and refills it when the position leaves it. The
// returned reference points into m_blocco, so a later refill overwrites the card; copy it to keep
// it.
const TScheda &TArchivio::LeggiSuccessiva(int &numero) {
    richiediAperto("read");
    const int indiceNelBlocco = m_posizione - m_primoDelBlocco;
    // The position may also have moved back before the block or past its end, so both sides are
    // checked, not only an empty block.
    if (m_lettiNelBlocco == 0 || indiceNelBlocco < 0 || indiceNelBlocco >= m_lettiNelBlocco) {
        const int quante = std::min(SchedePerBlocco, m_schede - m_posizione);
        if (quante <= 0) {
            // No system call failed here, so the error code is set by hand.
            errno = EIO;
            fallisci("read");
        }
        m_blocco.resize(std::size_t(SchedePerBlocco));
        if (!leggiSchede(m_posizione, quante, m_blocco.data()))
            fallisci("read");
        m_primoDelBlocco = m_posizione;
        m_lettiNelBlocco = quante;
    }
    const TScheda &scheda = m_blocco[std::size_t(m_posizione - m_primoDelBlocco)];
    // Positions count from 0 and card numbers from 1: the card at position 0 comes back as number
    // 1.
    numero = ++m_posizione;
    return scheda;
}

int TArchivio::PartiDellaScansione() const {
    // Threads pay off only where reading the file costs more than starting them; a sealed
    // file is opened on every core, since its seals cost more than the reading.
    const unsigned massime = m_formato.sigillato() ? unsigned(PartiMassime) : 4u;
    // hardware_concurrency may return 0 when the count is unknown; the clamp makes that 1. A plain
    // file on 16 cores gets 4 parts.
    const int nuclei = int(std::clamp(std::thread::hardware_concurrency(), 1u, massime));
    return m_schede - m_posizione >= 8 * SchedePerBlocco ? nuclei : 1;
}

// Calls leggi from several threads at once: in card order within a part k, in no order between
// parts. It must keep its state per k, must not throw, and may use the card only during the call,
// since the buffer is reused.
TArchivio::Parti TArchivio::ScansioneInParti(const std::function<void(int, const TScheda &, int)> &leggi,
                                             const std::atomic<bool> *ferma) {
    richiediAperto("read");
    const int primo = m_posizione, resto = m_schede - m_posizione;
    const int quante = PartiDellaScansione();
    // One element per part, so the threads write without a lock; they are read only after the
    // joins.
    std::vector<int> errori(std::size_t(quante), 0);
    std::vector<std::vector<int>> danneggiate{std::size_t(quante)};
    std::vector<RiassuntoSchede::Somma> somme(static_cast<std::size_t>(quante));
    // Reads of about 280 KB: the copy the system makes stays in the core's cache, where
    // the cards are taken from right after.
    constexpr int PerLettura = 64;
    const std::size_t slot = std::size_t(m_formato.slot());
    auto parte = [&](int k) {
        // The product is taken in 64 bits so that it cannot overflow. Each part ends where the
        // next begins: 100003 cards in 4 parts split at 25000, 50001 and 75002.
        const int inizio = primo + int(qint64(resto) * k / quante),
                  fine = primo + int(qint64(resto) * (k + 1) / quante);
        const std::size_t spazio = std::size_t(std::min(PerLettura, fine - inizio));
        std::vector<TScheda, AreaGrande::Allocatore<TScheda>> blocco(spazio);
        std::vector<unsigned char, AreaGrande::Allocatore<unsigned char>> sigillati(
            m_formato.sigillato() ? spazio * slot : 0);
        std::unique_ptr<CodificaSchede> codifica;
        if (m_formato.sigillato()) {
            // An exception leaving a thread would end the program, so it becomes this part's error
            // code.
            try {
                codifica = std::make_unique<CodificaSchede>(m_formato);
            } catch (const ErroreArchivio &e) {
                errori[std::size_t(k)] = e.codice();
                return;
            }
        }
        const auto chiave = m_formato.riassunto() ? m_formato.chiave() : nullptr;
        for (int n = inizio; n < fine; n += PerLettura) {
            const int lette = std::min(PerLettura, fine - n);
            // Checked once per read, so a stop takes effect within 64 cards, and then follows the
            // same path as a read error.
            if (ferma && *ferma) {
                errori[std::size_t(k)] = ECANCELED;
                return;
            }
            void *dove = codifica ? static_cast<void *>(sigillati.data()) : static_cast<void *>(blocco.data());
            if (!leggiTutto(m_fd, dove, std::size_t(lette) * slot, m_formato.inizio(n))) {
                // Zero means success in errori, so a failure that leaves errno at 0 is recorded as
                // EIO.
                errori[std::size_t(k)] = errno ? errno : EIO;
                return;
            }
            // A card that does not open is noted and the scan goes on: it still reaches leggi, and
            // its tag still enters the sum.
            for (int i = 0; i < lette; ++i) {
                if (codifica
                    && !codifica->leggi(sigillati.data() + std::size_t(i) * slot, n + i + 1, blocco[std::size_t(i)]))
                    danneggiate[std::size_t(k)].push_back(n + i + 1);
                if (chiave)
                    RiassuntoSchede::Aggiungi(somme[std::size_t(k)],
                                              RiassuntoSchede::Parte(*chiave, quint32(n + i + 1),
                                                                     RiassuntoSchede::Etichetta(sigillati.data()
                                                                                                + std::size_t(i) * slot)));
                leggi(k, blocco[std::size_t(i)], n + i + 1);
            }
        }
    };
    std::vector<std::thread> altre;
    for (int k = 1; k < quante; ++k)
        altre.emplace_back(parte, k);
    // The calling thread does the first part itself, so a single part starts no thread.
    parte(0);
    for (std::thread &t : altre)
        t.join();
    m_posizione = m_schede;
    m_lettiNelBlocco = 0;
    // A scan begun after the first card sums only the remaining ones, which cannot stand for the
    // whole file.
    m_sommaCompleta = primo == 0 && m_formato.riassunto();
    m_sommaLetta = {};
    for (const RiassuntoSchede::Somma &parte : somme)
        RiassuntoSchede::Aggiungi(m_sommaLetta, parte);
    {
        std::lock_guard<std::mutex> g(m_guardiaDanneggiate);
        for (const std::vector<int> &d : danneggiate)
            m_danneggiate.insert(m_danneggiate.end(), d.begin(), d.end());
    }
    // When several parts fail, the lowest-numbered one is reported.
    const auto fallita = std::find_if(errori.begin(), errori.end(), [](int e) { return e != 0; });
    if (fallita == errori.end())
        return {quante, -1, {}};
    // Uses the code saved by the part, since errno belongs to each thread.
    const std::string errore = "read " + QFile::encodeName(m_percorso).toStdString() + ": " + std::strerror(*fallita);
    Chiudi();
    return {quante, int(fallita - errori.begin()), errore};
}

/*
 * Reads the cards in several threads and hands their rows over as blocks in grid order. Each
 * thread opens the archive for itself and makes every passo-th block; finished blocks wait in
 * pronti until prossimo takes them, and used ones return through liberi. One mutex guards this
 * exchange, and one condition variable wakes both the reader and the threads. A failure in a
 * thread reaches the caller as false from prossimo, told from the normal end by fallita.
 */
#include "BlocchiParalleli.h"

#include "Archivio.h"
#include "TabellaSchede.h"
#include "Testo.h"
#include "Windows1252.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

struct BlocchiParalleli::Stato {
    Stato(const TabellaSchede &t, Riga r, Trasforma tr) : tabella(t), riga(std::move(r)), trasforma(std::move(tr)) {}

    // Held by reference and read by the threads without the lock: the table must outlive this
    // object and stay unchanged meanwhile.
    const TabellaSchede &tabella;
    Riga riga;
    Trasforma trasforma;
    int blocchi = 0;
    std::mutex mutex;
    std::condition_variable cambiato;
    // Keyed by block number, since blocks can be finished out of order.
    std::map<int, Blocco> pronti;
    std::deque<Blocco> liberi;
    int prossimo = 0;
    bool fermati = false, fallita = false;
    std::vector<std::thread> fili;

    // With 4 threads, the one with primo 1 makes blocks 1, 5, 9 and so on, so no two threads ever
    // make the same block.
    void produci(int primo, int passo) {
        try {
            TArchivio archivio(tabella.percorso());
            archivio.Apri();
            const int righe = tabella.rowCount();
            if (archivio.NumeroSchede() < righe)
                throw ErroreArchivio("the card file has fewer cards than the grid");
            for (int b = primo; b < blocchi; b += passo) {
                Blocco blocco;
                {
                    // No more than a few blocks ahead of the writing.
                    std::unique_lock<std::mutex> attesa(mutex);
                    // With prossimo at 0, blocks 0 to 7 may be made and block 8 waits. The block
                    // the reader needs next always passes, so the two sides cannot wait for each
                    // other.
                    cambiato.wait(attesa, [&] { return b - prossimo < 8 || fermati; });
                    if (fermati)
                        return;
                    if (!liberi.empty()) {
                        blocco = std::move(liberi.front());
                        liberi.pop_front();
                    }
                }
                // A reused block comes with its old bytes, and its crc and originali too, which
                // only a trasforma can renew.
                blocco.byte.resize(0);
                blocco.primaRiga = b * RighePerBlocco;
                const int fine = std::min(righe, (b + 1) * RighePerBlocco);
                blocco.righe = fine - blocco.primaRiga;
                // Cards are numbered from 1, rows from 0. The first card is sought by number, the
                // others follow in sequence.
                riga(blocco.byte, archivio.LeggiScheda(blocco.primaRiga + 1), blocco.primaRiga);
                for (int r = blocco.primaRiga + 1; r < fine; ++r) {
                    int numero = 0;
                    riga(blocco.byte, archivio.LeggiSuccessiva(numero), r);
                }
                // A sealed card that does not open is no empty card: the export fails.
                if (!archivio.Danneggiate().empty())
                    throw SchedaDanneggiata(archivio.Danneggiate().front());
                if (trasforma)
                    trasforma(blocco);
                std::lock_guard<std::mutex> fatto(mutex);
                pronti[b] = std::move(blocco);
                cambiato.notify_all();
            }
            archivio.Chiudi();
        } catch (const std::exception &) {
            // An exception leaving a thread would end the program, so it becomes a flag. Threads
            // waiting for their turn stay there until the destructor stops them.
            std::lock_guard<std::mutex> fatto(mutex);
            fallita = true;
            cambiato.notify_all();
        }
    }
};

BlocchiParalleli::BlocchiParalleli(const TabellaSchede &tabella, Riga riga, Trasforma trasforma)
    : m(std::make_unique<Stato>(tabella, std::move(riga), std::move(trasforma))) {
    // Rounded up: 2500 rows make 3 blocks, the last of 452 rows. Set before the threads start, as
    // they read it without the lock.
    m->blocchi = (tabella.rowCount() + RighePerBlocco - 1) / RighePerBlocco;
    const int fili = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
    for (int f = 0; f < fili; ++f)
        m->fili.emplace_back([this, f, fili] { m->produci(f, fili); });
}

BlocchiParalleli::~BlocchiParalleli() {
    {
        // Set under the mutex, or a thread about to wait could miss the wake-up and the join would
        // never end. A thread busy with a block finishes it first.
        std::lock_guard<std::mutex> blocco(m->mutex);
        m->fermati = true;
    }
    m->cambiato.notify_all();
    for (std::thread &t : m->fili)
        t.join();
}

bool BlocchiParalleli::prossimo(Blocco &blocco) {
    std::unique_lock<std::mutex> attesa(m->mutex);
    // A null array marks a caller's first call, with nothing to give back.
    if (!blocco.byte.isNull())
        m->liberi.push_back(std::move(blocco));
    m->cambiato.wait(attesa,
                     [&] { return m->pronti.count(m->prossimo) || m->fallita || m->prossimo == m->blocchi; });
    // A failure wins even over blocks already made. An empty grid has 0 blocks and ends at once.
    if (m->fallita || m->prossimo == m->blocchi)
        return false;
    blocco = std::move(m->pronti[m->prossimo]);
    m->pronti.erase(m->prossimo++);
    // Moving prossimo on lets a thread held back by the limit start its next block.
    m->cambiato.notify_all();
    return true;
}

bool BlocchiParalleli::fallita() {
    std::lock_guard<std::mutex> blocco(m->mutex);
    return m->fallita;
}

void AggiungiValoreUtf8(QByteArray &destinazione, const TScheda &scheda, const TabellaSchede &tabella, int riga,
                        int colonna) {
    // An edit replaces the card's field and is trimmed; an untouched field goes from Windows-1252
    // to UTF-8 without a QString between.
    if (const QString *modificata = tabella.modifica(riga, colonna)) {
        destinazione += Testo::Rifila(*modificata).toUtf8();
        return;
    }
    const ByteCampo b = ByteDiCampo(scheda, TabellaSchede::CampoDi(colonna));
    Windows1252::AggiungiUtf8(destinazione, b.dati, b.lunghezza);
}

/*
 * Reads a file block by block on the calling thread, compresses the blocks in tasks of their own
 * and writes the results in file order. The Posto places are used in rotation, and coda lists
 * those whose task is not yet collected, oldest first. When all are taken the reader waits for the
 * oldest, which bounds the memory in use. After a failure or a stop nothing more is written, but
 * the started tasks are still collected.
 */
#include "CompressioneParallela.h"

#include "IOFile.h"
#include "PezzoDeflate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace Copie::Interno {

namespace {

constexpr qint64 Blocco = 1 << 20;
constexpr int Dizionario = 32 << 10;

// One block in flight: its buffers and its compressor live as long as the whole file's
// work, so that no block pays for fresh memory.
struct Posto {
    std::vector<unsigned char> ingresso, dizionario;
    QByteArray uscita;
    std::size_t letti = 0, dimensioneDizionario = 0;
    quint32 crc = 0;
    PezzoDeflate deflate;
    std::future<bool> lavoro;

    Posto() : ingresso(Blocco), dizionario(Dizionario) {}
    // The task works on these buffers, so they have to outlast it; after get() the future is no
    // longer valid and there is nothing to wait for.
    ~Posto() {
        if (lavoro.valid())
            lavoro.wait();
    }
    Posto(const Posto &) = delete;
    Posto &operator=(const Posto &) = delete;

    bool comprimi(bool ultimo) {
        crc = PezzoDeflate::Crc32(ingresso.data(), letti);
        return deflate.comprimi(ingresso.data(), letti, dizionario.data(), dimensioneDizionario, ultimo, uscita);
    }
};

} // namespace

bool ComprimiInParallelo(int sorgente, qint64 dimensione, int destinazione, Compresso &esito,
                         const std::function<bool(qint64)> &avanzamento, bool &fermato) {
    // hardware_concurrency may answer 0, which gives 3 places; 8 gives 9. With at least 3, the
    // block before is never in the place being filled.
    const std::size_t inVolo = std::max(2u, std::thread::hardware_concurrency()) + 1;
    std::vector<std::unique_ptr<Posto>> posti;
    for (std::size_t i = 0; i < inVolo; ++i)
        posti.push_back(std::make_unique<Posto>());
    std::deque<Posto *> coda;
    Sha256 hash;
    esito = {};
    qint64 letti = 0;
    bool ok = true;
    // Writes the oldest block out, in order.
    const auto scriviPrimo = [&] {
        Posto &p = *coda.front();
        coda.pop_front();
        const bool compresso = p.lavoro.get();
        if (!ok)
            return;
        if (!compresso) {
            errno = EIO;
            ok = false;
        } else if (!ScriviTutto(destinazione, p.uscita.constData(), std::size_t(p.uscita.size()))) {
            ok = false;
        } else {
            // Joining two CRCs needs the length of the second part before compression, hence
            // p.letti and not the size of uscita.
            esito.crc = quint32(crc32_combine(esito.crc, p.crc, z_off_t(p.letti)));
            esito.byte += qint64(p.uscita.size());
        }
    };
    const unsigned char *precedente = nullptr;
    std::size_t dimensionePrecedente = 0;
    // k == 0 lets an empty file through once, with 0 bytes and ultimo true, so that its stream
    // gets an end too. A file of 2.5 MiB makes blocks of 1, 1 and 0.5 MiB, the third being the
    // last.
    for (std::size_t k = 0; ok && (letti < dimensione || k == 0); ++k) {
        Posto &p = *posti[k % inVolo];
        if (coda.size() == inVolo || (!coda.empty() && coda.front() == &p))
            scriviPrimo();
        if (!ok)
            break;
        // The dictionary is the end of the block before, copied before that block's place
        // is taken again.
        p.dimensioneDizionario = std::min<std::size_t>(dimensionePrecedente, Dizionario);
        if (precedente)
            memcpy(p.dizionario.data(), precedente + dimensionePrecedente - p.dimensioneDizionario,
                   p.dimensioneDizionario);
        p.letti = std::size_t(std::min(Blocco, dimensione - letti));
        if (p.letti > 0 && !IOFile::leggiTutto(sorgente, p.ingresso.data(), p.letti, off_t(letti))) {
            ok = false;
            break;
        }
        // SHA-256 cannot be joined from parts as the CRC can, so it is taken here, in file order.
        hash.aggiungi(reinterpret_cast<const char *>(p.ingresso.data()), p.letti);
        letti += qint64(p.letti);
        p.lavoro = std::async(std::launch::async, &Posto::comprimi, &p, letti >= dimensione);
        coda.push_back(&p);
        precedente = p.ingresso.data();
        dimensionePrecedente = p.letti;
        if (avanzamento && !avanzamento(letti)) {
            fermato = true;
            ok = false;
        }
    }
    while (!coda.empty())
        scriviPrimo();
    esito.sha256 = hash.risultato();
    return ok;
}

} // namespace Copie::Interno

#include "CompressioneParallela.h"

#include "IOFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <future>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>
#include <isa-l/crc.h>
#include <isa-l/igzip_lib.h>
#include <zlib.h>

namespace Copie::Interno {

namespace {

constexpr qint64 Blocco = 1 << 20;
constexpr int Dizionario = 32 << 10;

// One block in flight: its buffers and its compressor live as long as the whole file's
// work, so that no block pays for fresh memory. ISA-L's level 1 deflate: on the card file
// it is ten times zlib's speed and writes less than zlib's level 2 (measured: 3.2 GB/s and
// 20.2 MB against 0.31 GB/s and 22.1 MB for the benchmark's 444 MB of cards).
struct Posto {
    std::vector<unsigned char> ingresso, dizionario, uscita, livello;
    std::size_t letti = 0, dimensioneDizionario = 0, scritti = 0;
    quint32 crc = 0;
    isal_zstream z{};
    std::future<bool> lavoro;

    // Room for a block that does not shrink: ISA-L then writes it in stored blocks.
    Posto() : ingresso(Blocco), dizionario(Dizionario), uscita(2 * Blocco + (64 << 10)), livello(ISAL_DEF_LVL1_DEFAULT) {}
    ~Posto() {
        if (lavoro.valid())
            lavoro.wait();
    }
    Posto(const Posto &) = delete;
    Posto &operator=(const Posto &) = delete;

    bool comprimi(bool ultimo) {
        crc = crc32_gzip_refl(0, ingresso.data(), letti);
        isal_deflate_init(&z);
        z.level = 1;
        z.level_buf = livello.data();
        z.level_buf_size = uint32_t(livello.size());
        if (dimensioneDizionario > 0
            && isal_deflate_set_dict(&z, dizionario.data(), uint32_t(dimensioneDizionario)) != COMP_OK)
            return false;
        z.next_in = ingresso.data();
        z.avail_in = uint32_t(letti);
        z.next_out = uscita.data();
        z.avail_out = uint32_t(uscita.size());
        // Not the last: ended by a flush to a byte boundary, so the next block's stream follows it.
        z.flush = ultimo ? NO_FLUSH : SYNC_FLUSH;
        z.end_of_stream = ultimo ? 1 : 0;
        if (isal_deflate(&z) != COMP_OK)
            return false;
        scritti = uscita.size() - z.avail_out;
        const bool finito = ultimo ? z.internal_state.state == ZSTATE_END : z.internal_state.state == ZSTATE_NEW_HDR;
        return finito && z.avail_in == 0 && z.avail_out > 0;
    }
};

} // namespace

bool ComprimiInParallelo(int sorgente, qint64 dimensione, int destinazione, Compresso &esito,
                         const std::function<bool(qint64)> &avanzamento, bool &fermato) {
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
        } else if (!ScriviTutto(destinazione, reinterpret_cast<const char *>(p.uscita.data()), p.scritti)) {
            ok = false;
        } else {
            esito.crc = quint32(crc32_combine(esito.crc, p.crc, z_off_t(p.letti)));
            esito.byte += qint64(p.scritti);
        }
    };
    const unsigned char *precedente = nullptr;
    std::size_t dimensionePrecedente = 0;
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

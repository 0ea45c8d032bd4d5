#include "IndiceSchede.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <sys/stat.h>

std::size_t IndiceSchede::memoria() const {
    std::size_t byte = m_inizi.capacity() * sizeof(std::uint64_t);
    for (const auto &b : m_blocchi)
        byte += b->usati;
    return byte;
}

std::shared_ptr<IndiceSchede> IndiceSchede::DaSchede(const std::vector<TScheda> &schede) {
    auto indice = std::make_shared<IndiceSchede>();
    for (const TScheda &scheda : schede)
        indice->aggiungi(scheda);
    return indice;
}

void IndiceSchede::aggiungi(const TScheda &scheda) {
    ByteCampo campi[NumeroCampi];
    std::size_t lunghezza = 1 + NumeroCampi;
    for (int k = 0; k < NumeroCampi; ++k) {
        campi[k] = ByteDiCampo(scheda, Campi[k]);
        lunghezza += std::size_t(campi[k].lunghezza);
    }
    if (m_blocchi.empty() || m_blocchi.back()->usati + lunghezza > (std::size_t(1) << BitBlocco))
        m_blocchi.push_back(std::make_shared<Blocco>());
    Blocco &blocco = *m_blocchi.back();
    m_inizi.push_back(std::uint64_t(m_blocchi.size() - 1) << BitBlocco | blocco.usati);
    char *p = blocco.area.dati() + blocco.usati;
    blocco.usati += lunghezza;
    const ByteCampo flag = ByteDiCampo(scheda, Campo::Segnalato);
    *p++ = char(flag.lunghezza == 2 && flag.dati[0] == 'S' && flag.dati[1] == '\xEC'); // "Sì"
    for (const ByteCampo &c : campi)
        *p++ = char(c.lunghezza);
    for (const ByteCampo &c : campi) {
        std::memcpy(p, c.dati, std::size_t(c.lunghezza));
        p += c.lunghezza;
    }
}

void IndiceSchede::sostituisci(int numero, const TScheda &scheda) {
    // The new entry goes at the end; the old one's few bytes stay unused until the index
    // is made again.
    aggiungi(scheda);
    m_inizi[std::size_t(numero - 1)] = m_inizi.back();
    m_inizi.pop_back();
    m_danneggiate.erase(std::remove(m_danneggiate.begin(), m_danneggiate.end(), numero), m_danneggiate.end());
}

void IndiceSchede::segnaDanneggiate(const std::vector<int> &numeri) {
    m_danneggiate.insert(m_danneggiate.end(), numeri.begin(), numeri.end());
    std::sort(m_danneggiate.begin(), m_danneggiate.end());
    m_danneggiate.erase(std::unique(m_danneggiate.begin(), m_danneggiate.end()), m_danneggiate.end());
}

void IndiceSchede::riserva(std::size_t schede) {
    // Room for the cards appended later too, so that adding one never copies every place.
    if (m_inizi.capacity() < schede)
        m_inizi.reserve(schede + schede / 8 + 1024);
}

void IndiceSchede::accoda(IndiceSchede &&altro) {
    const std::uint64_t spostamento = std::uint64_t(m_blocchi.size()) << BitBlocco;
    for (auto &b : altro.m_blocchi)
        m_blocchi.push_back(std::move(b));
    riserva(m_inizi.size() + altro.m_inizi.size());
    for (std::uint64_t inizio : altro.m_inizi)
        m_inizi.push_back(spostamento + inizio);
    altro = IndiceSchede();
}

bool IndiceSchede::comeScheda(int indice, const TScheda &scheda) const {
    IndiceSchede una;
    una.aggiungi(scheda);
    if (segnalata(indice) != una.segnalata(0))
        return false;
    for (int k = 0; k < NumeroCampi; ++k) {
        const ByteCampo a = campo(indice, k), b = una.campo(0, k);
        if (a.lunghezza != b.lunghezza || std::memcmp(a.dati, b.dati, std::size_t(a.lunghezza)) != 0)
            return false;
    }
    return true;
}

IndiceSchede IndiceSchede::estensione() const {
    IndiceSchede nuovo;
    nuovo.m_blocchi = m_blocchi;
    nuovo.m_inizi = m_inizi;
    nuovo.m_danneggiate = m_danneggiate;
    return nuovo;
}

namespace RegistroIndice {
namespace {

struct Identita {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    off_t dimensione = -1;
    timespec modifica{}, cambio{};

    static Identita Di(const struct stat &st) { return {st.st_dev, st.st_ino, st.st_size, st.st_mtim, st.st_ctim}; }
    bool operator==(const Identita &a) const {
        auto uguali = [](const timespec &x, const timespec &y) {
            return x.tv_sec == y.tv_sec && x.tv_nsec == y.tv_nsec;
        };
        return dispositivo == a.dispositivo && inode == a.inode && dimensione == a.dimensione
               && uguali(modifica, a.modifica) && uguali(cambio, a.cambio);
    }
};

struct Conservato {
    std::shared_ptr<IndiceSchede> indice;
    QString percorso;
    Identita identita, storico;
};

// Never destroyed: the index may still be in the making in its thread while the program
// ends.
std::mutex &guardia() {
    static auto *m = new std::mutex;
    return *m;
}

Conservato &conservato() {
    static auto *c = new Conservato;
    return *c;
}

bool prima(const timespec &a, const timespec &b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Called under the file's lock, right after st was taken. The identity can tell a later
// change only when that change gets a later modification time. The system stamps files
// from a clock that moves in ticks, so a write in the same tick would look unchanged:
// wait, still holding the lock, until that clock has moved past the stamp. Whole-second
// stamps (FAT) would mean waiting for seconds; there the index is kept only when the file
// was last written more than two seconds ago.
bool assestata(const struct stat &st) {
    timespec ora{};
    if (st.st_mtim.tv_nsec == 0) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &ora);
        return ora.tv_sec > st.st_mtim.tv_sec + 2;
    }
    for (int tentativo = 0; tentativo < 50; ++tentativo) {
        ::clock_gettime(CLOCK_REALTIME_COARSE, &ora);
        if (prima(st.st_mtim, ora))
            return true;
        const timespec attesa{0, 1000000};
        ::nanosleep(&attesa, nullptr);
    }
    return false; // a stamp in the future: the index is not kept
}

} // namespace

std::shared_ptr<const IndiceSchede> Attuale(const struct stat &st) {
    std::lock_guard<std::mutex> g(guardia());
    const Conservato &c = conservato();
    return c.indice && c.identita == Identita::Di(st) ? c.indice : nullptr;
}

std::shared_ptr<IndiceSchede> DaCrescere(const QString &percorso, const struct stat &st, const struct stat &storico) {
    std::lock_guard<std::mutex> g(guardia());
    Conservato &c = conservato();
    if (!c.indice || c.percorso != percorso || c.identita.dispositivo != st.st_dev || c.identita.inode != st.st_ino ||
        st.st_size < c.identita.dimensione || !(c.storico == Identita::Di(storico)))
        return nullptr;
    if (c.indice.use_count() > 1)
        return std::make_shared<IndiceSchede>(c.indice->estensione());
    std::shared_ptr<IndiceSchede> proprio = std::move(c.indice);
    c = {};
    return proprio;
}

void Conserva(std::shared_ptr<IndiceSchede> indice, const QString &percorso, const struct stat &st,
              const struct stat &storico) {
    const bool kept = assestata(st);
    std::lock_guard<std::mutex> g(guardia());
    Conservato &c = conservato();
    if (kept)
        c = {std::move(indice), percorso, Identita::Di(st), Identita::Di(storico)};
    else
        c = {};
}

void DopoScrittura(const QString &percorso, const struct stat &st, const struct stat &dopo,
                   const struct stat &storico, int numero, const TScheda &scheda) {
    std::shared_ptr<IndiceSchede> indice;
    {
        std::lock_guard<std::mutex> g(guardia());
        Conservato &c = conservato();
        // Only an index that nothing else holds is changed in place; one that a list still
        // shows stays as the list saw it, and the next use makes a new one.
        if (!c.indice || c.percorso != percorso || !(c.identita == Identita::Di(st)) || c.indice.use_count() > 1 ||
            numero > c.indice->schede() + 1) {
            c = {};
            return;
        }
        indice = std::move(c.indice);
        c = {};
    }
    if (numero <= indice->schede())
        indice->sostituisci(numero, scheda);
    else
        indice->aggiungi(scheda);
    Conserva(std::move(indice), percorso, dopo, storico);
}

void Dimentica() {
    std::lock_guard<std::mutex> g(guardia());
    conservato() = {};
}

std::timed_mutex &Costruzione() {
    static auto *m = new std::timed_mutex;
    return *m;
}

Progresso &InCorso() {
    static auto *p = new Progresso;
    return *p;
}

} // namespace RegistroIndice

#include "Elenco.h"

#include "ValoriColonna.h"

#include <array>
#include <cstring>
#include <functional>
#include <optional>

namespace {

// The pieces of a row that come from the card, in order, each with what stands around it
// in every row, A to Z folded and cut at the last double space before it: a key without
// a double space can only be found within one piece and its surroundings.
struct Pezzo {
    Campo campo;
    int larghezza;
    const char *prima;
    const char *dopo;
};
constexpr Pezzo Pezzi[] = {{Campo::Campo01, 25, "", " "},     {Campo::Campo02, 25, " ", " "},
                           {Campo::Campo03, 25, " ", " "},    {Campo::Codice, 20, " cod. ", " "},
                           {Campo::Data, 10, " data: ", " "}, {Campo::Note, ValoriColonna::Intera, " note: ", ""}};
constexpr int ColonneOrdinate = 5; // the note decides only between rows equal before it

char *piega(char *p, ByteCampo c, int larghezza) {
    const int n = larghezza == ValoriColonna::Intera ? c.lunghezza : std::min(c.lunghezza, larghezza);
    std::memcpy(p, c.dati, std::size_t(n));
    ChiaveSenzaMaiuscoleAZ::Piega(p, n);
    return p + n;
}

char *copia(char *p, const char *testo) {
    const std::size_t n = std::strlen(testo);
    std::memcpy(p, testo, n);
    return p + n;
}

// Runs lavoro(k) for k = 0 ... quanti - 1, spread over the machine's cores.
void suINuclei(int quanti, const std::function<void(int)> &lavoro) {
    const int fili = std::clamp(int(std::thread::hardware_concurrency()), 1, quanti);
    std::vector<std::thread> altri;
    for (int f = 1; f < fili; ++f)
        altri.emplace_back([&, f] {
            for (int k = f; k < quanti; k += fili)
                lavoro(k);
        });
    for (int k = 0; k < quanti; k += fili)
        lavoro(k);
    for (std::thread &t : altri)
        t.join();
}

// The six pieces' values over the list's cards: each core goes through the cards once
// for its share of the pieces.
std::vector<ValoriColonna> valoriDi(const IndiceSchede &indice, const Elenco::Posti &posti) {
    std::array<std::optional<ValoriColonna>, std::size(Pezzi)> fatti;
    const int fili = std::clamp(int(std::thread::hardware_concurrency()), 1, int(std::size(Pezzi)));
    suINuclei(fili, [&](int f) {
        // Each core's own values, apart from the others' until they are done.
        std::vector<std::pair<std::size_t, ValoriColonna>> propri;
        for (std::size_t k = std::size_t(f); k < std::size(Pezzi); k += std::size_t(fili))
            propri.emplace_back(k, ValoriColonna(Pezzi[k].larghezza, posti.size()));
        for (int posto : posti)
            for (auto &[k, v] : propri)
                v.aggiungi(indice.campo(posto, IndiceSchede::Posto(Pezzi[k].campo)));
        for (auto &[k, v] : propri) {
            v.concludi();
            fatti[k].emplace(std::move(v));
        }
    });
    std::vector<ValoriColonna> valori;
    for (auto &v : fatti)
        valori.push_back(std::move(*v));
    return valori;
}

// A column's rank for each of the list's cards: the rank of the card's value.
struct RangoColonna {
    const ValoriColonna *valori;
    std::vector<int> rangoDelValore;
    int ranghi;
    int operator()(int i) const { return rangoDelValore[std::size_t((*valori)[std::size_t(i)])]; }
};

// Stable counting sort of the list's places by their rank in one column; appoggio is
// reused from one column to the next.
void perRango(std::vector<int> &ordine, std::vector<int> &appoggio, const RangoColonna &rango) {
    std::vector<int> conta(std::size_t(rango.ranghi) + 1, 0);
    for (int i : ordine)
        ++conta[std::size_t(rango(i)) + 1];
    for (std::size_t r = 1; r < conta.size(); ++r)
        conta[r] += conta[r - 1];
    appoggio.resize(ordine.size());
    for (int i : ordine)
        appoggio[std::size_t(conta[std::size_t(rango(i))]++)] = i;
    ordine.swap(appoggio);
}

} // namespace

Elenco::Elenco() : m_indice(std::make_shared<IndiceSchede>()) {}

Elenco::Elenco(std::shared_ptr<const IndiceSchede> indice, Posti posti)
    : m_indice(std::move(indice)), m_posti(std::move(posti)) {}

CampiRiga Elenco::campi(int riga) const {
    const int posto = m_posti[std::size_t(riga)];
    const IndiceSchede &i = *m_indice;
    return {i.campo(posto, Campo::Campo01), i.campo(posto, Campo::Campo02), i.campo(posto, Campo::Campo03),
            i.campo(posto, Campo::Codice),  i.campo(posto, Campo::Data),    i.campo(posto, Campo::Note)};
}

QString Elenco::riga(int riga) const { return RigaDaiCampi(campi(riga)); }

void Elenco::ordina() {
    std::vector<ValoriColonna> valori = valoriDi(*m_indice, m_posti);
    // Each column's values ranked; then, least significant column first, stable counting
    // sorts: the later columns' order stays among equals, and cards start in card-file order.
    std::vector<RangoColonna> rango(ColonneOrdinate);
    suINuclei(ColonneOrdinate, [&](int c) {
        rango[std::size_t(c)].valori = &valori[std::size_t(c)];
        rango[std::size_t(c)].ranghi = valori[std::size_t(c)].ranghi(rango[std::size_t(c)].rangoDelValore);
    });
    std::vector<int> ordine(m_posti.size()), appoggio;
    for (std::size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = int(i);
    for (auto c = rango.rbegin(); c != rango.rend(); ++c)
        perRango(ordine, appoggio, *c);
    // Rows equal before the note follow their notes.
    auto uguali = [&](int a, int b) {
        return std::all_of(rango.begin(), rango.end(), [&](const RangoColonna &r) { return r(a) == r(b); });
    };
    const int nota = IndiceSchede::Posto(Campo::Note);
    for (std::size_t inizio = 0; inizio < ordine.size();) {
        std::size_t fine = inizio + 1;
        while (fine < ordine.size() && uguali(ordine[inizio], ordine[fine]))
            ++fine;
        if (fine - inizio > 1)
            std::stable_sort(ordine.begin() + std::ptrdiff_t(inizio), ordine.begin() + std::ptrdiff_t(fine),
                             [&](int a, int b) {
                                 return ValoriColonna::Confronta(m_indice->campo(m_posti[std::size_t(a)], nota),
                                                                 m_indice->campo(m_posti[std::size_t(b)], nota),
                                                                 ValoriColonna::Intera)
                                        < 0;
                             });
        inizio = fine;
    }
    Posti posti(ordine.size());
    for (std::size_t i = 0; i < ordine.size(); ++i)
        posti[i] = m_posti[std::size_t(ordine[i])];
    m_posti.swap(posti);
    // What the sort gathered serves the searches in the list.
    suINuclei(int(valori.size()), [&](int k) { valori[std::size_t(k)].riordina(ordine); });
    m_colonne = std::make_shared<const Colonne>(Colonne{std::move(valori)});
}

const Elenco::Colonne &Elenco::colonne() const {
    if (!m_colonne)
        m_colonne = std::make_shared<const Colonne>(Colonne{valoriDi(*m_indice, m_posti)});
    return *m_colonne;
}

bool Elenco::contiene(int riga, const ChiaveSenzaMaiuscoleAZ &chiave, QByteArray &byte) const {
    // The whole row's bytes, A to Z folded.
    ByteDellaRiga(campi(riga), byte);
    ChiaveSenzaMaiuscoleAZ::Piega(byte.data(), byte.size());
    return chiave.trovataInPiegati(byte.constData(), byte.size());
}

std::function<bool(int)> Elenco::cercatore(const QString &testo) const {
    auto chiave = std::make_shared<const ChiaveSenzaMaiuscoleAZ>(testo);
    if (chiave->maiTrovata())
        return [](int) { return false; };
    if (chiave->piegata().contains("  ")) // it may reach over two pieces: the whole row it is
        return [this, chiave, byte = QByteArray()](int riga) mutable { return contiene(riga, *chiave, byte); };
    // Each piece's values tested once; a row then holds the key when one of its values does.
    colonne();
    const std::shared_ptr<const Colonne> valori = m_colonne;
    auto trovato = std::make_shared<std::vector<std::vector<char>>>();
    for (std::size_t k = 0; k < std::size(Pezzi); ++k) {
        const ValoriColonna &v = valori->valori[k];
        std::vector<char> &t = trovato->emplace_back(v.distinti().size());
        char byte[16 + 256];
        for (std::size_t d = 0; d < t.size(); ++d) {
            char *p = piega(copia(byte, Pezzi[k].prima), v.distinti()[d], v.larghezza());
            p = copia(p, Pezzi[k].dopo);
            t[d] = chiave->trovataInPiegati(byte, p - byte);
        }
    }
    return [valori, trovato](int riga) {
        for (std::size_t k = 0; k < trovato->size(); ++k)
            if ((*trovato)[k][std::size_t(valori->valori[k][std::size_t(riga)])])
                return true;
        return false;
    };
}

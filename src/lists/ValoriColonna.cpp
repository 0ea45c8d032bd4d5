/*
 * Numbers the distinct values of a column and orders them as the list does. While cards are added,
 * valore finds each field in a hash table of value numbers, or appends it to m_distinti and gives
 * it the next number; concludi then drops the table. After that, ranghi sorts only the distinct
 * values with Confronta, which compares characters through a table of byte ranks shared by all
 * columns.
 */
#include "ValoriColonna.h"

#include "Windows1252.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// Rows are made of characters of the card file's code page. Ranking those 256 characters
// by their code after folding a to z turns the list's order into the order of bytes.
class Ranghi {
public:
    // Bytes alone would sort wrongly: the euro sign is byte 0x80 but character U+20AC, beyond
    // every accented letter. A rank is the first place of the folded code among the 256 sorted
    // ones, so "a" and "A" share one, and it is at most 255.
    Ranghi() {
        std::array<char16_t, 256> codici{};
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            const char16_t c = Windows1252::decodifica(&byte, 1).at(0).unicode();
            codici[std::size_t(b)] = (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
        }
        std::array<char16_t, 256> ordinati = codici;
        std::sort(ordinati.begin(), ordinati.end());
        for (int b = 0; b < 256; ++b)
            m_rango[std::size_t(b)] = static_cast<unsigned char>(
                std::lower_bound(ordinati.begin(), ordinati.end(), codici[std::size_t(b)]) - ordinati.begin());
    }
    unsigned char operator()(char byte) const { return m_rango[static_cast<unsigned char>(byte)]; }

private:
    std::array<unsigned char, 256> m_rango{};
};

// Built at the first call; C++ makes the initialisation of a local static safe between threads.
const Ranghi &ranghiDeiByte() {
    static const Ranghi r;
    return r;
}

// Eight bytes at a time: notes are long, and every card's value is hashed.
std::uint64_t hash(ByteCampo b) {
    // The length goes into the seed because the last bytes are padded with zeros: without it, a
    // value and the same value followed by a zero byte could hash alike.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ std::uint64_t(b.lunghezza);
    int i = 0;
    for (; i + 8 <= b.lunghezza; i += 8) {
        std::uint64_t parola;
        std::memcpy(&parola, b.dati + i, 8);
        h = (h ^ parola) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 32;
    }
    std::uint64_t resto = 0;
    std::memcpy(&resto, b.dati + i, std::size_t(b.lunghezza - i));
    h = (h ^ resto) * 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 29);
}

} // namespace

// The table size must be a power of two, since size - 1 serves as the mask; -1 marks a free slot.
ValoriColonna::ValoriColonna(int larghezza, std::size_t schede) : m_larghezza(larghezza), m_tabella(1024, -1) {
    m_valori.reserve(schede);
}

// Only the cards move, the value numbers stay: values {7, 8, 9} with ordine {2, 0, 1} become {9,
// 7, 8}.
void ValoriColonna::riordina(const std::vector<int> &ordine) {
    std::vector<int> valori(ordine.size());
    for (std::size_t i = 0; i < ordine.size(); ++i)
        valori[i] = m_valori[std::size_t(ordine[i])];
    m_valori.swap(valori);
}

// Cut first, so fields that differ only beyond the column's width are one value. Values are told
// apart by bytes: "Rossi" and "ROSSI" get two numbers and meet again only in ranghi. Not to be
// called after concludi, which empties the table the mask comes from.
int ValoriColonna::valore(ByteCampo b) {
    if (m_larghezza != Intera)
        b.lunghezza = std::min(b.lunghezza, m_larghezza);
    const std::size_t maschera = m_tabella.size() - 1;
    for (std::size_t i = hash(b) & maschera;; i = (i + 1) & maschera) {
        const int v = m_tabella[i];
        if (v < 0) {
            m_tabella[i] = int(m_distinti.size());
            m_distinti.push_back(b);
            // Kept at most half full, so the probing above always meets a free slot: the 513th
            // value takes the table from 1024 to 2048.
            if (m_distinti.size() * 2 > m_tabella.size())
                ingrandisci();
            return int(m_distinti.size()) - 1;
        }
        const ByteCampo &d = m_distinti[std::size_t(v)];
        if (d.lunghezza == b.lunghezza && std::memcmp(d.dati, b.dati, std::size_t(b.lunghezza)) == 0)
            return v;
    }
}

// Value numbers do not change, only their slots. The values are already distinct, so no bytes need
// comparing.
void ValoriColonna::ingrandisci() {
    std::vector<int> nuova(m_tabella.size() * 2, -1);
    const std::size_t maschera = nuova.size() - 1;
    for (std::size_t v = 0; v < m_distinti.size(); ++v) {
        std::size_t i = hash(m_distinti[v]) & maschera;
        while (nuova[i] >= 0)
            i = (i + 1) & maschera;
        nuova[i] = int(v);
    }
    m_tabella.swap(nuova);
}

// A whole field that begins another comes first. In a fixed column the missing characters count as
// spaces instead, as in the row: "AB" equals "AB ", but comes after "AB" followed by a tab, which
// ranks below a space.
int ValoriColonna::Confronta(ByteCampo a, ByteCampo b, int larghezza) {
    const Ranghi &r = ranghiDeiByte();
    const int na = larghezza == Intera ? a.lunghezza : std::min(a.lunghezza, larghezza);
    const int nb = larghezza == Intera ? b.lunghezza : std::min(b.lunghezza, larghezza);
    const int comune = std::min(na, nb);
    for (int i = 0; i < comune; ++i)
        if (a.dati[i] != b.dati[i] && r(a.dati[i]) != r(b.dati[i]))
            return r(a.dati[i]) < r(b.dati[i]) ? -1 : 1;
    if (larghezza == Intera)
        return na < nb ? -1 : (na > nb ? 1 : 0);
    const unsigned char spazio = r(' ');
    for (int i = comune; i < std::max(na, nb); ++i) {
        const unsigned char ra = i < na ? r(a.dati[i]) : spazio, rb = i < nb ? r(b.dati[i]) : spazio;
        if (ra != rb)
            return ra < rb ? -1 : 1;
    }
    return 0;
}

// "ANNA", "Anna" and "Bruno" get ranks 0, 0 and 1, and the result is 2. The sort may leave equal
// values in either order, which does not matter as they share a rank.
int ValoriColonna::ranghi(std::vector<int> &rango) const {
    std::vector<int> ordine(m_distinti.size());
    for (std::size_t i = 0; i < ordine.size(); ++i)
        ordine[i] = int(i);
    auto confronta = [&](int a, int b) {
        return Confronta(m_distinti[std::size_t(a)], m_distinti[std::size_t(b)], m_larghezza);
    };
    std::sort(ordine.begin(), ordine.end(), [&](int a, int b) { return confronta(a, b) < 0; });
    rango.assign(m_distinti.size(), 0);
    int r = 0;
    for (std::size_t i = 0; i < ordine.size(); ++i) {
        if (i > 0 && confronta(ordine[i - 1], ordine[i]) != 0)
            ++r;
        rango[std::size_t(ordine[i])] = r;
    }
    return ordine.empty() ? 0 : r + 1;
}

#pragma once

#include "AreaGrande.h"
#include "Criteri.h"
#include "IndiceSchede.h"
#include "RigaScheda.h"

#include <QString>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class ValoriColonna;

// A list of cards as the list windows show it: the cards' places in the index (number
// minus one), in the list's order. A row's text is built from the index only when it is
// shown, read or printed, so a list of a million cards holds a few bytes a row.
class Elenco {
public:
    // Large-page memory: a list of a million cards is made in a few page faults.
    using Posti = std::vector<int, AreaGrande::Allocatore<int>>;

    Elenco();
    Elenco(std::shared_ptr<const IndiceSchede> indice, Posti posti);

    int righe() const { return int(m_posti.size()); }
    int numero(int riga) const { return m_posti[std::size_t(riga)] + 1; }
    QString riga(int riga) const;

    // Ascending order of the rows, compared by character code after turning a to z into
    // A to Z (nothing else is folded); a row that begins a longer one comes first; equal
    // rows keep card-file order.
    void ordina();

    // What tells whether a row contains a key, as find in list looks for it (A to Z
    // folded on both sides): made once for a search, then asked row by row.
    std::function<bool(int riga)> cercatore(const QString &chiave) const;

private:
    // The values of the row's six pieces (five columns and the note), row by row in the
    // list's order: a key is tested once per value, not once per row.
    struct Colonne {
        std::vector<ValoriColonna> valori;
    };
    CampiRiga campi(int riga) const;
    // byte: room for the row, used again from one row to the next.
    bool contiene(int riga, const ChiaveSenzaMaiuscoleAZ &chiave, QByteArray &byte) const;
    const Colonne &colonne() const;

    std::shared_ptr<const IndiceSchede> m_indice;
    Posti m_posti;
    mutable std::shared_ptr<const Colonne> m_colonne; // made by the sort, or by the first search
};

// The cards of the index for which qualifica(indice, posto) holds, in card-file order.
// Large indexes are split into parts tested side by side, so qualifica must be safe to
// call from several threads.
template <typename Qualifica> Elenco Seleziona(std::shared_ptr<const IndiceSchede> indice, Qualifica &&qualifica) {
    const int schede = indice->schede();
    const int parti = schede >= 65536 ? int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)) : 1;
    // Each part has room for all its cards, the first for all the cards: room not touched
    // costs nothing, and nothing grows by copying.
    std::vector<Elenco::Posti> trovate(static_cast<std::size_t>(parti));
    auto parte = [&](int k) {
        const int inizio = int(qint64(schede) * k / parti), fine = int(qint64(schede) * (k + 1) / parti);
        trovate[std::size_t(k)].reserve(std::size_t(k == 0 ? schede : fine - inizio));
        for (int posto = inizio; posto < fine; ++posto)
            if (qualifica(*indice, posto))
                trovate[std::size_t(k)].push_back(posto);
    };
    std::vector<std::thread> altre;
    for (int k = 1; k < parti; ++k)
        altre.emplace_back(parte, k);
    parte(0);
    for (std::thread &t : altre)
        t.join();
    Elenco::Posti posti = std::move(trovate.front());
    for (int k = 1; k < parti; ++k)
        posti.insert(posti.end(), trovate[std::size_t(k)].begin(), trovate[std::size_t(k)].end());
    return Elenco(std::move(indice), std::move(posti));
}

// A flagged card: its flag, read and trimmed, is exactly "Sì".
inline bool Segnalata(const IndiceSchede &indice, int posto) { return indice.segnalata(posto); }

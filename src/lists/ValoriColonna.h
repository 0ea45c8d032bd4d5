#pragma once

#include "IndiceSchede.h"

#include <vector>

// The distinct values one column takes over the cards of a list: each card gets the
// number of its value, so that sorting and searching the list test each value once
// instead of once per card. A column's value is its field cut to the column's width
// (Larghezza::Intera: the whole field, as the note stands in a row).
class ValoriColonna {
public:
    enum Larghezza : int { Intera = 0 };

    // Gathered card by card: aggiungi takes the next card's field, concludi ends it.
    ValoriColonna(int larghezza, std::size_t schede);
    void aggiungi(ByteCampo campo) { m_valori.push_back(valore(campo)); }
    void concludi() { m_tabella = {}; }

    int larghezza() const { return m_larghezza; }
    const std::vector<ByteCampo> &distinti() const { return m_distinti; }
    // The number of the value of the list's card i.
    int operator[](std::size_t i) const { return m_valori[i]; }
    // The cards taken in a new order: card i is the one that was ordine[i].
    void riordina(const std::vector<int> &ordine);

    // Each distinct value's rank in the list's order: by character code with a to z
    // folded, a value that begins another first, a column as if padded with spaces.
    // Values that compare equal share a rank. Gives the number of ranks.
    int ranghi(std::vector<int> &rango) const;

    // The list's order of two texts of a column of that width.
    static int Confronta(ByteCampo a, ByteCampo b, int larghezza);

private:
    int valore(ByteCampo b);
    void ingrandisci();

    int m_larghezza;
    std::vector<int> m_tabella; // open addressing over m_distinti
    std::vector<ByteCampo> m_distinti;
    std::vector<int> m_valori;
};

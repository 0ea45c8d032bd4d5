#pragma once

#include "IndiceSchede.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// A typed key looked for in a card's bytes with A to Z folded (in Windows-1252 these are
// the only letters folded). A key with a character no card can hold is found nowhere;
// an empty key neither.
class ChiaveSenzaMaiuscoleAZ {
public:
    explicit ChiaveSenzaMaiuscoleAZ(const QString &testo);
    // In a field (at most 255 bytes).
    bool trovataIn(ByteCampo campo) const;
    // In bytes already folded (A to Z turned into a to z).
    bool trovataInPiegati(const char *dati, qsizetype lunghezza) const;
    // Found nowhere: empty, or with a character no card can hold.
    bool maiTrovata() const { return m_impossibile || m_byte.isEmpty(); }
    const QByteArray &piegata() const { return m_byte; }

    // A to Z into a to z, over n bytes.
    static void Piega(char *dati, qsizetype lunghezza);
    static unsigned char Piegato(unsigned char c) { return static_cast<unsigned>(c - 'A') < 26u ? static_cast<unsigned char>(c + 32) : c; }

private:
    QByteArray m_byte; // folded, in the card file's code page
    bool m_impossibile = false;
};

// The find window's rule over the first ten fields: every filled box's text, as typed
// (not trimmed), must occur in the card's field of the same number, A to Z folded; a
// blank box takes no part, and with no filled box every card qualifies. Decided on the
// card's bytes.
class CriteriRicerca {
public:
    // The texts of the boxes for Campo01, Campo02, ... in order.
    explicit CriteriRicerca(const QStringList &caselle);

    // How many boxes take part.
    int quanti() const { return int(m_criteri.size()); }
    // Card number posto + 1 of the index.
    bool operator()(const IndiceSchede &indice, int posto) const;

private:
    struct Criterio {
        int posto; // of the field in the index
        ChiaveSenzaMaiuscoleAZ chiave;
    };
    std::vector<Criterio> m_criteri;
};

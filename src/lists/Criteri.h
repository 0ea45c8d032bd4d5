#pragma once

#include "Scheda.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// A typed key looked for in a field's bytes with A to Z folded (in Windows-1252 these are
// the only letters folded). A key with a character no field can hold is found nowhere;
// an empty key neither.
class ChiaveSenzaMaiuscoleAZ {
public:
    explicit ChiaveSenzaMaiuscoleAZ(const QString &testo);
    bool trovataIn(ByteCampo campo) const;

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
    bool operator()(const TScheda &scheda) const;

private:
    struct Criterio {
        Campo campo;
        ChiaveSenzaMaiuscoleAZ chiave;
    };
    std::vector<Criterio> m_criteri;
};

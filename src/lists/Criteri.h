#pragma once

#include "Scheda.h"

#include <QByteArray>
#include <QStringList>

#include <vector>

// A to Z turned into a to z, byte by byte: in Windows-1252 these are the only letters folded.
QByteArray MinuscoleAZ(QByteArray byte);
// Whether the folded key occurs in the field's bytes, A to Z folded.
bool ContieneSenzaMaiuscoleAZ(ByteCampo campo, const QByteArray &chiaveMinuscola);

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
        QByteArray chiave; // folded, in the card file's code page
    };
    std::vector<Criterio> m_criteri;
    bool m_impossibile = false; // a key with a character no card can hold
};

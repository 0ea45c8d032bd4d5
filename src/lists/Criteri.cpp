/*
 * Looks for typed text directly in the cards' bytes: the key is encoded and folded once, when it
 * is built, so no card needs decoding. CriteriRicerca keeps one key for each box that is not blank
 * and gives up on a card at the first key its field lacks.
 */
#include "Criteri.h"

#include "Testo.h"
#include "Windows1252.h"

#include <cstring>

ChiaveSenzaMaiuscoleAZ::ChiaveSenzaMaiuscoleAZ(const QString &testo) {
    QString mancanti;
    Windows1252::filtra(testo, &mancanti);
    // Remembered apart from the bytes, so that whatever codifica makes of such a character can
    // never match a card.
    m_impossibile = !mancanti.isEmpty();
    m_byte = Windows1252::codifica(testo);
    Piega(m_byte.data(), m_byte.size());
}

void ChiaveSenzaMaiuscoleAZ::Piega(char *dati, qsizetype lunghezza) {
    for (qsizetype i = 0; i < lunghezza; ++i)
        dati[i] = char(Piegato(static_cast<unsigned char>(dati[i])));
}

bool ChiaveSenzaMaiuscoleAZ::trovataInPiegati(const char *dati, qsizetype lunghezza) const {
    if (m_impossibile || m_byte.isEmpty() || m_byte.size() > lunghezza)
        return false;
    return ::memmem(dati, std::size_t(lunghezza), m_byte.constData(), std::size_t(m_byte.size())) != nullptr;
}

bool ChiaveSenzaMaiuscoleAZ::trovataIn(ByteCampo campo) const {
    // Compared in place, each byte folded as it is read: a field is short, and copying it
    // to fold it first, then handing it to memmem, cost more than the search itself.
    const qsizetype n = m_byte.size();
    // This keeps chiave[0] and the last starting place below valid: a key of 3 in a field of 5 is
    // tried at 0, 1 and 2.
    if (m_impossibile || n == 0 || n > campo.lunghezza)
        return false;
    const auto *dati = reinterpret_cast<const unsigned char *>(campo.dati);
    const auto *chiave = reinterpret_cast<const unsigned char *>(m_byte.constData());
    const unsigned char primo = chiave[0];
    for (qsizetype i = 0, ultimo = campo.lunghezza - n; i <= ultimo; ++i) {
        if (Piegato(dati[i]) != primo)
            continue;
        qsizetype j = 1;
        while (j < n && Piegato(dati[i + j]) == chiave[j])
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

CriteriRicerca::CriteriRicerca(const QStringList &caselle) {
    for (int n = 1; n <= caselle.size(); ++n) {
        const QString &testo = caselle[n - 1];
        // Trimming only decides whether the box is blank; the spaces around a filled box's text
        // stay in its key.
        if (Testo::Rifila(testo).isEmpty())
            continue;
        // The field's place is stored with the key because skipped boxes shift the positions: with
        // only the second box filled, the first criterion looks in field 2.
        m_criteri.push_back({IndiceSchede::Posto(campoTesto(n)), ChiaveSenzaMaiuscoleAZ(testo)});
    }
}

bool CriteriRicerca::operator()(const IndiceSchede &indice, int posto) const {
    for (const Criterio &c : m_criteri)
        if (!c.chiave.trovataIn(indice.campo(posto, c.posto)))
            return false;
    return true;
}

#include "Criteri.h"

#include "Testo.h"
#include "Windows1252.h"

#include <cstring>

ChiaveSenzaMaiuscoleAZ::ChiaveSenzaMaiuscoleAZ(const QString &testo) {
    QString mancanti;
    Windows1252::filtra(testo, &mancanti);
    m_impossibile = !mancanti.isEmpty();
    m_byte = Windows1252::codifica(testo);
    Piega(m_byte.data(), m_byte.size());
}

void ChiaveSenzaMaiuscoleAZ::Piega(char *dati, qsizetype lunghezza) {
    for (qsizetype i = 0; i < lunghezza; ++i)
        if (dati[i] >= 'A' && dati[i] <= 'Z')
            dati[i] = char(dati[i] + 32);
}

bool ChiaveSenzaMaiuscoleAZ::trovataInPiegati(const char *dati, qsizetype lunghezza) const {
    if (m_impossibile || m_byte.isEmpty() || m_byte.size() > lunghezza)
        return false;
    return ::memmem(dati, std::size_t(lunghezza), m_byte.constData(), std::size_t(m_byte.size())) != nullptr;
}

bool ChiaveSenzaMaiuscoleAZ::trovataIn(ByteCampo campo) const {
    if (m_impossibile || m_byte.isEmpty() || m_byte.size() > campo.lunghezza)
        return false;
    char piegato[256];
    std::memcpy(piegato, campo.dati, std::size_t(campo.lunghezza));
    Piega(piegato, campo.lunghezza);
    return trovataInPiegati(piegato, campo.lunghezza);
}

CriteriRicerca::CriteriRicerca(const QStringList &caselle) {
    for (int n = 1; n <= caselle.size(); ++n) {
        const QString &testo = caselle[n - 1];
        if (Testo::Rifila(testo).isEmpty())
            continue;
        m_criteri.push_back({IndiceSchede::Posto(campoTesto(n)), ChiaveSenzaMaiuscoleAZ(testo)});
    }
}

bool CriteriRicerca::operator()(const IndiceSchede &indice, int posto) const {
    for (const Criterio &c : m_criteri)
        if (!c.chiave.trovataIn(indice.campo(posto, c.posto)))
            return false;
    return true;
}

#include "Criteri.h"

#include "Testo.h"
#include "Windows1252.h"

#include <cstring>

ChiaveSenzaMaiuscoleAZ::ChiaveSenzaMaiuscoleAZ(const QString &testo) {
    QString mancanti;
    Windows1252::filtra(testo, &mancanti);
    m_impossibile = !mancanti.isEmpty();
    m_byte = Windows1252::codifica(testo);
    for (char &c : m_byte)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
}

bool ChiaveSenzaMaiuscoleAZ::trovataIn(ByteCampo campo) const {
    if (m_impossibile || m_byte.isEmpty() || m_byte.size() > campo.lunghezza)
        return false;
    char piegato[256];
    for (int i = 0; i < campo.lunghezza; ++i) {
        const char c = campo.dati[i];
        piegato[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return ::memmem(piegato, std::size_t(campo.lunghezza), m_byte.constData(), std::size_t(m_byte.size())) != nullptr;
}

CriteriRicerca::CriteriRicerca(const QStringList &caselle) {
    for (int n = 1; n <= caselle.size(); ++n) {
        const QString &testo = caselle[n - 1];
        if (Testo::Rifila(testo).isEmpty())
            continue;
        m_criteri.push_back({campoTesto(n), ChiaveSenzaMaiuscoleAZ(testo)});
    }
}

bool CriteriRicerca::operator()(const TScheda &scheda) const {
    for (const Criterio &c : m_criteri)
        if (!c.chiave.trovataIn(ByteDiCampo(scheda, c.campo)))
            return false;
    return true;
}

#include "Criteri.h"

#include "Testo.h"
#include "Windows1252.h"

#include <cstring>

QByteArray MinuscoleAZ(QByteArray byte) {
    for (char &c : byte)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return byte;
}

bool ContieneSenzaMaiuscoleAZ(ByteCampo campo, const QByteArray &chiave) {
    if (chiave.isEmpty() || chiave.size() > campo.lunghezza)
        return false;
    char piegato[256];
    for (int i = 0; i < campo.lunghezza; ++i) {
        const char c = campo.dati[i];
        piegato[i] = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
    }
    return ::memmem(piegato, std::size_t(campo.lunghezza), chiave.constData(), std::size_t(chiave.size())) != nullptr;
}

CriteriRicerca::CriteriRicerca(const QStringList &caselle) {
    for (int n = 1; n <= caselle.size(); ++n) {
        const QString &testo = caselle[n - 1];
        if (Testo::Rifila(testo).isEmpty())
            continue;
        QString mancanti;
        Windows1252::filtra(testo, &mancanti);
        if (!mancanti.isEmpty())
            m_impossibile = true; // no field can hold such a character
        m_criteri.push_back({campoTesto(n), MinuscoleAZ(Windows1252::codifica(testo))});
    }
}

bool CriteriRicerca::operator()(const TScheda &scheda) const {
    if (m_impossibile)
        return false;
    for (const Criterio &c : m_criteri)
        if (!ContieneSenzaMaiuscoleAZ(ByteDiCampo(scheda, c.campo), c.chiave))
            return false;
    return true;
}

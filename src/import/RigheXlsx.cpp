#include "RigheXlsx.h"

namespace FileImportato {

namespace {

const QByteArray Inizio("<sheetData>"), Fine("</sheetData>"), FineRiga("</row>");

} // namespace

void RigheXlsx::metti(Pezzo &&pezzo) {
    if (pezzo.problema != Problema::Nessuno) {
        m_problema = pezzo.problema;
        return;
    }
    for (std::size_t i = 0; i < pezzo.righe.size(); ++i) {
        const qint64 numero = pezzo.numeri[i] > 0 ? pezzo.numeri[i] : m_ultima + 1;
        if (numero <= m_ultima || numero > RigheMassime) {
            m_problema = Problema::Danneggiato;
            return;
        }
        for (; m_ultima + 1 < numero; ++m_ultima)
            m_pronte.emplace_back();
        m_pronte.push_back(std::move(pezzo.righe[i]));
        m_ultima = numero;
    }
}

void RigheXlsx::mandaPezzo(qsizetype fine) {
    QByteArray testo = "<x>" + m_accumulo.left(fine) + "</x>";
    m_accumulo.remove(0, fine);
    m_inVolo.push_back(std::async(std::launch::async, [this, testo = std::move(testo)] {
        FoglioXlsx foglio(m_libro);
        XmlFlusso<FoglioXlsx> xml(foglio);
        Pezzo p;
        const bool ok = xml.leggi(testo.constData(), std::size_t(testo.size()), true);
        p.problema = !ok ? Problema::Danneggiato : foglio.problema;
        p.righe = std::move(foglio.righe);
        p.numeri = std::move(foglio.numeri);
        return p;
    }));
}

void RigheXlsx::sequenziale() {
    m_fase = Fase::Sequenziale;
    m_foglio = std::make_unique<FoglioXlsx>(m_libro);
    m_xml = std::make_unique<XmlFlusso<FoglioXlsx>>(*m_foglio);
    const QByteArray tutto = std::move(m_accumulo);
    m_accumulo.clear();
    if (!m_xml->leggi(tutto.constData(), std::size_t(tutto.size()), false))
        m_problema = Problema::Danneggiato;
}

void RigheXlsx::leggiBlocco() {
    QByteArray blocco;
    if (const Problema p = m_cartella.blocco(blocco); p != Problema::Nessuno) {
        m_problema = p;
        return;
    }
    const bool ultimo = blocco.isEmpty();
    switch (m_fase) {
    case Fase::Testa: {
        m_accumulo += blocco;
        const qsizetype inizio = m_accumulo.indexOf(Inizio);
        if (inizio >= 0) {
            m_accumulo.remove(0, inizio + Inizio.size());
            m_fase = Fase::Righe;
            return leggiBloccoFatto(ultimo);
        }
        if (ultimo || m_accumulo.size() > TestaMassima) {
            sequenziale();
            if (ultimo && m_problema == Problema::Nessuno && !m_xml->leggi(nullptr, 0, true))
                m_problema = Problema::Danneggiato;
            if (ultimo)
                m_fase = Fase::Finita;
        }
        return;
    }
    case Fase::Righe:
        m_accumulo += blocco;
        return leggiBloccoFatto(ultimo);
    case Fase::Sequenziale:
        if (!m_xml->leggi(blocco.constData(), std::size_t(blocco.size()), ultimo))
            m_problema = Problema::Danneggiato;
        if (ultimo)
            m_fase = Fase::Finita;
        return;
    case Fase::Finita:
        return;
    }
}

void RigheXlsx::leggiBloccoFatto(bool ultimo) {
    // The rows up to </sheetData> are the last piece; what follows holds no cells.
    if (const qsizetype fine = m_accumulo.indexOf(Fine); fine >= 0) {
        mandaPezzo(fine);
        m_accumulo.clear();
        m_fase = Fase::Finita;
        return;
    }
    if (ultimo) { // the sheet ends inside its rows
        m_problema = Problema::Danneggiato;
        return;
    }
    if (m_accumulo.size() >= DimensionePezzo) {
        const qsizetype fine = m_accumulo.lastIndexOf(FineRiga);
        if (fine >= 0)
            mandaPezzo(fine + FineRiga.size());
    }
}

bool RigheXlsx::prossima(RigaGrezza &riga, const std::atomic<bool> *fermato) {
    while (m_pronte.empty() && m_problema == Problema::Nessuno) {
        if (fermato && *fermato)
            return false;
        if (m_foglio) { // one piece: its rows as they come
            Pezzo p;
            p.righe.swap(m_foglio->righe);
            p.numeri.swap(m_foglio->numeri);
            p.problema = m_foglio->problema;
            metti(std::move(p));
            if (!m_pronte.empty() || m_problema != Problema::Nessuno)
                break;
        }
        if (!m_inVolo.empty() && (m_inVolo.size() >= PezziInVolo || m_fase == Fase::Finita)) {
            Pezzo p = m_inVolo.front().get();
            m_inVolo.pop_front();
            metti(std::move(p));
            continue;
        }
        if (m_fase == Fase::Finita)
            break;
        leggiBlocco();
    }
    if (m_pronte.empty())
        return false;
    riga = std::move(m_pronte.front());
    m_pronte.pop_front();
    return true;
}

} // namespace FileImportato

#include "RigheXlsx.h"

namespace FileImportato {

namespace {

const QByteArray Inizio("<sheetData>"), Fine("</sheetData>"), FineRiga("</row>");

} // namespace

RigheXlsx::RigheXlsx(CartellaDiLavoro &cartella, const LibroXlsx &libro)
    : RigheAPezzi(cartella,
                  [&libro](const QByteArray &testo) {
                      FoglioXlsx foglio(libro);
                      XmlFlusso<FoglioXlsx> xml(foglio);
                      const bool ok = xml.leggi(testo.constData(), std::size_t(testo.size()), true);
                      Pezzo p = RigheDi(foglio);
                      p.problema = !ok ? Problema::Danneggiato : foglio.problema;
                      return p;
                  }),
      m_libro(libro) {}

void RigheXlsx::metti(Pezzo &p) {
    // Each row with its number, or the one after the row before; the rows left out empty.
    for (std::size_t i = 0; i < p.righe.size(); ++i) {
        const qint64 numero = p.numeri[i] > 0 ? p.numeri[i] : m_ultima + 1;
        if (numero <= m_ultima || numero > RigheMassime) {
            m_problema = Problema::Danneggiato;
            return;
        }
        if (numero > m_ultima + 1)
            pronta(RigaGrezza(), numero - m_ultima - 1);
        pronta(std::move(p.righe[i]), 1);
        m_ultima = numero;
    }
}

bool RigheXlsx::righeDelSequenziale(Pezzo &p) {
    if (!m_uno.foglio)
        return false;
    p = RigheDi(*m_uno.foglio);
    p.problema = m_uno.foglio->problema;
    return true;
}

void RigheXlsx::leggiBlocco(const QByteArray &blocco, bool ultimo) {
    switch (m_fase) {
    case Fase::Inizio: {
        m_accumulo += blocco;
        const qsizetype inizio = m_accumulo.indexOf(Inizio);
        if (inizio >= 0) {
            m_accumulo.remove(0, inizio + Inizio.size());
            m_fase = Fase::Righe;
            return taglia(ultimo);
        }
        if (ultimo || m_accumulo.size() > TestaMassima)
            sequenziale(m_uno, std::make_unique<FoglioXlsx>(m_libro), ultimo);
        return;
    }
    case Fase::Righe:
        m_accumulo += blocco;
        return taglia(ultimo);
    case Fase::Sequenziale:
        return avanti(m_uno, blocco, ultimo);
    case Fase::Finita:
        return;
    }
}

void RigheXlsx::taglia(bool ultimo) {
    // Only the bytes not looked at yet are searched (a tag may straddle the old and the new).
    const qsizetype da = std::max<qsizetype>(0, m_scandito - Fine.size());
    // The rows up to </sheetData> are the last piece; what follows holds no cells.
    if (const qsizetype fine = m_accumulo.indexOf(Fine, da); fine >= 0) {
        mandaPezzo(fine);
        m_accumulo.clear();
        m_fase = Fase::Finita;
        return;
    }
    if (ultimo) { // the sheet ends inside its rows
        m_problema = Problema::Danneggiato;
        return;
    }
    for (qsizetype riga = m_accumulo.indexOf(FineRiga, da); riga >= 0; riga = m_accumulo.indexOf(FineRiga, riga + 1))
        m_taglio = riga + FineRiga.size();
    m_scandito = m_accumulo.size();
    if (m_accumulo.size() >= DimensionePezzo && m_taglio > 0) {
        mandaPezzo(m_taglio);
        m_scandito -= m_taglio;
        m_taglio = -1;
    } else if (m_accumulo.size() > TestaMassima) { // a row too long to cut: parsed as it streams
        sequenzialeFinoA(m_uno, std::make_unique<FoglioXlsx>(m_libro), Fine);
    }
}

} // namespace FileImportato

#include "RigheOds.h"

namespace FileImportato {

namespace {

const QByteArray InizioTabella("<table:table "), FineTabella("</table:table>"), Nome("table:table");

// What follows "table:table-" in a tag: a group of rows opened or closed, a row closed.
enum class Segno { Altro, ApreGruppo, ChiudeGruppo, ChiudeRiga };
Segno segno(const QByteArray &testo, qsizetype dopo, bool chiusura) {
    auto segue = [&](const char *parola) {
        const qsizetype n = qsizetype(std::strlen(parola));
        return testo.size() >= dopo + n && std::memcmp(testo.constData() + dopo, parola, std::size_t(n)) == 0;
    };
    const bool gruppo = segue("header-rows") || segue("row-group") || segue("rows>") || segue("rows ");
    if (gruppo)
        return chiusura ? Segno::ChiudeGruppo : Segno::ApreGruppo;
    return chiusura && segue("row>") ? Segno::ChiudeRiga : Segno::Altro;
}

// Where the first row's start tag is ("<table:table-row" and a blank, ">" or "/"); -1
// when it is not there yet.
qsizetype PrimaRiga(const QByteArray &testo) {
    static const QByteArray riga("<table:table-row");
    for (qsizetype da = 0;;) {
        const qsizetype i = testo.indexOf(riga, da);
        if (i < 0 || i + riga.size() >= testo.size())
            return -1;
        const char c = testo[i + riga.size()];
        if (c == ' ' || c == '>' || c == '/' || c == '\n' || c == '\t' || c == '\r')
            return i;
        da = i + 1;
    }
}

} // namespace

RigheOds::RigheOds(CartellaDiLavoro &cartella, int foglio, const StiliOds &stili)
    : RigheOds(cartella, foglio, std::make_shared<Contesto>(Contesto{stili, {}})) {}

RigheOds::RigheOds(CartellaDiLavoro &cartella, int foglio, std::shared_ptr<Contesto> contesto)
    : RigheAPezzi(cartella,
                  [contesto](const QByteArray &testo) {
                      FoglioOds foglio(FoglioOds::Pezzo, &contesto->stili, contesto->colonne);
                      XmlFlusso<FoglioOds> xml(foglio);
                      const bool ok = xml.leggi(testo.constData(), std::size_t(testo.size()), true);
                      Pezzo p = RigheDi(foglio);
                      if (!ok)
                          p.problema = Problema::Danneggiato;
                      return p;
                  }),
      m_foglio(foglio), m_contesto(std::move(contesto)) {}

void RigheOds::metti(Pezzo &p) {
    // Empty rows count until a row follows them: the ones at the end never come out.
    for (std::size_t i = 0; i < p.righe.size(); ++i) {
        if (p.righe[i].valori() == 0) {
            m_vuote += p.numeri[i];
            continue;
        }
        if (m_vuote)
            pronta(RigaGrezza(), m_vuote);
        m_vuote = 0;
        pronta(std::move(p.righe[i]), p.numeri[i]);
    }
}

bool RigheOds::righeDelSequenziale(Pezzo &p) {
    if (!m_uno.foglio)
        return false;
    p = RigheDi(*m_uno.foglio);
    return true;
}

void RigheOds::manda(qsizetype fine) {
    mandaPezzo(fine);
    // The scan may have stopped just before the cut, at a tag cut by the block's end: it
    // goes on from the start of what is left (a negative place would search from the end).
    m_scandito = std::max<qsizetype>(0, m_scandito - fine);
}

void RigheOds::cerca(bool ultimo) {
    // The chosen table's start tag among the sheets' (tables within cells are none); the
    // bytes before it need no parsing.
    for (;;) {
        const qsizetype inizio = m_accumulo.indexOf(InizioTabella, m_scandito);
        const qsizetype fine = m_accumulo.indexOf(FineTabella, m_scandito);
        if (fine >= 0 && (inizio < 0 || fine < inizio)) {
            m_annidate = std::max(0, m_annidate - 1);
            m_scandito = fine + FineTabella.size();
            continue;
        }
        if (inizio < 0)
            break;
        m_prefissoVisto = true;
        const qsizetype chiusa = m_accumulo.indexOf('>', inizio);
        if (chiusa < 0) {
            m_scandito = inizio;
            return;
        }
        const bool vuota = m_accumulo[chiusa - 1] == '/';
        m_scandito = chiusa + 1;
        if (m_annidate > 0) {
            m_annidate += !vuota;
            continue;
        }
        if (m_tabelle++ == m_foglio) {
            if (vuota) { // a sheet without rows
                m_fase = Fase::Finita;
                return;
            }
            m_accumulo.remove(0, chiusa + 1);
            m_scandito = 0;
            m_fase = Fase::Righe;
            return taglia(ultimo);
        }
        m_annidate += !vuota;
    }
    if (!m_prefissoVisto && (ultimo || m_scartati + m_accumulo.size() > TestaMassima)) {
        if (m_scartati == 0)
            return sequenziale(m_uno, std::make_unique<FoglioOds>(m_foglio, &m_contesto->stili), ultimo);
        m_problema = Problema::Danneggiato; // cannot happen: bytes are let go only once a table is seen
        return;
    }
    if (ultimo) { // fewer tables than the chosen one
        m_fase = Fase::Finita;
        return;
    }
    if (m_prefissoVisto) { // the prefix is known: what was looked at can go
        const qsizetype via = std::max<qsizetype>(0, std::min(m_scandito, m_accumulo.size() - InizioTabella.size()));
        m_accumulo.remove(0, via);
        m_scartati += via;
        m_scandito -= via;
    }
}

bool RigheOds::testaLetta(bool ultimo) {
    // The table's columns and their formats come before its first row.
    const qsizetype riga = PrimaRiga(m_accumulo);
    if (riga < 0 && !ultimo && m_accumulo.size() < TestaMassima)
        return false;
    FoglioOds testa(FoglioOds::Pezzo, &m_contesto->stili);
    XmlFlusso<FoglioOds> xml(testa);
    const QByteArray testo = "<x>" + m_accumulo.left(riga < 0 ? m_accumulo.size() : riga);
    xml.leggi(testo.constData(), std::size_t(testo.size()), false); // a damaged head is the pieces' to say
    m_contesto->colonne = testa.colonne();
    m_testa = true;
    return true;
}

void RigheOds::taglia(bool ultimo) {
    if (!m_testa && !testaLetta(ultimo))
        return;
    // Places to cut: a row's end tag outside any group of rows and any table within a cell;
    // the table's own end tag ends it.
    for (;;) {
        const qsizetype dove = m_accumulo.indexOf(Nome, std::max<qsizetype>(0, m_scandito));
        if (dove < 1) {
            m_scandito = std::max<qsizetype>(m_scandito, m_accumulo.size() - 32);
            break;
        }
        if (m_accumulo.size() < dove + Nome.size() + 13 && !ultimo) {
            m_scandito = dove - 2;
            break;
        }
        const bool chiusura = dove >= 2 && m_accumulo[dove - 2] == '<' && m_accumulo[dove - 1] == '/';
        const bool apertura = m_accumulo[dove - 1] == '<';
        const char dopo = dove + Nome.size() < m_accumulo.size() ? m_accumulo[dove + Nome.size()] : '\0';
        m_scandito = dove + Nome.size();
        if (chiusura && dopo == '>') { // a table's end tag
            if (m_annidate-- > 0)
                continue;
            manda(dove - 2);
            m_accumulo.clear();
            m_fase = Fase::Finita;
            return;
        }
        if (apertura && std::strchr(" >/\n\t\r", dopo) && dopo) { // a table within a cell, unless empty
            const qsizetype chiusa = m_accumulo.indexOf('>', dove);
            if (chiusa < 0 && !ultimo) {
                m_scandito = dove - 1;
                break;
            }
            m_annidate += chiusa > 0 && m_accumulo[chiusa - 1] != '/';
            continue;
        }
        if (dopo != '-' || !(chiusura || apertura))
            continue;
        switch (segno(m_accumulo, dove + Nome.size() + 1, chiusura)) {
        case Segno::ApreGruppo: ++m_gruppi; break;
        case Segno::ChiudeGruppo: --m_gruppi; break;
        case Segno::ChiudeRiga:
            if (m_gruppi == 0 && m_annidate == 0)
                m_taglio = dove + Nome.size() + 5;
            break;
        case Segno::Altro: break;
        }
    }
    if (ultimo) { // the file ends inside the table
        m_problema = Problema::Danneggiato;
        return;
    }
    if (m_accumulo.size() >= DimensionePezzo && m_taglio > 0) {
        manda(m_taglio);
        m_taglio = -1;
    } else if (m_accumulo.size() > TestaMassima && m_annidate > 0) {
        m_problema = Problema::TroppoGrande; // a table within a cell bigger than a head: no sheet's
    } else if (m_accumulo.size() > TestaMassima && m_gruppi == 0) {
        // A row too long to cut (one huge cell): parsed as it streams to the table's end.
        sequenzialeFinoA(m_uno, std::make_unique<FoglioOds>(FoglioOds::Pezzo, &m_contesto->stili, m_contesto->colonne),
                         FineTabella);
    }
}

void RigheOds::leggiBlocco(const QByteArray &blocco, bool ultimo) {
    switch (m_fase) {
    case Fase::Inizio:
        m_accumulo += blocco;
        return cerca(ultimo);
    case Fase::Righe:
        m_accumulo += blocco;
        return taglia(ultimo);
    case Fase::Sequenziale:
        avanti(m_uno, blocco, ultimo);
        if (m_uno.foglio->finito) // the chosen table has ended: the rest need not be read
            m_fase = Fase::Finita;
        return;
    case Fase::Finita:
        return;
    }
}

} // namespace FileImportato

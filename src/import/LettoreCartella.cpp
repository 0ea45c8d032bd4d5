#include "LettoreCartella.h"

#include "FoglioOds.h"
#include "FoglioXlsx.h"
#include "XmlFlusso.h"

namespace FileImportato {

struct LettoreCartella::Xlsx {
    LibroXlsx libro;
    FoglioXlsx foglio{libro};
    XmlFlusso<FoglioXlsx> xml{foglio};
};

struct LettoreCartella::Ods {
    explicit Ods(int n) : foglio(n) {}
    FoglioOds foglio;
    XmlFlusso<FoglioOds> xml{foglio};
};

LettoreCartella::LettoreCartella(const QString &percorso, int foglio) {
    m_problema = m_cartella.apri(percorso);
    if (m_problema != Problema::Nessuno)
        return;
    if (m_cartella.genere() == CartellaDiLavoro::Genere::Ods) {
        m_ods = std::make_unique<Ods>(foglio);
        m_problema = m_cartella.apriFlusso("content.xml");
        return;
    }
    m_xlsx = std::make_unique<Xlsx>();
    m_problema = m_xlsx->libro.carica(m_cartella, true);
    if (m_problema != Problema::Nessuno)
        return;
    if (foglio < 0 || std::size_t(foglio) >= m_xlsx->libro.fogli().size())
        m_problema = Problema::NonCartellaDiLavoro;
    else
        m_problema = m_cartella.apriFlusso(m_xlsx->libro.fogli()[std::size_t(foglio)].parte);
}

LettoreCartella::~LettoreCartella() = default;

template <typename Foglio> bool LettoreCartella::leggi(Foglio &f, RigaGrezza &riga) {
    auto &foglio = f.foglio;
    while (foglio.righe.empty() && !m_finito) {
        if (m_fermato && *m_fermato)
            return false;
        QByteArray blocco;
        if (const Problema p = m_cartella.blocco(blocco); p != Problema::Nessuno) {
            m_problema = p;
            return false;
        }
        if (!f.xml.leggi(blocco.constData(), std::size_t(blocco.size()), blocco.isEmpty())) {
            m_problema = Problema::Danneggiato;
            return false;
        }
        if constexpr (std::is_same_v<Foglio, Xlsx>) {
            if (foglio.problema != Problema::Nessuno) {
                m_problema = foglio.problema;
                return false;
            }
        } else {
            m_finito = m_finito || foglio.finito; // the other tables need not be read
        }
        m_finito = m_finito || blocco.isEmpty();
    }
    if (foglio.righe.empty())
        return false;
    riga = std::move(foglio.righe.front());
    foglio.righe.pop_front();
    return true;
}

bool LettoreCartella::prossima(RigaGrezza &riga) {
    if (m_problema != Problema::Nessuno)
        return false;
    return m_ods ? leggi(*m_ods, riga) : leggi(*m_xlsx, riga);
}

Libro LeggiLibro(const QString &percorso, const std::atomic<bool> *fermato) {
    Libro l;
    CartellaDiLavoro cartella;
    if ((l.problema = cartella.apri(percorso)) != Problema::Nessuno)
        return l;
    l.genere = cartella.genere();
    if (l.genere == CartellaDiLavoro::Genere::Xlsx) {
        LibroXlsx libro;
        l.problema = libro.carica(cartella, false);
        for (const FoglioDelLibro &f : libro.fogli())
            l.fogli.append(f.nome);
        return l;
    }
    if ((l.problema = cartella.apriFlusso("content.xml")) != Problema::Nessuno)
        return l;
    FoglioOds nomi(-1);
    XmlFlusso<FoglioOds> xml(nomi);
    for (QByteArray blocco;;) {
        if (fermato && *fermato) {
            l.problema = Problema::Illeggibile;
            return l;
        }
        if ((l.problema = cartella.blocco(blocco)) != Problema::Nessuno)
            return l;
        if (!xml.leggi(blocco.constData(), std::size_t(blocco.size()), blocco.isEmpty())) {
            l.problema = Problema::Danneggiato;
            return l;
        }
        if (blocco.isEmpty())
            break;
    }
    l.fogli = nomi.nomi;
    if (l.fogli.isEmpty())
        l.problema = Problema::NonCartellaDiLavoro;
    return l;
}

} // namespace FileImportato

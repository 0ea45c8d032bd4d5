#pragma once

#include "CartellaDiLavoro.h"
#include "FoglioOds.h"
#include "XmlFlusso.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>

namespace FileImportato {

// The rows of one table of an .ods file's content.xml in order, parsed on every core: the
// chosen table's body, found by its start tag, is cut into pieces of whole rows (at each
// "</table:table-row>" outside a group of rows) and each piece is parsed on its own while
// the next is inflated. A file whose tables carry another prefix is parsed in one piece.
// Repeated rows are given as many times as they stand, the empty ones at the end of the
// sheet left out, never more rows than a sheet holds.
class RigheOds {
public:
    // content.xml is open in cartella.
    RigheOds(CartellaDiLavoro &cartella, int foglio) : m_cartella(cartella), m_foglio(foglio) {}

    // The next row; false at the end, on a problem, or once *fermato is set.
    bool prossima(RigaGrezza &riga, const std::atomic<bool> *fermato);
    Problema problema() const { return m_problema; }
    bool finita() const { return m_fase == Fase::Finita && m_problema == Problema::Nessuno; }

private:
    struct Pezzo {
        std::deque<RigaGrezza> righe;
        std::deque<qint64> volte;
        Problema problema = Problema::Nessuno;
    };
    enum class Fase { Cerca, Righe, Sequenziale, Finita };

    void leggiBlocco();
    void cerca(bool ultimo);
    void taglia(bool ultimo);
    void mandaPezzo(qsizetype fine);
    void metti(std::deque<RigaGrezza> &righe, std::deque<qint64> &volte);
    void sequenziale(bool ultimo);

    CartellaDiLavoro &m_cartella;
    const int m_foglio;
    Fase m_fase = Fase::Cerca;
    Problema m_problema = Problema::Nessuno;
    QByteArray m_accumulo;
    qsizetype m_scandito = 0;  // of m_accumulo, looked at for places to cut
    qsizetype m_taglio = -1;   // the last place to cut found
    int m_gruppi = 0;          // groups of rows open at m_scandito
    int m_tabelle = 0;         // start tags of tables seen
    bool m_prefissoVisto = false;
    qint64 m_scartati = 0;     // bytes before m_accumulo, let go while looking for the table
    std::deque<std::future<Pezzo>> m_inVolo;
    // Rows made, each with the times it stands; empty rows wait for a row after them.
    std::deque<std::pair<RigaGrezza, qint64>> m_pronte;
    qint64 m_vuote = 0, m_date = 0;
    std::unique_ptr<FoglioOds> m_uno; // one piece
    std::unique_ptr<XmlFlusso<FoglioOds>> m_xml;
};

} // namespace FileImportato

#pragma once

#include "CartellaDiLavoro.h"
#include "FoglioXlsx.h"
#include "XmlFlusso.h"

#include <atomic>
#include <deque>
#include <future>
#include <memory>

namespace FileImportato {

// The rows of an .xlsx sheet in order, its XML parsed on every core: the rows between
// <sheetData> and </sheetData> are cut into pieces of whole rows (at each "</row>", which
// markup alone can hold) and each piece is parsed on its own, while the next is inflated.
// A sheet written otherwise (another prefix, no such element) is parsed in one piece.
// The rows the file leaves out come out empty.
class RigheXlsx {
public:
    // The sheet's stream is open in cartella.
    RigheXlsx(CartellaDiLavoro &cartella, const LibroXlsx &libro) : m_cartella(cartella), m_libro(libro) {}

    // The next row; false at the end, on a problem, or once *fermato is set.
    bool prossima(RigaGrezza &riga, const std::atomic<bool> *fermato);
    Problema problema() const { return m_problema; }
    // The sheet was read to its end.
    bool finita() const { return m_fase == Fase::Finita && m_problema == Problema::Nessuno; }

private:
    struct Pezzo {
        std::deque<RigaGrezza> righe;
        std::deque<qint64> numeri;
        Problema problema = Problema::Nessuno;
    };
    enum class Fase { Testa, Righe, Sequenziale, Finita };

    void leggiBlocco();
    void leggiBloccoFatto(bool ultimo);
    void mandaPezzo(qsizetype fine);
    void metti(Pezzo &&pezzo);
    void sequenziale();

    CartellaDiLavoro &m_cartella;
    const LibroXlsx &m_libro;
    Fase m_fase = Fase::Testa;
    Problema m_problema = Problema::Nessuno;
    QByteArray m_accumulo;
    std::deque<std::future<Pezzo>> m_inVolo;
    std::deque<RigaGrezza> m_pronte;
    qint64 m_ultima = 0;
    std::unique_ptr<FoglioXlsx> m_foglio; // one piece
    std::unique_ptr<XmlFlusso<FoglioXlsx>> m_xml;
};

} // namespace FileImportato

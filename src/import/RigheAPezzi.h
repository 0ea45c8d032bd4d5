#pragma once

#include "CartellaDiLavoro.h"
#include "RigaGrezza.h"
#include "XmlFlusso.h"

#include <atomic>
#include <deque>
#include <functional>
#include <future>
#include <memory>

namespace FileImportato {

// The rows of a workbook's sheet in order, its XML parsed on every core. The reader of
// each format looks at the inflated XML as it comes (leggiBlocco), cuts it into pieces of
// whole rows, each parsed on its own on another core (mandaPezzo), or, when it cannot cut
// it, parses it in one piece itself (righeDelSequenziale); the rows of the pieces come back
// here in the file's order, each with the times it stands.
class RigheAPezzi {
public:
    // Waits for the pieces still being parsed.
    virtual ~RigheAPezzi() = default;
    RigheAPezzi(const RigheAPezzi &) = delete;
    RigheAPezzi &operator=(const RigheAPezzi &) = delete;

    // The next row and the times it stands (a repeated row once, up to the sheet's last
    // row); false at the end, on a problem, or once *fermato is set.
    bool prossima(RigaGrezza &riga, qint64 &volte, const std::atomic<bool> *fermato);
    Problema problema() const { return m_problema; }
    // The sheet was read to its end.
    bool finita() const { return m_fase == Fase::Finita && m_problema == Problema::Nessuno; }

protected:
    // The rows of a piece, each with a number whose meaning is the reader's (the row's
    // number in the sheet, or the times it stands).
    struct Pezzo {
        std::deque<RigaGrezza> righe;
        std::deque<qint64> numeri;
        Problema problema = Problema::Nessuno;
    };
    enum class Fase { Inizio, Righe, Sequenziale, Finita };

    // The part's stream is open in cartella; parsa makes a piece's rows of its XML (wrapped
    // in one element), on another core: it may use nothing of the reader.
    RigheAPezzi(CartellaDiLavoro &cartella, std::function<Pezzo(const QByteArray &xml)> parsa)
        : m_cartella(cartella), m_parsa(std::move(parsa)) {}

    // The next block of the part (empty at its end: ultimo).
    virtual void leggiBlocco(const QByteArray &blocco, bool ultimo) = 0;
    // The rows the one-piece parser has made so far, moved into p; false without one.
    virtual bool righeDelSequenziale(Pezzo &p) = 0;
    // A piece's rows among the rows ready (pronta), in order.
    virtual void metti(Pezzo &p) = 0;

    // The rows a parser of the reader's format has made so far, with their numbers.
    template <typename Foglio> static Pezzo RigheDi(Foglio &foglio) {
        Pezzo p;
        p.righe.swap(foglio.righe);
        p.numeri.swap(foglio.numeri);
        return p;
    }

    // A parser of the reader's format taking the rest of the part in one piece.
    template <typename Foglio> struct UnPezzo {
        std::unique_ptr<Foglio> foglio;
        std::unique_ptr<XmlFlusso<Foglio>> xml;
    };
    // Starts it on the bytes kept so far (all of the part's start), then gives it each block.
    template <typename Foglio> void sequenziale(UnPezzo<Foglio> &uno, std::unique_ptr<Foglio> foglio, bool ultimo) {
        m_fase = Fase::Sequenziale;
        uno.foglio = std::move(foglio);
        uno.xml = std::make_unique<XmlFlusso<Foglio>>(*uno.foglio);
        const QByteArray tutto = std::move(m_accumulo);
        m_accumulo.clear();
        avanti(uno, tutto, ultimo);
    }
    template <typename Foglio> void avanti(UnPezzo<Foglio> &uno, const QByteArray &blocco, bool ultimo) {
        if (!m_chiusura.isEmpty())
            return avantiFinoAllaChiusura(uno, blocco, ultimo);
        if (!uno.xml->leggi(blocco.constData(), std::size_t(blocco.size()), ultimo))
            m_problema = Problema::Danneggiato;
        if (ultimo)
            m_fase = Fase::Finita;
    }
    // The rows kept so far (m_accumulo, all within the rows' element) and those to come,
    // up to the end tag chiusura, parsed in one piece: a row too long to cut pieces from
    // (one huge cell) streams through the parser instead of piling up.
    template <typename Foglio> void sequenzialeFinoA(UnPezzo<Foglio> &uno, std::unique_ptr<Foglio> foglio,
                                                     const QByteArray &chiusura) {
        m_chiusura = chiusura;
        m_fase = Fase::Sequenziale;
        uno.foglio = std::move(foglio);
        uno.xml = std::make_unique<XmlFlusso<Foglio>>(*uno.foglio);
        const QByteArray tutto = "<x>" + std::move(m_accumulo);
        m_accumulo.clear();
        if (!uno.xml->leggi(tutto.constData(), std::size_t(tutto.size()), false))
            m_problema = Problema::Danneggiato;
    }
    template <typename Foglio> void avantiFinoAllaChiusura(UnPezzo<Foglio> &uno, const QByteArray &blocco, bool ultimo) {
        QByteArray testo = std::move(m_riporto) + blocco;
        m_riporto.clear();
        const qsizetype fine = testo.indexOf(m_chiusura);
        if (fine < 0 && ultimo) { // the file ends inside the rows
            m_problema = Problema::Danneggiato;
            return;
        }
        if (fine >= 0) {
            testo = testo.left(fine) + "</x>";
            m_fase = Fase::Finita;
        } else { // the end tag may begin in this block and end in the next
            m_riporto = testo.right(std::min(testo.size(), m_chiusura.size() - 1));
            testo.chop(m_riporto.size());
        }
        if (!uno.xml->leggi(testo.constData(), std::size_t(testo.size()), fine >= 0))
            m_problema = Problema::Danneggiato;
    }

    // The first fine bytes of m_accumulo, parsed on another core.
    void mandaPezzo(qsizetype fine);
    void pronta(RigaGrezza &&riga, qint64 volte) { m_pronte.emplace_back(std::move(riga), volte); }

    CartellaDiLavoro &m_cartella;
    Fase m_fase = Fase::Inizio;
    QByteArray m_chiusura, m_riporto; // a one-piece parse from within the rows: where they end
    Problema m_problema = Problema::Nessuno;
    QByteArray m_accumulo; // the XML not yet sent in a piece

private:
    void prendi(Pezzo &&p);

    std::function<Pezzo(const QByteArray &)> m_parsa;
    std::deque<std::pair<RigaGrezza, qint64>> m_pronte;
    qint64 m_date = 0;
    std::deque<std::future<Pezzo>> m_inVolo; // last: waited for first
};

} // namespace FileImportato

/*
 * Gives out a sheet's rows in file order while its pieces are parsed in parallel. Each turn of
 * prossima's loop collects the oldest piece, takes rows from the one-piece parser or reads another
 * block, until a row is ready. Pieces wait in a queue, so whichever finishes first, order holds.
 */
#include "RigheAPezzi.h"

#include "CellaFoglio.h"

namespace FileImportato {

void RigheAPezzi::mandaPezzo(qsizetype fine) {
    QByteArray testo = "<x>" + m_accumulo.left(fine) + "</x>";
    m_accumulo.remove(0, fine);
    m_inVolo.push_back(std::async(std::launch::async, m_parsa, std::move(testo)));
}

void RigheAPezzi::prendi(Pezzo &&p) {
    if (p.problema != Problema::Nessuno)
        m_problema = p.problema;
    else
        metti(p);
}

bool RigheAPezzi::prossima(RigaGrezza &riga, qint64 &quante, const std::atomic<bool> *fermato) {
    while (m_pronte.empty() && m_problema == Problema::Nessuno) {
        if (fermato && *fermato)
            return false;
        // The pieces sent before come first: a one-piece parse may have taken over after them.
        if (!m_inVolo.empty() && (m_inVolo.size() >= PezziInVolo || m_fase != Fase::Righe)) {
            // Blocks until the oldest piece is parsed, which also limits how many pieces are held
            // in memory.
            prendi(m_inVolo.front().get());
            m_inVolo.pop_front();
            continue;
        }
        if (Pezzo p; righeDelSequenziale(p)) { // one piece: its rows as they come
            prendi(std::move(p));
            if (!m_pronte.empty() || m_problema != Problema::Nessuno)
                break;
        }
        if (m_fase == Fase::Finita)
            break;
        QByteArray blocco;
        if (const Problema p = m_cartella.blocco(blocco); p != Problema::Nessuno)
            m_problema = p;
        else
            leggiBlocco(blocco, blocco.isEmpty());
    }
    // Rows already queued are still given after a problem; false comes once they run out.
    if (m_pronte.empty() || m_date >= RigheMassime)
        return false;
    auto &[prima, volte] = m_pronte.front();
    // With 3 rows left, a row standing 10 times is given as 3.
    quante = std::min(volte, RigheMassime - m_date); // never past the sheet's last row
    m_date += quante;
    riga = std::move(prima);
    m_pronte.pop_front();
    return true;
}

} // namespace FileImportato

#pragma once

#include "FoglioOds.h"
#include "RigheAPezzi.h"
#include "XmlFlusso.h"

#include <memory>

namespace FileImportato {

// The rows of one table of an .ods file's content.xml in order: the chosen table's body,
// found by its start tag, is cut into pieces of whole rows (at each "</table:table-row>"
// outside a group of rows and outside a table within a cell), each parsed on another core
// with the columns' formats read from the table's head. A file whose tables carry another
// prefix is parsed in one piece. Repeated rows are given as many times as they stand, the
// empty ones at the end of the sheet left out.
class RigheOds : public RigheAPezzi {
public:
    // content.xml is open in cartella; stili outlive the reader.
    RigheOds(CartellaDiLavoro &cartella, int foglio, const StiliOds &stili);

private:
    // What every piece's parser is given: set before the first piece is sent, then only read.
    struct Contesto {
        const StiliOds &stili;
        ColonneOds colonne;
    };
    RigheOds(CartellaDiLavoro &cartella, int foglio, std::shared_ptr<Contesto> contesto);

    void leggiBlocco(const QByteArray &blocco, bool ultimo) override;
    bool righeDelSequenziale(Pezzo &p) override;
    void metti(Pezzo &p) override;
    void cerca(bool ultimo);
    void taglia(bool ultimo);
    void manda(qsizetype fine);
    bool testaLetta(bool ultimo);

    const int m_foglio;
    qsizetype m_scandito = 0;  // of m_accumulo, looked at for places to cut
    qsizetype m_taglio = -1;   // the last place to cut found
    int m_gruppi = 0;          // groups of rows open at m_scandito
    int m_annidate = 0;        // tables within a cell open at m_scandito (or, before the chosen one, any)
    int m_tabelle = 0;         // start tags of sheets seen
    bool m_testa = false;      // the chosen table's head (its columns) read
    bool m_prefissoVisto = false;
    qint64 m_scartati = 0;     // bytes before m_accumulo, let go while looking for the table
    qint64 m_vuote = 0;        // empty rows waiting for a row after them
    std::shared_ptr<Contesto> m_contesto;
    UnPezzo<FoglioOds> m_uno;
};

} // namespace FileImportato

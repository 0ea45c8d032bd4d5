#pragma once

#include "FoglioXlsx.h"
#include "RigheAPezzi.h"
#include "XmlFlusso.h"

#include <memory>

namespace FileImportato {

// The rows of an .xlsx sheet in order: the rows between <sheetData> and </sheetData> are
// cut into pieces of whole rows (at each "</row>", which markup alone can hold), each
// parsed on another core. A sheet written otherwise (another prefix, no such element) is
// parsed in one piece. The rows the file leaves out come out empty.
class RigheXlsx : public RigheAPezzi {
public:
    // The sheet's stream is open in cartella; libro outlives the reader.
    RigheXlsx(CartellaDiLavoro &cartella, const LibroXlsx &libro);

private:
    void leggiBlocco(const QByteArray &blocco, bool ultimo) override;
    bool righeDelSequenziale(Pezzo &p) override;
    void metti(Pezzo &p) override;
    void taglia(bool ultimo);

    const LibroXlsx &m_libro;
    qint64 m_ultima = 0;      // the number of the last row given
    qsizetype m_scandito = 0; // of m_accumulo, looked at for the ends of rows
    qsizetype m_taglio = -1;  // the last end of a row found there
    UnPezzo<FoglioXlsx> m_uno;
};

} // namespace FileImportato

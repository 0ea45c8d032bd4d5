#pragma once

#include "CellaFoglio.h"
#include "FileLetto.h"

#include <QStringList>

#include <deque>

namespace FileImportato {

// The rows of one table (sheet) of an .ods file's content.xml, as it streams past, each
// with the times it stands repeated (the reader gives them out, all but the empty ones at
// the end of the sheet: a sheet saved by LibreOffice ends in a million of them); or, with
// foglio Nomi, only the tables' names; or, with Pezzo, the rows of a piece of the chosen
// table's body. Repeated cells are given as many times as they stand, except the empty
// ones at the end of a row.
class FoglioOds {
public:
    static constexpr int Nomi = -1, Pezzo = -2;
    explicit FoglioOds(int foglio) : m_foglio(foglio), m_inTabella(foglio == Pezzo) {}

    void inizio(const char *nome, const char **attributi);
    void fine(const char *nome);
    void testo(const char *dati, int n);

    std::deque<RigaGrezza> righe;
    std::deque<qint64> numeri; // of each row: the times it stands
    QStringList nomi;
    bool finito = false; // the chosen table has ended: the rest need not be read

private:
    void cella();
    void riga();

    int m_foglio;
    int m_tabelle = 0, m_annidate = 0;
    bool m_inTabella, m_inRiga = false, m_inCella = false, m_coperta = false;
    int m_paragrafi = 0, m_nascosto = 0;
    qint64 m_ripetiRiga = 1;
    int m_ripetiCella = 1, m_colonna = 0, m_celleVuote = 0;
    QByteArray m_tipo, m_valore;
    CellaFoglio m_cella;
    RigaGrezza m_riga;
};

} // namespace FileImportato

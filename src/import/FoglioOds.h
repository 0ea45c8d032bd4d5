#pragma once

#include "CellaFoglio.h"
#include "FileLetto.h"
#include "StiliOds.h"

#include <QStringList>

#include <deque>

namespace FileImportato {

// The number format of a sheet's columns, from the first on: up to fine (excluded).
struct ColonnaOds {
    int fine;
    const FormatoNumero *formato;
};
using ColonneOds = std::vector<ColonnaOds>;

// The rows of one table (sheet) of an .ods file's content.xml, as it streams past, each
// with the times it stands repeated (the reader gives them out, all but the empty ones at
// the end of the sheet: a sheet saved by LibreOffice ends in a million of them); or, with
// foglio Nomi, only the tables' names; or, with Pezzo, the rows of a piece of the chosen
// table's body, whose columns' formats come from its head. Repeated cells are given as
// many times as they stand, except the empty ones at the end of a row. A cell's text is
// that of its paragraphs, as LibreOffice reads it (spaces as written; what lies between
// the paragraphs, comments and shapes left out); a number as its style shows it. Tables
// inside a cell are no sheets.
class FoglioOds {
public:
    static constexpr int Nomi = -1, Pezzo = -2;
    explicit FoglioOds(int foglio, const StiliOds *stili = nullptr, ColonneOds colonne = {})
        : m_foglio(foglio), m_stili(stili), m_colonne(std::move(colonne)), m_inTabella(foglio == Pezzo),
          m_profondita(foglio == Pezzo ? 1 : 0) {}

    void inizio(const char *nome, const char **attributi);
    void fine(const char *nome);
    void testo(const char *dati, int n);

    std::deque<RigaGrezza> righe;
    std::deque<qint64> numeri; // of each row: the times it stands
    QStringList nomi;
    bool finito = false; // the chosen table has ended: the rest need not be read
    const ColonneOds &colonne() const { return m_colonne; }

private:
    void colonna(const char **attributi);
    void inizioCella(const char *nome, const char **attributi);
    void inizioNellaCella(const char *nome, const char **attributi);
    const FormatoNumero *formato(const char *stile) const { return m_stili ? m_stili->formato(stile) : nullptr; }
    bool valore(QByteArray &testo) const;
    void cella();
    void riga();

    int m_foglio;
    const StiliOds *m_stili;
    ColonneOds m_colonne;
    bool m_colonneProprie = false; // the table's own columns seen, not those given
    int m_tabelle = 0;
    bool m_inTabella;
    int m_profondita; // of tables
    bool m_inRiga = false, m_inCella = false, m_coperta = false;
    int m_paragrafo = 0, m_paragrafi = 0, m_nascosto = 0;
    qint64 m_ripetiRiga = 1;
    int m_ripetiCella = 1, m_colonna = 0, m_celleVuote = 0;
    const FormatoNumero *m_formatoRiga = nullptr, *m_formatoCella = nullptr;
    QByteArray m_tipo, m_valore;
    CellaFoglio m_cella;
    RigaGrezza m_riga;
};

} // namespace FileImportato

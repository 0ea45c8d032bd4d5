#pragma once

#include "CartellaDiLavoro.h"
#include "CellaFoglio.h"
#include "FormatoNumero.h"

#include <QHash>
#include <QString>

#include <deque>
#include <vector>

namespace FileImportato {

struct FoglioDelLibro {
    QString nome;
    QByteArray parte; // the sheet's part in the ZIP (.xlsx), or empty (.ods)
};

// An .xlsx workbook's description: its sheets, the number format of each cell style, the
// 1900 or 1904 date system, and the shared texts (kept once, each up to ValoreMassimo bytes, the
// most of them on disk past a bound).
class LibroXlsx {
public:
    LibroXlsx() = default;
    ~LibroXlsx();
    LibroXlsx(const LibroXlsx &) = delete;
    LibroXlsx &operator=(const LibroXlsx &) = delete;

    // testi false: only the sheets (for the choice of one).
    Problema carica(CartellaDiLavoro &cartella, bool testi);
    const std::vector<FoglioDelLibro> &fogli() const { return m_fogli; }

    // The number format of a cell style (General for none).
    const FormatoNumero &formato(int stile) const {
        static const FormatoNumero generale;
        if (stile < 0 || std::size_t(stile) >= m_stili.size() || m_stili[std::size_t(stile)] >= m_formati.size())
            return generale;
        return m_formati[m_stili[std::size_t(stile)]];
    }
    Epoca epoca() const { return m_1904 ? Epoca::Excel1904 : Epoca::Excel1900; }
    // The shared text of an index into cella; false when there is none.
    bool testo(qint64 indice, CellaFoglio &cella) const;

    // Used while reading the workbook's parts.
    void aggiungiFoglio(FoglioDelLibro f) { m_fogli.push_back(std::move(f)); }
    void impostaSistema1904(bool si) { m_1904 = si; }
    // The formats of the workbook, and each cell style's among them.
    std::vector<FormatoNumero> &formati() { return m_formati; }
    void aggiungiStile(std::size_t formato) { m_stili.push_back(formato); }
    void aggiungiTesto(const CellaFoglio &c);

private:
    std::vector<FoglioDelLibro> m_fogli;
    std::vector<FormatoNumero> m_formati;
    std::vector<std::size_t> m_stili;
    bool m_1904 = false;
    // Every shared text, one after another: the first ones in a nameless file once they
    // outgrow TestiInMemoria (a workbook of a few megabytes may hold a gigabyte of them),
    // the last ones here.
    static constexpr qsizetype TestiInMemoria = 32 << 20;
    QByteArray m_testi;
    int m_fdTesti = -1;
    qint64 m_suDisco = 0;
    std::vector<qint64> m_fineTesti;  // where each ends
    QHash<qint64, qint64> m_oltre;    // of the cut ones: the characters beyond
};

// The rows of an .xlsx sheet's XML (or of a piece of it made of whole rows), as it
// streams past, each with its number (-1 when the file leaves it to follow the row before);
// the rows the file leaves out are for the reader to fill in.
class FoglioXlsx {
public:
    explicit FoglioXlsx(const LibroXlsx &libro) : m_libro(libro) {}

    void inizio(const char *nome, const char **attributi);
    void fine(const char *nome);
    void testo(const char *dati, int n);

    std::deque<RigaGrezza> righe;
    std::deque<qint64> numeri;
    Problema problema = Problema::Nessuno;

private:
    void cella();
    void riga();
    void danno() { problema = Problema::Danneggiato; }

    const LibroXlsx &m_libro;
    RigaGrezza m_riga;
    qint64 m_numeroRiga = -1;
    bool m_inRiga = false, m_inCella = false, m_inValore = false, m_inTesto = false;
    bool m_formula = false, m_conValore = false; // the cell has a formula, a value
    int m_fonetica = 0; // inside <rPh>: readings, not text
    int m_colonna = -1;
    QByteArray m_tipo, m_valore;
    int m_stile = -1;
    CellaFoglio m_cella;
};

// A column reference's letters ("A" ... "XFD") as an index from 0, and the row's number;
// false for a reference outside the sheet ("XFE1", "A0").
bool LeggiRiferimento(const char *riferimento, int &colonna, qint64 &riga);

} // namespace FileImportato

#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TabellaSchede;

// What an export ends with; in every case but Scritto the file that was there stays whole.
enum class EsitoEsportazione {
    Scritto,
    Interrotto,          // the user stopped it
    ArchivioIlleggibile, // a card of the grid could not be read from the card file
    NonScritto,          // the file could not be written
};

// Told the rows written so far; answering false stops the export.
using AvanzamentoEsportazione = std::function<bool(int righe)>;

// The export grid's rows one after another, as the workbook and CSV formats write them:
// the card's number and the 24 texts of columns 1 to 24 in UTF-8, each trimmed, edited
// cells as the user edited them. The cards are read from the card file in order.
class RigheGriglia {
public:
    // Throws ErroreArchivio when the card file cannot be opened or holds fewer cards than
    // the grid.
    explicit RigheGriglia(const TabellaSchede &tabella);
    ~RigheGriglia();
    RigheGriglia(const RigheGriglia &) = delete;
    RigheGriglia &operator=(const RigheGriglia &) = delete;

    int righe() const;
    // The next row; false after the last, or when a card cannot be read (fallita()).
    bool prossima();
    bool fallita() const { return m_fallita; }
    int numero() const { return m_riga + 1; } // the grid's "N."
    const QByteArray &valore(int colonna) const { return m_valori[colonna - 1]; }

private:
    struct Archivio;
    const TabellaSchede &m_tabella;
    std::unique_ptr<Archivio> m_archivio;
    int m_riga = -1;
    bool m_fallita = false;
    QByteArray m_valori[24];
};

// The grid's column of the date: its cells are date cells where the text is a date.
inline constexpr int ColonnaData = 22;

// Day, month and year of a text that is exactly "dd/mm/yyyy" and a day of the calendar
// (any other text, "5/3/2024" too, stays text, so that importing the file back gives the
// same text).
struct Giorno {
    int giorno = 0, mese = 0, anno = 0;
    bool valido() const { return anno != 0; }
};
Giorno DataDiCella(const QByteArray &testo);

// The rows of the grid a sheet holds past its header row; the rest go on a second sheet.
inline constexpr int RighePerFoglio = 1048575;
// The sheet's name, and the name of the n-th sheet (from 1) when there are more.
QString NomeFoglio(int foglio);

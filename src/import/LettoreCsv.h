#pragma once

#include "RigaGrezza.h"

#include <csv.h>

#include <deque>
#include <vector>

namespace FileImportato {

// The values of each row of delimited text, through libcsv. A value is kept only up to
// ValoreMassimo bytes: libcsv gathers a value in a buffer of its own, which is held at
// that size while the rest of the value is only counted.
class LettoreCsv {
public:
    // virgolette false: a quote is a character like any other (a tab-separated file with
    // a stray quote).
    LettoreCsv(char separatore, bool virgolette, bool utf8);
    ~LettoreCsv();
    LettoreCsv(const LettoreCsv &) = delete;
    LettoreCsv &operator=(const LettoreCsv &) = delete;

    void leggi(const char *dati, std::size_t n);
    // At the end of the text; false when it ends inside a quoted value (then the
    // unfinished row is not given).
    bool fine();

    std::deque<RigaGrezza> righe;
    // The file's line where the quote left open at the end begins.
    qint64 lineaVirgolette() const { return m_virgolette; }
    // A row done with, whose memory serves the next one.
    void restituisci(RigaGrezza &&riga);

private:
    static void campo(void *dati, std::size_t n, void *io);
    static void riga(int, void *io);
    void linea(const char *dati, std::size_t n);
    void contieni();
    bool traVirgolette() const;

    csv_parser m_parser{};
    bool m_utf8;
    RigaGrezza m_riga;
    std::vector<RigaGrezza> m_liberi;
    qint64 m_oltre = 0; // characters of the current value beyond what is kept
    // The text goes to libcsv a line at a time, so that each row knows the line it begins
    // on: the first after the row before that holds more than blanks (libcsv passes over
    // blank lines).
    qint64 m_linea = 1, m_inizio = 1, m_virgolette = 0;
    bool m_traRighe = true, m_cr = false; // m_cr: the last block ended in a CR, its LF may follow
    char m_separatore;
};

} // namespace FileImportato

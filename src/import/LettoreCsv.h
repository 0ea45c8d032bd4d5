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
    // The rows given out so far, and the one being read (what a spreadsheet calls row n).
    qint64 righeFatte() const { return m_fatte; }
    // A row done with, whose memory serves the next one.
    void restituisci(RigaGrezza &&riga);

private:
    static void campo(void *dati, std::size_t n, void *io);
    static void riga(int, void *io);
    void contieni();

    csv_parser m_parser{};
    bool m_utf8;
    RigaGrezza m_riga;
    std::vector<RigaGrezza> m_liberi;
    qint64 m_oltre = 0; // characters of the current value beyond what is kept
    qint64 m_fatte = 0;
};

} // namespace FileImportato

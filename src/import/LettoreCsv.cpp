#include "LettoreCsv.h"

#include "ProtezioneCsv.h"

#include <algorithm>
#include <cstring>

namespace FileImportato {

namespace {
// libcsv sees the text in pieces of this size at most, so that a value outgrows the kept
// size by no more than this before it is held back.
constexpr std::size_t Pezzo = 1 << 16;
} // namespace

LettoreCsv::LettoreCsv(char separatore, bool virgolette, bool utf8) : m_utf8(utf8), m_separatore(separatore) {
    csv_init(&m_parser, 0);
    csv_set_delim(&m_parser, static_cast<unsigned char>(separatore));
    csv_set_blk_size(&m_parser, 4096);
    // With no quoting, the quote character is one the text never holds (leggi turns
    // every NUL into a blank first).
    if (!virgolette)
        csv_set_quote(&m_parser, 0);
    // libcsv skips blanks around an unquoted value: never the tab a tab-separated file is
    // cut at.
    if (separatore == '\t')
        csv_set_space_func(&m_parser, [](unsigned char c) { return c == ' ' ? 1 : 0; });
}

LettoreCsv::~LettoreCsv() { csv_free(&m_parser); }

void LettoreCsv::leggi(const char *dati, std::size_t n) {
    QByteArray senzaNul;
    if (csv_get_quote(&m_parser) == 0 && std::memchr(dati, 0, n)) {
        senzaNul = QByteArray(dati, qsizetype(n)).replace('\0', ' ');
        dati = senzaNul.constData();
    }
    std::size_t i = 0;
    if (m_cr && n > 0 && dati[0] == '\n') { // the LF of a CRLF the blocks cut in two
        csv_parse(&m_parser, dati, 1, campo, riga, this);
        i = 1;
    }
    m_cr = false;
    while (i < n) {
        std::size_t j = i;
        while (j < n && dati[j] != '\n' && dati[j] != '\r')
            ++j;
        if (j < n && dati[j] == '\r' && j + 1 < n && dati[j + 1] == '\n')
            ++j;
        const bool finita = j < n;
        m_cr = finita && j + 1 == n && dati[j] == '\r';
        linea(dati + i, j + finita - i);
        m_linea += finita;
        i = j + finita;
    }
}

void LettoreCsv::linea(const char *dati, std::size_t n) {
    if (m_traRighe) {
        for (std::size_t i = 0; i < n; ++i) {
            const char c = dati[i];
            if (c != '\n' && c != '\r' && c != ' ' && (c != '\t' || m_separatore == '\t')) {
                m_inizio = m_linea;
                m_traRighe = false;
                break;
            }
        }
    }
    const bool aperte = traVirgolette();
    for (std::size_t fatto = 0; fatto < n;) {
        const std::size_t parte = std::min(Pezzo, n - fatto);
        csv_parse(&m_parser, dati + fatto, parte, campo, riga, this);
        fatto += parte;
        contieni();
    }
    if (!aperte && traVirgolette())
        m_virgolette = m_linea;
}

// libcsv's states: 2 is "inside a field"; with quoted set, inside quotes.
bool LettoreCsv::traVirgolette() const { return m_parser.pstate == 2 && m_parser.quoted; }

void LettoreCsv::contieni() {
    // The value being gathered has gone past the kept size: what lies beyond is counted
    // and let go. Trailing blanks beyond it no longer count as trailing.
    if (m_parser.entry_pos <= std::size_t(ValoreMassimo))
        return;
    m_oltre += Caratteri(reinterpret_cast<const char *>(m_parser.entry_buf) + ValoreMassimo,
                         qsizetype(m_parser.entry_pos - ValoreMassimo), m_utf8);
    m_parser.entry_pos = ValoreMassimo;
    m_parser.spaces = 0;
}

bool LettoreCsv::fine() {
    if (traVirgolette())
        return false;
    csv_fini(&m_parser, campo, riga, this);
    return true;
}

void LettoreCsv::restituisci(RigaGrezza &&riga) {
    riga.svuota();
    m_liberi.push_back(std::move(riga));
}

void LettoreCsv::campo(void *dati, std::size_t n, void *io) {
    auto *csv = static_cast<LettoreCsv *>(io);
    auto *testo = static_cast<const char *>(dati);
    // A value a spreadsheet would have run as a formula, written after an apostrophe that
    // keeps it text: read as it was.
    if (ProtezioneCsv::Protetto(testo, qsizetype(n))) {
        ++testo;
        --n;
    }
    const qint64 oltre = csv->m_oltre;
    csv->m_oltre = 0;
    csv->m_riga.aggiungi(testo, qsizetype(n), oltre > 0 ? Caratteri(testo, qsizetype(n), csv->m_utf8) + oltre : -1);
}

void LettoreCsv::riga(int, void *io) {
    auto *csv = static_cast<LettoreCsv *>(io);
    csv->m_riga.linea = csv->m_inizio;
    csv->m_traRighe = true;
    csv->righe.push_back(std::move(csv->m_riga));
    if (csv->m_liberi.empty()) {
        csv->m_riga = RigaGrezza();
    } else {
        csv->m_riga = std::move(csv->m_liberi.back());
        csv->m_liberi.pop_back();
    }
}

} // namespace FileImportato

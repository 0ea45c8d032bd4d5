/*
 * Turns the XML events of an .ods document into the rows of one chosen sheet or, when m_foglio is
 * Nomi, into the list of sheet names. inizio, testo and fine must be called in document order,
 * since flags and depth counters tell them where they are. A cell is gathered between its start
 * and its end; cella then prefers its typed value, formatted, to the text in the file and puts it
 * in m_riga. riga queues the finished row in righe and its repeat count in numeri. Once the chosen
 * sheet closes, finito makes inizio and fine ignore the rest.
 */
#include "FoglioOds.h"

#include "ValoriFoglio.h"
#include "XmlFlusso.h"

#include <cstdlib>

namespace FileImportato {

namespace {

// A missing attribute means 1. Zero, a negative number or text that is no number also gives 1, and
// a huge count stops at RigheMassime.
qint64 ripetizioni(const char **a, const char *nome) {
    const char *r = AttributoXml(a, nome);
    const qint64 n = r ? std::atoll(r) : 1;
    return std::clamp<qint64>(n, 1, RigheMassime);
}

bool uguale(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// What a cell holds that is not its text: its comment and the shapes anchored in it.
bool Nascosto(const char *nome) {
    for (const char *n : {"annotation", "frame", "custom-shape", "rect", "ellipse", "circle", "line", "polyline",
                          "polygon", "path", "connector", "g", "caption", "measure", "control", "regular-polygon"})
        if (uguale(nome, n))
            return true;
    return false;
}

// How a value without a style of its own is shown.
const FormatoNumero &Predefinito(const QByteArray &tipo, const QByteArray &valore) {
    // Built once and returned by reference. A date with a time part, such as 2024-03-05T10:30:00,
    // is shown with its hours; one without is shown as a plain date.
    static const FormatoNumero percento(QByteArrayLiteral("General%")), data(QByteArrayLiteral("dd/mm/yyyy")),
        dataOra(QByteArrayLiteral("dd/mm/yyyy hh:mm:ss")), ora(QByteArrayLiteral("hh:mm:ss")), generale;
    if (tipo == "percentage")
        return percento;
    if (tipo == "date")
        return valore.contains('T') ? dataOra : data;
    return tipo == "time" ? ora : generale;
}

} // namespace

void FoglioOds::inizio(const char *nome, const char **a) {
    if (finito)
        return;
    if (uguale(nome, "table")) {
        // The depth goes up for nested tables too, so that fine can pair their ends. They are
        // neither named nor counted as sheets.
        if (m_profondita++ > 0) // a table inside a cell
            return;
        if (m_foglio == Nomi) {
            const char *n = AttributoXml(a, "name");
            nomi.append(n ? QString::fromUtf8(n) : QString());
        }
        // Compares, then counts: the third outer table is compared as 2, so m_foglio counts from
        // 0.
        m_inTabella = m_tabelle++ == m_foglio;
        return;
    }
    if (!m_inTabella || m_profondita > 1)
        return;
    // Tested first: inside a cell, elements belong to its content and cannot open rows or columns.
    if (m_inCella) {
        inizioNellaCella(nome, a);
    } else if (uguale(nome, "table-row")) {
        m_inRiga = true;
        m_ripetiRiga = ripetizioni(a, "number-rows-repeated");
        m_formatoRiga = formato(AttributoXml(a, "default-cell-style-name"));
        m_riga.svuota();
        // Both counters restart, so empty cells left at the end of one row do not shift the next.
        m_colonna = m_celleVuote = 0;
    } else if (m_inRiga && (uguale(nome, "table-cell") || uguale(nome, "covered-table-cell"))) {
        inizioCella(nome, a);
    } else if (!m_inRiga && uguale(nome, "table-column")) {
        colonna(a);
    }
}

void FoglioOds::colonna(const char **a) {
    if (!m_colonneProprie) // the table's own columns replace those its head gave
        m_colonne.clear();
    m_colonneProprie = true;
    // Each entry stores the column just past its run: a run of 3 and then one of 2 give 3 and 5.
    // The ends therefore rise, as the search in inizioCella requires.
    const int da = m_colonne.empty() ? 0 : m_colonne.back().fine;
    const qint64 quante = ripetizioni(a, "number-columns-repeated");
    if (da < ColonneMassime)
        m_colonne.push_back({int(std::min<qint64>(da + quante, ColonneMassime)),
                             formato(AttributoXml(a, "default-cell-style-name"))});
}

void FoglioOds::inizioCella(const char *nome, const char **a) {
    m_inCella = true;
    m_coperta = uguale(nome, "covered-table-cell");
    // The limit also makes the cast to int lossless.
    m_ripetiCella = int(std::min<qint64>(ripetizioni(a, "number-columns-repeated"), ColonneMassime));
    const char *tipo = AttributoXml(a, "value-type");
    m_tipo = tipo ? tipo : "";
    // Each type has its value in an attribute of its own. Any other type, such as a string, leaves
    // m_valore empty and the cell keeps its text.
    const char *valore = m_tipo == "float" || m_tipo == "percentage" || m_tipo == "currency" ? AttributoXml(a, "value")
                         : m_tipo == "date"                                                 ? AttributoXml(a, "date-value")
                         : m_tipo == "time"                                                 ? AttributoXml(a, "time-value")
                         : m_tipo == "boolean" ? AttributoXml(a, "boolean-value")
                                               : nullptr;
    m_valore = valore ? valore : "";
    // The cell's style, else its row's, else its column's.
    const char *stile = AttributoXml(a, "style-name");
    m_formatoCella = stile ? formato(stile) : m_formatoRiga;
    // A cell that names a style does not fall back on its row or column, even when formato gives
    // nothing for that name.
    if (!stile && !m_formatoRiga) {
        const int qui = m_colonna + m_celleVuote;
        // Finds the first run ending after this column: with ends 3 and 5, column 2 is in the
        // first run and column 3 in the second. Past the last run there is no format, and
        // Predefinito decides.
        const auto c = std::upper_bound(m_colonne.begin(), m_colonne.end(), qui,
                                        [](int colonna, const ColonnaOds &c) { return colonna < c.fine; });
        m_formatoCella = c == m_colonne.end() ? nullptr : c->formato;
    }
    m_cella.svuota();
    m_paragrafo = m_paragrafi = m_nascosto = 0;
}

void FoglioOds::inizioNellaCella(const char *nome, const char **a) {
    if (Nascosto(nome) || m_nascosto) {
        // Counts only the elements Nascosto names, and fine takes off the same ones, so a
        // paragraph inside a comment leaves the count alone.
        m_nascosto += Nascosto(nome);
        return;
    }
    if (uguale(nome, "p") || uguale(nome, "h")) {
        // A line break goes before every outermost paragraph but the first: "Via Roma" and
        // "Milano" become two lines. m_paragrafo is the nesting, m_paragrafi how many there have
        // been.
        if (m_paragrafo++ == 0 && m_paragrafi++)
            m_cella.aggiungi("\n", 1);
    } else if (!m_paragrafo) {
        return;
    } else if (uguale(nome, "s")) {
        const char *c = AttributoXml(a, "c");
        // One element can stand for many spaces; the limit keeps a huge count from allocating a
        // huge string.
        const int n = std::clamp(c ? std::atoi(c) : 1, 1, ValoreMassimo);
        m_cella.aggiungi(QByteArray(n, ' '));
    } else if (uguale(nome, "tab")) {
        m_cella.aggiungi("\t", 1);
    } else if (uguale(nome, "line-break")) {
        m_cella.aggiungi("\n", 1);
    }
}

void FoglioOds::testo(const char *dati, int n) {
    if (m_inCella && m_paragrafo && !m_nascosto && !m_coperta)
        m_cella.aggiungi(dati, n);
}

bool FoglioOds::valore(QByteArray &testo) const {
    using namespace ValoriFoglio;
    // A boolean always has a value: whatever is not "true" or "1", even a missing attribute, is
    // shown as false.
    if (m_tipo == "boolean") {
        testo = Booleano(m_valore == "true" || m_valore == "1");
        return true;
    }
    double v = 0;
    bool ok = false;
    if (m_tipo == "float" || m_tipo == "percentage" || m_tipo == "currency")
        v = m_valore.trimmed().toDouble(&ok);
    else if (m_tipo == "date")
        ok = SerialeIso(m_valore, v);
    else if (m_tipo == "time")
        ok = SerialeDurata(m_valore, v);
    // False when the value cannot be read or shown, or for a type not handled above; cella then
    // keeps the text collected from the file.
    return ok && (m_formatoCella ? *m_formatoCella : Predefinito(m_tipo, m_valore)).mostra(v, Epoca::Continua, testo);
}

void FoglioOds::cella() {
    QByteArray testo;
    if (m_coperta) {
        m_cella.svuota(); // the hidden part of a merged cell
    } else if (valore(testo)) { // else the text the file shows
        m_cella.svuota();
        m_cella.aggiungi(testo);
    }
    if (m_cella.vuota()) {
        // Empty cells are only counted. They take up columns when a filled cell follows, so the
        // long empty run that may close a row costs nothing.
        m_celleVuote += m_ripetiCella;
        return;
    }
    // After one filled cell and three empty ones, the next filled cell goes to column 4, counting
    // from 0.
    m_colonna += m_celleVuote;
    m_celleVuote = 0;
    // Zero or negative once the row has reached ColonneMassime: the cell is then dropped and the
    // column does not move back.
    const int volte = std::min(m_ripetiCella, ColonneMassime - m_colonna);
    if (volte > 0)
        m_cella.metti(m_riga, m_colonna, volte);
    m_colonna += std::max(0, volte);
}

void FoglioOds::riga() {
    // A repeated row is queued once with its count, so righe and numeri must be emptied in step.
    // The fresh RigaGrezza replaces the moved-from one, whose content can no longer be relied on.
    righe.push_back(std::move(m_riga));
    numeri.push_back(m_ripetiRiga);
    m_riga = RigaGrezza();
}

void FoglioOds::fine(const char *nome) {
    if (finito)
        return;
    if (uguale(nome, "table")) {
        // Only the end of the outer table closes the sheet; the ends of nested ones just lower the
        // depth.
        if (--m_profondita == 0 && m_inTabella) {
            m_inTabella = false;
            // Stays false for a negative m_foglio.
            finito = m_foglio >= 0;
        }
        m_profondita = std::max(0, m_profondita);
        return;
    }
    if (!m_inTabella || m_profondita > 1)
        return;
    // Tested before m_nascosto, so the end of the cell closes it whatever the count of hidden
    // elements; inizioCella resets that count for the next one.
    if (m_inCella && (uguale(nome, "table-cell") || uguale(nome, "covered-table-cell"))) {
        m_inCella = false;
        cella();
    } else if (m_inCella && m_nascosto) {
        m_nascosto -= Nascosto(nome);
    } else if (m_inCella && (uguale(nome, "p") || uguale(nome, "h"))) {
        m_paragrafo = std::max(0, m_paragrafo - 1);
    } else if (m_inRiga && uguale(nome, "table-row")) {
        m_inRiga = false;
        riga();
    }
}

} // namespace FileImportato

/*
 * Translates the number, date and text styles of an .ods file into spreadsheet format codes and
 * finds the one each cell style uses. Lettura receives the XML events of styles.xml and then of
 * content.xml up to its body, filling dati with data styles and celle with cell styles. carica
 * then follows each cell style through its parents to a data style, builds one format per data
 * style and empties both tables. formato only looks up the result, so carica must have finished
 * before it is called.
 */
#include "StiliOds.h"

#include "XmlFlusso.h"

#include <cstdlib>

namespace FileImportato {

namespace {

// A file keeps a few hundred styles; what lies beyond these bounds is shown as General.
constexpr qsizetype StiliMassimi = 65536, CodiceMassimo = 1024, Parentela = 16;

bool uguale(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

// Both inizio and fine rely on this list, so a kind added here is opened and closed alike.
bool StileDati(const char *nome) {
    for (const char *n : {"number-style", "percentage-style", "currency-style", "date-style", "time-style",
                          "boolean-style", "text-style"})
        if (uguale(nome, n))
            return true;
    return false;
}

// A quote inside the text closes the literal, stands escaped and opens it again: a"b becomes
// "a"\""b".
QByteArray Virgolette(const QByteArray &testo) {
    QByteArray t = testo;
    return '"' + t.replace('"', "\"\\\"\"") + '"';
}

// Turns each data style into a format code as it streams past, and notes the cell styles.
class Lettura {
public:
    explicit Lettura(StiliOds &stili) : m_stili(stili) {}
    bool corpo = false; // content.xml's body has begun: the styles are all read

    // A non-empty m_nome means that a data style is open and its children go to elemento. A style
    // without a name, or past the bound, leaves it empty and its children are ignored.
    void inizio(const char *nome, const char **a) {
        if (uguale(nome, "body")) {
            corpo = true;
        } else if (uguale(nome, "style") || uguale(nome, "default-style")) {
            const char *famiglia = AttributoXml(a, "family"), *n = AttributoXml(a, "name");
            if (n && famiglia && uguale(famiglia, "table-cell") && m_stili.celle.size() < StiliMassimi) {
                const char *dati = AttributoXml(a, "data-style-name"), *genitore = AttributoXml(a, "parent-style-name");
                // A later style of the same name replaces the earlier one, so content.xml's wins
                // over styles.xml's.
                m_stili.celle.insert(n, {dati ? dati : "", genitore ? genitore : ""});
            }
        } else if (StileDati(nome)) {
            const char *n = AttributoXml(a, "name");
            m_nome = n && m_stili.dati.size() < StiliMassimi ? n : "";
            m_dati = {};
            m_percento = uguale(nome, "percentage-style");
            // The sections are positive, negative and zero, so 1 shows VERO and 0 shows FALSO.
            if (uguale(nome, "boolean-style")) // shown as the Italian programs show a truth value
                m_dati.codice = "\"VERO\";\"VERO\";\"FALSO\"";
            const char *tronca = AttributoXml(a, "truncate-on-overflow");
            m_trascorse = tronca && uguale(tronca, "false");
        } else if (!m_nome.isEmpty()) {
            elemento(nome, a);
        }
    }
    void fine(const char *nome) {
        if (m_nome.isEmpty())
            return;
        if (uguale(nome, "text") || uguale(nome, "currency-symbol")) {
            // In a percentage the sign must stay outside the quotes, or it would be plain text and
            // not scale the number: " %" becomes a quoted blank followed by a bare %.
            if (m_inTesto && m_percento && m_testo.contains('%')) {
                const QList<QByteArray> parti = m_testo.split('%');
                for (qsizetype i = 0; i < parti.size(); ++i)
                    aggiungi((parti[i].isEmpty() ? QByteArray() : Virgolette(parti[i])) + (i + 1 < parti.size() ? "%" : ""));
            } else if (m_inTesto) {
                aggiungi(Virgolette(m_testo));
            }
            m_inTesto = false;
        } else if (StileDati(nome)) {
            m_stili.dati.insert(m_nome, std::move(m_dati));
            m_nome.clear();
        }
    }
    // The text of one element may come in several calls, so it is gathered here and quoted only at
    // the end tag.
    void testo(const char *dati, int n) {
        if (m_inTesto && m_testo.size() < CodiceMassimo)
            m_testo.append(dati, n);
    }

private:
    // A piece is added whole or not at all, so the bound never cuts a quoted text in half; the
    // code can exceed it by one piece.
    void aggiungi(const QByteArray &pezzo) {
        if (m_dati.codice.size() < CodiceMassimo)
            m_dati.codice += pezzo;
    }
    // The clamp bounds the runs of digits built from the result: "9999" gives 30, a word gives 0.
    static int intero(const char **a, const char *nome, int altrimenti) {
        const char *v = AttributoXml(a, nome);
        return v ? std::clamp(std::atoi(v), 0, 30) : altrimenti;
    }
    static bool lungo(const char **a) {
        const char *s = AttributoXml(a, "style");
        return s && uguale(s, "long");
    }

    void elemento(const char *nome, const char **a) {
        if (uguale(nome, "text") || uguale(nome, "currency-symbol")) {
            m_inTesto = true;
            m_testo.clear();
        } else if (uguale(nome, "number")) {
            if (!AttributoXml(a, "decimal-places")) // a style's "General"
                return aggiungi("General");
            const int decimali = intero(a, "decimal-places", 0);
            // Without min-decimal-places every decimal is compulsory. With 3 decimals, 1
            // compulsory, 1 integer digit and grouping, the code is #,##0.0##.
            const int minimi = std::min(decimali, intero(a, "min-decimal-places", decimali));
            const int intere = intero(a, "min-integer-digits", 1);
            const char *gruppi = AttributoXml(a, "grouping");
            QByteArray c = gruppi && uguale(gruppi, "true") ? QByteArray("#,##") : QByteArray();
            c += intere ? QByteArray(intere, '0') : QByteArray("#");
            if (decimali)
                c += '.' + QByteArray(minimi, '0') + QByteArray(decimali - minimi, '#');
            const char *fattore = AttributoXml(a, "display-factor");
            for (double f = fattore ? std::atof(fattore) : 1; f >= 1000; f /= 1000)
                c += ',';
            aggiungi(c);
        } else if (uguale(nome, "scientific-number")) {
            const int decimali = intero(a, "decimal-places", 0);
            // At least one digit stands before the point and in the exponent; 2 decimals with the
            // defaults give 0.00E+00.
            QByteArray c(std::max(1, intero(a, "min-integer-digits", 1)), '0');
            if (decimali)
                c += '.' + QByteArray(decimali, '0');
            aggiungi(c + "E+" + QByteArray(std::max(1, intero(a, "min-exponent-digits", 2)), '0'));
        } else if (uguale(nome, "fraction")) {
            aggiungi("General"); // fractions are shown as the number they are
        } else if (uguale(nome, "text-content")) {
            aggiungi("@");
        } else if (uguale(nome, "day")) {
            aggiungi(lungo(a) ? "dd" : "d");
        } else if (uguale(nome, "month")) {
            const char *testuale = AttributoXml(a, "textual");
            if (testuale && uguale(testuale, "true"))
                aggiungi(lungo(a) ? "mmmm" : "mmm");
            else
                aggiungi(lungo(a) ? "mm" : "m");
        } else if (uguale(nome, "year")) {
            aggiungi(lungo(a) ? "yyyy" : "yy");
        } else if (uguale(nome, "day-of-week")) {
            aggiungi(lungo(a) ? "dddd" : "ddd");
        } else if (uguale(nome, "hours") || uguale(nome, "minutes") || uguale(nome, "seconds")) {
            // The first letter is enough to tell the three names apart.
            QByteArray c(lungo(a) ? 2 : 1, nome[0] == 'h' ? 'h' : nome[0] == 'm' ? 'm' : 's');
            // Clearing the flag leaves the following units plain: long hours and minutes give [hh]
            // and then mm.
            if (m_trascorse) { // the first unit counts past a day
                c = '[' + c + ']';
                m_trascorse = false;
            }
            if (nome[0] == 's' && intero(a, "decimal-places", 0) > 0)
                c += '.' + QByteArray(intero(a, "decimal-places", 0), '0');
            aggiungi(c);
        } else if (uguale(nome, "am-pm")) {
            aggiungi("AM/PM");
        } else if (uguale(nome, "map")) {
            const char *condizione = AttributoXml(a, "condition"), *applica = AttributoXml(a, "apply-style-name");
            // Two conditions and the style's own code make three sections; further conditions are
            // dropped.
            if (condizione && applica && m_dati.condizioni.size() < 2)
                m_dati.condizioni.emplace_back(condizione, applica);
        }
    }

    StiliOds &m_stili;
    // m_nome is the open data style; m_testo gathers the literal text being read.
    QByteArray m_nome, m_testo;
    StiliOds::Dati m_dati;
    bool m_percento = false, m_trascorse = false, m_inTesto = false;
};

// A part through the reading, up to content.xml's body; false when it is not well formed.
bool Leggi(CartellaDiLavoro &cartella, const QByteArray &parte, Lettura &lettura, Problema &problema) {
    // When the result is false, problema tells the causes apart: it is set if the archive could
    // not be read, and Nessuno if the XML is malformed before the body.
    problema = cartella.apriFlusso(parte);
    if (problema != Problema::Nessuno)
        return false;
    XmlFlusso<Lettura> xml(lettura);
    for (QByteArray blocco;;) {
        problema = cartella.blocco(blocco);
        if (problema != Problema::Nessuno)
            return false;
        if (blocco.isEmpty() && cartella.letti() == 0) // an empty part: no styles
            return true;
        // The empty block marks the end and is passed on as the last one. A fault after the body
        // has begun does not matter here, since the styles are already in.
        if (!xml.leggi(blocco.constData(), std::size_t(blocco.size()), blocco.isEmpty()))
            return lettura.corpo;
        if (blocco.isEmpty() || lettura.corpo)
            return true;
    }
}

// "value()>=0" as a section's condition: "[>=0]".
QByteArray Condizione(const QByteArray &c) {
    QByteArray t = c.trimmed();
    if (t.startsWith("value()"))
        t.remove(0, 7);
    t = t.trimmed();
    if (t.startsWith("!="))
        t.replace(0, 2, "<>");
    return '[' + t + ']';
}

} // namespace

Problema StiliOds::carica(CartellaDiLavoro &cartella) {
    Lettura lettura(*this);
    Problema p = Problema::Nessuno;
    // Damage in styles.xml is tolerated and the styles noted so far are kept; other archive
    // problems stop the loading.
    if (cartella.esiste("styles.xml") && !Leggi(cartella, "styles.xml", lettura, p) && p != Problema::Nessuno
        && p != Problema::Danneggiato)
        return p;
    // Left true, it would end the reading of content.xml after its first block.
    lettura.corpo = false;
    if (!Leggi(cartella, "content.xml", lettura, p) && p != Problema::Nessuno)
        return p;
    QHash<QByteArray, std::size_t> perDati; // each data style's format, made once

    for (auto c = celle.cbegin(); c != celle.cend(); ++c) {
        // The data style of the style or of its nearest parent that has one.
        QByteArray nome = c.key(), stileDati;
        // The bound also ends a circle of parents; a parent that is not in celle ends the climb at
        // once.
        for (int i = 0; i < Parentela && stileDati.isEmpty() && celle.contains(nome); ++i) {
            stileDati = celle.value(nome).dati;
            nome = celle.value(nome).genitore;
        }
        if (!dati.contains(stileDati))
            continue;
        auto f = perDati.constFind(stileDati);
        if (f == perDati.constEnd()) {
            const QByteArray codice = this->codice(stileDati);
            // A cell style without a code gets no entry, and formato returns null for it.
            if (codice.isEmpty())
                continue;
            m_formati.emplace_back(codice);
            f = perDati.insert(stileDati, m_formati.size() - 1);
        }
        m_celle.insert(c.key(), *f);
    }
    dati.clear();
    celle.clear();
    return Problema::Nessuno;
}

// The name must be in dati, as carica checks before calling: the lookup is dereferenced untested.
QByteArray StiliOds::codice(const QByteArray &nome) const {
    const Dati &d = *dati.constFind(nome);
    if (d.condizioni.empty())
        return d.codice;
    // A style that is not in dati gives an empty section.
    auto di = [&](const QByteArray &stile) { return dati.value(stile).codice; };
    const auto &c = d.condizioni;
    // The usual ones are the sections of positives, negatives and zero.
    if (c.size() == 1 && c[0].first.trimmed() == "value()>=0")
        return di(c[0].second) + ';' + d.codice;
    if (c.size() == 2 && c[0].first.trimmed() == "value()>0" && c[1].first.trimmed() == "value()<0")
        return di(c[0].second) + ';' + di(c[1].second) + ';' + d.codice;
    // Other conditions are written out, the style's own code last for what none of them takes:
    // "value()>=100" applying 0 over 0.00 gives [>=100]0;0.00.
    QByteArray codice;
    for (const auto &[condizione, stile] : c)
        codice += Condizione(condizione) + di(stile) + ';';
    return codice + d.codice;
}

const FormatoNumero *StiliOds::formato(const char *stile) const {
    if (!stile || m_celle.isEmpty())
        return nullptr;
    // The key borrows the caller's characters for the lookup alone, which spares a copy for each
    // cell.
    const auto f = m_celle.constFind(QByteArray::fromRawData(stile, qsizetype(std::strlen(stile))));
    return f == m_celle.constEnd() ? nullptr : &m_formati[*f];
}

} // namespace FileImportato

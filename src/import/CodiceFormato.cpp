// Reading a number format's code: its sections, conditions and parts, and the formats an
// .xlsx names by number only. How a number is then shown is in FormatoNumero.cpp.
#include "FormatoNumero.h"

#include <array>
#include <cctype>
#include <cstring>

namespace FileImportato {

namespace {

// A section holding one of these markers is read as the code beside it, whatever else it contains:
// "[$-F400]h:mm:ss AM/PM" becomes "hh:mm:ss". The match is exact, capitals included.
const std::array<std::pair<const char *, const char *>, 2> Sistema = {{
    {"[$-F800]", "dddd d mmmm yyyy"}, // the system's long date and time
    {"[$-F400]", "hh:mm:ss"},
}};

} // namespace

// Splits the code into sections and hands each to leggiSezione. Quotes, escapes and brackets are
// copied with their marks still on, because leggiSezione has to interpret them again.
FormatoNumero::FormatoNumero(const QByteArray &codice) {
    // Sections split at semicolons outside quotes, escapes and brackets.
    QList<QByteArray> sezioni;
    QByteArray corrente;
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const char c = codice[i];
        if (c == ';') {
            sezioni.append(corrente);
            corrente.clear();
            continue;
        }
        corrente += c;
        // The character after a backslash, underscore or asterisk goes along with it, so an
        // escaped semicolon does not split and an escaped quote does not open a text.
        if ((c == '\\' || c == '_' || c == '*') && i + 1 < codice.size()) {
            corrente += codice[++i];
        } else if (c == '"' || c == '[') {
            // Copies up to and including the closing mark: in 0";"0 the jump goes from the first
            // quote to the second, and the semicolon stays inside the section. Without a closing
            // mark the rest of the code belongs to this section.
            const qsizetype fine = codice.indexOf(c == '"' ? '"' : ']', i + 1);
            const qsizetype fino = fine < 0 ? codice.size() - 1 : fine;
            corrente += codice.mid(i + 1, fino - i);
            i = fino;
        }
    }
    sezioni.append(corrente);
    if (sezioni.size() > 3)
        sezioni.resize(3); // the fourth is for texts
    // A lone General leaves m_sezioni empty. Beside other sections it is parsed like them and
    // becomes a Generale piece.
    if (sezioni.size() == 1 && sezioni[0].trimmed().compare("General", Qt::CaseInsensitive) == 0)
        return;
    for (const QByteArray &s : sezioni) {
        m_sezioni.push_back(leggiSezione(s));
        // One section with a date or time part is enough to mark the whole format as a date.
        m_data = m_data || m_sezioni.back().data;
    }
}

// Reads a section from left to right into pieces. Each branch leaves i on the last character it
// consumed, since the loop then adds one. The order of the branches matters: quoted and escaped
// characters are taken before their letters can mean anything, and "E+" is tried before a bare
// "e", which is a year.
FormatoNumero::Sezione FormatoNumero::leggiSezione(const QByteArray &codiceSezione) {
    QByteArray codice = codiceSezione;
    for (const auto &[nome, come] : Sistema)
        if (codice.contains(nome))
            codice = come;
    Sezione s;
    // Adjacent literals merge into one piece, so a multi-byte character that arrives one byte at a
    // time in the last branch ends up whole again.
    auto testo = [&](const QByteArray &t) {
        if (!s.pezzi.empty() && s.pezzi.back().tipo == Tipo::Testo)
            s.pezzi.back().testo += t;
        else
            s.pezzi.push_back({Tipo::Testo, t});
    };
    // The length of a run of one letter, either case, from i.
    auto corsa = [&](qsizetype i) {
        qsizetype j = i;
        while (j < codice.size() && std::tolower(codice[j]) == std::tolower(codice[i]))
            ++j;
        return int(j - i);
    };
    // Looks back past literal text to the nearest real piece, to tell whether a point followed by
    // zeros means fractions of a second.
    auto dopoSecondi = [&] {
        for (auto p = s.pezzi.rbegin(); p != s.pezzi.rend(); ++p)
            if (p->tipo != Tipo::Testo)
                return p->tipo == Tipo::Secondi || p->tipo == Tipo::SecondiTrascorsi;
        return false;
    };
    for (qsizetype i = 0; i < codice.size(); ++i) {
        const char c = codice[i];
        const char m = char(std::tolower(c));
        if (c == '"') {
            const qsizetype fine = codice.indexOf('"', i + 1);
            testo(codice.mid(i + 1, (fine < 0 ? codice.size() : fine) - i - 1));
            i = fine < 0 ? codice.size() : fine;
        } else if (c == '\\' && i + 1 < codice.size()) {
            qsizetype n = 1; // a whole UTF-8 character
            while (i + 1 + n < codice.size() && (uchar(codice[i + 1 + n]) & 0xC0) == 0x80)
                ++n;
            testo(codice.mid(i + 1, n));
            i += n;
        } else if (c == '_' && i + 1 < codice.size()) {
            testo(" ");
            ++i;
        } else if (c == '*' && i + 1 < codice.size()) {
            ++i; // a fill: the column's width, which a field has not
        } else if (c == '[') {
            const qsizetype fine = codice.indexOf(']', i + 1);
            const QByteArray dentro = codice.mid(i + 1, (fine < 0 ? codice.size() : fine) - i - 1);
            i = fine < 0 ? codice.size() : fine;
            const QByteArray minuscolo = dentro.toLower();
            if (dentro.startsWith('$')) {
                // The currency symbol lies between the dollar sign and the hyphen: "[$€-410]"
                // gives "€", "[$€]" gives the same, and "[$-410]" adds an empty text.
                const qsizetype trattino = dentro.indexOf('-');
                testo(dentro.mid(1, trattino < 0 ? -1 : trattino - 1));
            } else if (!minuscolo.isEmpty() && (minuscolo.count(minuscolo[0]) == minuscolo.size())
                       && (minuscolo[0] == 'h' || minuscolo[0] == 'm' || minuscolo[0] == 's')) {
                const Tipo t = minuscolo[0] == 'h'   ? Tipo::OreTrascorse
                               : minuscolo[0] == 'm' ? Tipo::MinutiTrascorsi
                                                     : Tipo::SecondiTrascorsi;
                s.pezzi.push_back({t, {}, int(dentro.size())});
                s.data = true;
            } else if (!dentro.isEmpty() && std::strchr("<>=", dentro[0])) {
                qsizetype n = 1;
                if (dentro.startsWith("<=") || dentro.startsWith(">=") || dentro.startsWith("<>"))
                    n = 2;
                const QByteArray op = dentro.left(n);
                // Two-character operators are stored as one letter, the others as themselves:
                // "[<=100]" gives 'l' with threshold 100, "[>5]" gives '>' with 5. A threshold
                // that is not a number becomes 0.
                s.confronto = op == "<=" ? 'l' : op == ">=" ? 'g' : op == "<>" ? 'n' : op[0];
                s.soglia = dentro.mid(n).trimmed().toDouble();
            } // colours, locales and numeral systems change nothing here
        } else if (c == '0' || c == '#' || c == '?') {
            // Once a date or time part has been read, a zero is literal text and no longer a digit
            // place.
            if (s.data && c == '0') {
                testo("0");
                continue;
            }
            s.pezzi.push_back({Tipo::Cifra, QByteArray(1, c)});
        } else if (c == '.') {
            const int zeri = i + 1 < codice.size() && codice[i + 1] == '0' ? corsa(i + 1) : 0;
            if (zeri > 0 && dopoSecondi()) {
                // At most three decimals are kept, but the whole run of zeros is skipped:
                // "ss.0000" gives three, and no zero is left over as text.
                s.pezzi.push_back({Tipo::Decimi, {}, std::min(zeri, 3)});
                i += zeri;
            } else if (s.data || std::any_of(s.pezzi.begin(), s.pezzi.end(), [](const Pezzo &p) {
                           return p.tipo == Tipo::Virgola || p.tipo == Tipo::Esponente;
                       })) {
                testo(".");
            } else {
                s.pezzi.push_back({Tipo::Virgola, {}});
            }
        } else if (c == ',') {
            // A comma between digit places asks for grouping, as in "#,##0". A trailing comma adds
            // no piece, so the digit is still the last piece when the next comma comes: "0,,"
            // counts two in scala.
            const bool primaCifra = !s.pezzi.empty() && s.pezzi.back().tipo == Tipo::Cifra;
            const bool dopoCifra = i + 1 < codice.size() && std::strchr("0#?", codice[i + 1]);
            if (primaCifra && dopoCifra)
                s.migliaia = true;
            else if (primaCifra)
                ++s.scala; // each trailing comma: thousands
            else
                testo(",");
        } else if (c == '%') {
            ++s.percento;
            testo("%");
        } else if (m == 'e' && i + 1 < codice.size() && (codice[i + 1] == '+' || codice[i + 1] == '-')) {
            s.pezzi.push_back({Tipo::Esponente, QByteArray(1, codice[i + 1])});
            ++i;
        } else if (c == '/' && !s.pezzi.empty() && s.pezzi.back().tipo == Tipo::Cifra) {
            s.frazione = true; // "# ?/?": shown as the number it is, as an .ods fraction
        } else if (c == '@') {
            s.pezzi.push_back({Tipo::Generale, {}});
        } else if (m == 'g' && codice.mid(i, 7).compare("General", Qt::CaseInsensitive) == 0) {
            s.pezzi.push_back({Tipo::Generale, {}});
            i += 6;
        } else if (m == 'a' && (codice.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0
                                || codice.mid(i, 3).compare("A/P", Qt::CaseInsensitive) == 0)) {
            const qsizetype n = codice.mid(i, 5).compare("AM/PM", Qt::CaseInsensitive) == 0 ? 5 : 3;
            // The marker is kept as spelled in the code, and taking it whole keeps its M from
            // being read as a month.
            s.pezzi.push_back({Tipo::AmPm, codice.mid(i, n)});
            s.data = s.ampm = true;
            i += n - 1;
        } else if (m == 'd' || m == 'm' || m == 'y' || m == 'h' || m == 's' || m == 'e') {
            const int n = corsa(i);
            const Tipo t = m == 'd' ? Tipo::Giorno
                           : m == 'm' ? Tipo::Mese
                           : m == 'h' ? Tipo::Ora
                           : m == 's' ? Tipo::Secondi
                                      : Tipo::Anno;
            // A bare "e" counts as a four-digit year however long its run is.
            s.pezzi.push_back({t, {}, m == 'e' ? 4 : n});
            s.data = true;
            i += n - 1;
        } else {
            testo(QByteArray(1, c));
        }
    }
    // An "m" or "mm" just after hours or just before seconds is minutes.
    for (std::size_t i = 0; i < s.pezzi.size(); ++i) {
        Pezzo &p = s.pezzi[i];
        if (p.tipo != Tipo::Mese || p.quanti > 2)
            continue;
        // The nearest piece in the given direction that is not text, so the colon in "hh:mm" does
        // not hide the hours; null at either end of the section.
        auto vicino = [&](std::ptrdiff_t passo) -> const Pezzo * {
            for (std::ptrdiff_t j = std::ptrdiff_t(i) + passo; j >= 0 && j < std::ptrdiff_t(s.pezzi.size()); j += passo)
                if (s.pezzi[std::size_t(j)].tipo != Tipo::Testo)
                    return &s.pezzi[std::size_t(j)];
            return nullptr;
        };
        const Pezzo *prima = vicino(-1), *dopo = vicino(1);
        if ((prima && (prima->tipo == Tipo::Ora || prima->tipo == Tipo::OreTrascorse))
            || (dopo && (dopo->tipo == Tipo::Secondi || dopo->tipo == Tipo::SecondiTrascorsi)))
            p.tipo = Tipo::Minuti;
    }
    return s;
}

// Looks the number up in the table, then in the date ranges. A number found in neither, such as
// 12, gets a default-constructed format.
FormatoNumero FormatoNumero::Incorporato(int id) {
    static const std::array<std::pair<int, const char *>, 38> Noti = {{
        {1, "0"},
        {2, "0.00"},
        {3, "#,##0"},
        {4, "#,##0.00"},
        {5, "[$€] #,##0;-[$€] #,##0"},
        {6, "[$€] #,##0;[Red]-[$€] #,##0"},
        {7, "[$€] #,##0.00;-[$€] #,##0.00"},
        {8, "[$€] #,##0.00;[Red]-[$€] #,##0.00"},
        {9, "0%"},
        {10, "0.00%"},
        {11, "0.00E+00"},
        {14, "dd/mm/yyyy"},
        {15, "d-mmm-yy"},
        {16, "d-mmm"},
        {17, "mmm-yy"},
        {18, "h:mm AM/PM"},
        {19, "h:mm:ss AM/PM"},
        {20, "hh:mm"},
        {21, "hh:mm:ss"},
        {22, "dd/mm/yyyy hh:mm"},
        {37, "#,##0 ;(#,##0)"},
        {38, "#,##0 ;[Red](#,##0)"},
        {39, "#,##0.00;(#,##0.00)"},
        {40, "#,##0.00;[Red](#,##0.00)"},
        {41, "#,##0;-#,##0;\"-\""},
        {42, "[$€] #,##0;-[$€] #,##0;[$€] \"-\""},
        {43, "#,##0.00;-#,##0.00;\"-\""},
        {44, "[$€] #,##0.00;-[$€] #,##0.00;[$€] \"-\""},
        {45, "mm:ss"},
        {46, "[h]:mm:ss"},
        {47, "mm:ss.0"},
        {48, "##0.0E+0"},
        {49, "@"},
    }};
    for (const auto &[numero, codice] : Noti)
        if (numero == id)
            return FormatoNumero(QByteArray(codice));
    // The East Asian dates are the date as an Italian installation shows it.
    if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
        return FormatoNumero(QByteArrayLiteral("dd/mm/yyyy"));
    return {};
}

} // namespace FileImportato

#include "FormatoNumero.h"

#include "ValoriFoglio.h"

#include <QDate>
#include <QLocale>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace FileImportato {

namespace {

// The Italian names of months and days, made once.
struct Nomi {
    std::array<QByteArray, 13> mesi, mesiBrevi;
    std::array<QByteArray, 8> giorni, giorniBrevi;
    Nomi() {
        const QLocale it(QLocale::Italian, QLocale::Italy);
        for (int i = 1; i <= 12; ++i) {
            mesi[std::size_t(i)] = it.standaloneMonthName(i, QLocale::LongFormat).toLower().toUtf8();
            mesiBrevi[std::size_t(i)] = it.standaloneMonthName(i, QLocale::ShortFormat).toLower().toUtf8();
        }
        for (int i = 1; i <= 7; ++i) {
            giorni[std::size_t(i)] = it.standaloneDayName(i, QLocale::LongFormat).toLower().toUtf8();
            giorniBrevi[std::size_t(i)] = it.standaloneDayName(i, QLocale::ShortFormat).toLower().toUtf8();
        }
    }
};
const Nomi &NomiItaliani() {
    static const Nomi n;
    return n;
}

QByteArray DueCifre(qint64 n, int almeno) { return QByteArray::number(n).rightJustified(almeno, '0'); }

// |v| with the 15 significant figures the programs keep, rounded to decimali places: the
// figures before the comma (none for a number below one) and the decimali after it.
void Cifre(double v, int decimali, QByteArray &intere, QByteArray &frazione) {
    char testo[40];
    std::snprintf(testo, sizeof testo, "%.14e", std::fabs(v));
    QByteArray d(1, testo[0]);
    d.append(testo + 2, 14);
    int punto = std::atoi(std::strchr(testo, 'e') + 1) + 1;
    if (punto < 0) {
        d.prepend(QByteArray(-punto, '0'));
        punto = 0;
    }
    const int taglio = punto + decimali;
    if (d.size() < taglio)
        d.append(QByteArray(taglio - d.size(), '0'));
    bool riporto = taglio < d.size() && d[taglio] >= '5';
    d.truncate(taglio);
    for (int i = taglio - 1; riporto && i >= 0; --i) {
        riporto = d[i] == '9';
        d[i] = riporto ? '0' : char(d[i] + 1);
    }
    if (riporto) {
        d.prepend('1');
        ++punto;
    }
    intere = d.left(punto);
    qsizetype zeri = 0;
    while (zeri < intere.size() && intere[zeri] == '0')
        ++zeri;
    intere.remove(0, zeri);
    frazione = d.mid(punto);
}

// A date of a serial's whole days, 29 February 1900 included.
struct Giorno {
    int anno = 0, mese = 0, giorno = 0, settimana = 0; // settimana: 1 Monday ... 7 Sunday
};
bool GiornoDi(qint64 giorni, Epoca epoca, Giorno &g) {
    if (epoca == Epoca::Excel1900 && giorni == 60) {
        g = {1900, 2, 29, 3};
        return true;
    }
    QDate d;
    if (epoca == Epoca::Excel1904)
        d = QDate(1904, 1, 1).addDays(giorni);
    else if (epoca == Epoca::Excel1900 && giorni >= 0 && giorni < 60)
        d = QDate(1899, 12, 31).addDays(giorni);
    else
        d = QDate(1899, 12, 30).addDays(giorni);
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    g = {d.year(), d.month(), d.day(), d.dayOfWeek()};
    return true;
}

const std::array<std::pair<const char *, const char *>, 2> Sistema = {{
    {"[$-F800]", "dddd d mmmm yyyy"}, // the system's long date and time
    {"[$-F400]", "hh:mm:ss"},
}};

} // namespace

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
        if ((c == '\\' || c == '_' || c == '*') && i + 1 < codice.size()) {
            corrente += codice[++i];
        } else if (c == '"' || c == '[') {
            const qsizetype fine = codice.indexOf(c == '"' ? '"' : ']', i + 1);
            const qsizetype fino = fine < 0 ? codice.size() - 1 : fine;
            corrente += codice.mid(i + 1, fino - i);
            i = fino;
        }
    }
    sezioni.append(corrente);
    if (sezioni.size() > 3)
        sezioni.resize(3); // the fourth is for texts
    if (sezioni.size() == 1 && sezioni[0].trimmed().compare("General", Qt::CaseInsensitive) == 0)
        return;
    for (const QByteArray &s : sezioni) {
        m_sezioni.push_back(leggiSezione(s));
        m_data = m_data || m_sezioni.back().data;
    }
}

FormatoNumero::Sezione FormatoNumero::leggiSezione(const QByteArray &codiceSezione) {
    QByteArray codice = codiceSezione;
    for (const auto &[nome, come] : Sistema)
        if (codice.contains(nome))
            codice = come;
    Sezione s;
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
                s.confronto = op == "<=" ? 'l' : op == ">=" ? 'g' : op == "<>" ? 'n' : op[0];
                s.soglia = dentro.mid(n).trimmed().toDouble();
            } // colours, locales and numeral systems change nothing here
        } else if (c == '0' || c == '#' || c == '?') {
            if (s.data && c == '0') {
                testo("0");
                continue;
            }
            s.pezzi.push_back({Tipo::Cifra, QByteArray(1, c)});
        } else if (c == '.') {
            const int zeri = i + 1 < codice.size() && codice[i + 1] == '0' ? corsa(i + 1) : 0;
            if (zeri > 0 && dopoSecondi()) {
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

bool FormatoNumero::Sezione::vale(double v) const {
    switch (confronto) {
    case '<': return v < soglia;
    case '>': return v > soglia;
    case '=': return v == soglia;
    case 'l': return v <= soglia;
    case 'g': return v >= soglia;
    case 'n': return v != soglia;
    default: return true;
    }
}

const FormatoNumero::Sezione *FormatoNumero::scegli(double v, bool &assoluto) const {
    assoluto = false;
    if (m_sezioni.front().confronto) {
        // Conditions: the first section that holds, else the first without one.
        for (const Sezione &s : m_sezioni)
            if (s.vale(v))
                return &s;
        return nullptr;
    }
    if (m_sezioni.size() >= 2 && v < 0) {
        assoluto = true; // the negatives' own section shows them without a sign
        return &m_sezioni[1];
    }
    if (m_sezioni.size() >= 3 && v == 0)
        return &m_sezioni[2];
    return &m_sezioni.front();
}

bool FormatoNumero::mostra(double valore, Epoca epoca, QByteArray &testo) const {
    if (!std::isfinite(valore))
        return false;
    bool assoluto = false;
    const Sezione *s = generale() ? nullptr : scegli(valore, assoluto);
    if (!s || (s->frazione && !s->data)) {
        testo = ValoriFoglio::Numero(valore);
        return true;
    }
    if (s->data)
        return data(*s, valore, epoca, testo);
    testo = numero(*s, std::fabs(valore));
    const bool conNumero = std::any_of(s->pezzi.begin(), s->pezzi.end(), [](const Pezzo &p) {
        return p.tipo == Tipo::Cifra || p.tipo == Tipo::Generale;
    });
    if (valore < 0 && !assoluto && conNumero)
        testo.prepend('-');
    return true;
}

QByteArray FormatoNumero::numero(const Sezione &s, double v) {
    const double dato = v;
    v *= std::pow(100.0, s.percento) / std::pow(1000.0, s.scala);
    if (!std::isfinite(v)) // scaled past what a double holds: shown as it is
        v = dato;
    // The placeholders before the comma, after it, and of the exponent.
    QByteArray intere, decimali;
    int cifreEsponente = 0;
    bool esponente = false, virgola = false;
    for (const Pezzo &p : s.pezzi) {
        if (p.tipo == Tipo::Esponente)
            esponente = true;
        else if (p.tipo == Tipo::Virgola)
            virgola = true;
        else if (p.tipo == Tipo::Cifra && esponente)
            ++cifreEsponente;
        else if (p.tipo == Tipo::Cifra)
            (virgola ? decimali : intere) += p.testo;
    }
    const int numeroDecimali = int(std::min<qsizetype>(decimali.size(), 30));
    int e = 0;
    if (esponente && v != 0) {
        const int k = std::max<int>(1, int(intere.size()));
        const bool ingegneria = k > 1 && intere.contains('#');
        auto scegliEsponente = [&](double x) {
            const int e10 = int(std::floor(std::log10(x)));
            return ingegneria ? int(std::floor(double(e10) / k)) * k : e10 - (k - 1);
        };
        e = scegliEsponente(v);
        if (!std::isfinite(v / std::pow(10.0, e))) // a denormal: its power of ten is none a double has
            e = 0;
        QByteArray i, f;
        Cifre(v / std::pow(10.0, e), numeroDecimali, i, f);
        if (i.size() > k) // rounding reached the next power of ten
            e += ingegneria ? k : 1;
        v /= std::pow(10.0, e);
    }
    QByteArray cifreIntere, frazione;
    Cifre(v, numeroDecimali, cifreIntere, frazione);

    // Each placeholder before the comma: its figure, a zero, a space or nothing; the first
    // takes the figures left over (or, with thousands, the whole part).
    std::vector<QByteArray> parteIntera(std::size_t(intere.size()));
    if (!intere.isEmpty() && s.migliaia) {
        const qsizetype zero = intere.indexOf('0');
        QByteArray t = cifreIntere.rightJustified(zero < 0 ? 0 : intere.size() - zero, '0');
        for (qsizetype i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, '.');
        parteIntera[0] = t;
    } else {
        qsizetype k = cifreIntere.size();
        for (qsizetype j = intere.size() - 1; j >= 0; --j) {
            if (k > 0)
                parteIntera[std::size_t(j)] = QByteArray(1, cifreIntere[--k]);
            else
                parteIntera[std::size_t(j)] = intere[j] == '0' ? "0" : intere[j] == '?' ? " " : "";
        }
        if (k > 0 && !intere.isEmpty())
            parteIntera[0].prepend(cifreIntere.left(k));
    }
    // After the comma: trailing zeros dropped under '#', spaces under '?'.
    std::vector<QByteArray> parteDecimale(static_cast<std::size_t>(numeroDecimali));
    bool coda = true;
    for (int j = numeroDecimali - 1; j >= 0; --j) {
        const char segno = decimali[j];
        if (coda && frazione[j] == '0' && segno != '0')
            parteDecimale[std::size_t(j)] = segno == '?' ? " " : "";
        else
            parteDecimale[std::size_t(j)] = QByteArray(1, frazione[j]);
        coda = coda && parteDecimale[std::size_t(j)] != QByteArray(1, frazione[j]);
    }

    QByteArray out;
    std::size_t ji = 0, jd = 0;
    bool inVirgola = false, inEsponente = false;
    for (const Pezzo &p : s.pezzi) {
        switch (p.tipo) {
        case Tipo::Testo: out += p.testo; break;
        case Tipo::Cifra:
            if (inEsponente)
                break;
            if (!inVirgola && ji < parteIntera.size())
                out += parteIntera[ji++];
            else if (inVirgola && jd < parteDecimale.size())
                out += parteDecimale[jd++];
            break;
        case Tipo::Virgola:
            if (intere.isEmpty())
                out += cifreIntere;
            out += ',';
            inVirgola = true;
            break;
        case Tipo::Esponente:
            inEsponente = true;
            out += 'E';
            out += e < 0 ? "-" : p.testo == "+" ? "+" : "";
            out += DueCifre(std::abs(e), cifreEsponente);
            break;
        case Tipo::Generale: out += ValoriFoglio::Numero(v); break;
        default: break;
        }
    }
    return out;
}

bool FormatoNumero::data(const Sezione &s, double valore, Epoca epoca, QByteArray &out) {
    int decimi = 0;
    bool trascorso = false, conData = false;
    for (const Pezzo &p : s.pezzi) {
        if (p.tipo == Tipo::Decimi)
            decimi = std::max(decimi, p.quanti);
        trascorso = trascorso || p.tipo == Tipo::OreTrascorse || p.tipo == Tipo::MinutiTrascorsi
                    || p.tipo == Tipo::SecondiTrascorsi;
        conData = conData || p.tipo == Tipo::Giorno || p.tipo == Tipo::Mese || p.tipo == Tipo::Anno;
    }
    if (std::fabs(valore) > 2958466.0 * 2)
        return false;
    // Rounded to the smallest unit shown; elapsed times count from zero either way.
    const qint64 perSecondo = qint64(std::pow(10, decimi));
    const qint64 perGiorno = 86400 * perSecondo;
    const qint64 unita = std::llround((trascorso ? std::fabs(valore) : valore) * double(perGiorno));
    const qint64 giorni = unita >= 0 ? unita / perGiorno : -((-unita + perGiorno - 1) / perGiorno);
    const qint64 resto = unita - giorni * perGiorno;
    const qint64 secondi = resto / perSecondo;
    Giorno g;
    if (conData && !GiornoDi(giorni, epoca, g))
        return false;
    const qint64 totaleSecondi = unita / perSecondo;
    const Nomi &nomi = NomiItaliani();
    out.clear();
    for (const Pezzo &p : s.pezzi) {
        switch (p.tipo) {
        case Tipo::Testo: out += p.testo; break;
        case Tipo::Giorno:
            out += p.quanti <= 2   ? DueCifre(g.giorno, p.quanti)
                   : p.quanti == 3 ? nomi.giorniBrevi[std::size_t(g.settimana)]
                                   : nomi.giorni[std::size_t(g.settimana)];
            break;
        case Tipo::Mese:
            out += p.quanti <= 2   ? DueCifre(g.mese, p.quanti)
                   : p.quanti == 3 ? nomi.mesiBrevi[std::size_t(g.mese)]
                   : p.quanti == 4 ? nomi.mesi[std::size_t(g.mese)]
                                   : nomi.mesi[std::size_t(g.mese)].left(1);
            break;
        case Tipo::Anno: out += p.quanti <= 2 ? DueCifre(g.anno % 100, 2) : DueCifre(g.anno, 4); break;
        case Tipo::Ora: {
            qint64 ora = secondi / 3600;
            if (s.ampm)
                ora = ora % 12 == 0 ? 12 : ora % 12;
            out += DueCifre(ora, std::min(p.quanti, 2));
            break;
        }
        case Tipo::Minuti: out += DueCifre(secondi / 60 % 60, std::min(p.quanti, 2)); break;
        case Tipo::Secondi: out += DueCifre(secondi % 60, std::min(p.quanti, 2)); break;
        case Tipo::OreTrascorse: out += DueCifre(totaleSecondi / 3600, p.quanti); break;
        case Tipo::MinutiTrascorsi: out += DueCifre(totaleSecondi / 60, p.quanti); break;
        case Tipo::SecondiTrascorsi: out += DueCifre(totaleSecondi, p.quanti); break;
        case Tipo::Decimi:
            out += ',';
            out += DueCifre(resto % perSecondo, decimi).left(p.quanti);
            break;
        case Tipo::AmPm: {
            const bool pomeriggio = secondi >= 12 * 3600;
            const qsizetype barra = p.testo.indexOf('/');
            out += pomeriggio ? p.testo.mid(barra + 1) : p.testo.left(barra);
            break;
        }
        default: break;
        }
    }
    if (trascorso && valore < 0)
        out.prepend('-');
    return true;
}

} // namespace FileImportato

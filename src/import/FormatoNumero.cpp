/*
 * Turns a cell's number into the UTF-8 text its format shows. Control starts in mostra, which has
 * scegli pick the section for the value and hands it to data for dates and times or to numero for
 * the rest; a value no section fits is written plainly. Both go over the section's pieces twice,
 * first to learn what precision and placeholders it asks for, then to write each piece in order.
 * Rounding is done on decimal figures in Cifre or on whole time units in data, so that a carry
 * reaches everything written after it.
 */
#include "FormatoNumero.h"

#include "ValoriFoglio.h"

#include <QDate>
#include <QLocale>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace FileImportato {

namespace {

// The Italian names of months and days, made once.
struct Nomi {
    // Indexed by Qt's own numbering, months from 1 and days from 1 for Monday, so slot 0 stays
    // empty.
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
// Built at the first call; C++ makes the initialization of a local static happen once even with
// several threads.
const Nomi &NomiItaliani() {
    static const Nomi n;
    return n;
}

// Pads with zeros up to almeno figures but never cuts: 2024 with almeno 2 stays "2024", which is
// why a two-figure year is taken modulo 100 first.
QByteArray DueCifre(qint64 n, int almeno) { return QByteArray::number(n).rightJustified(almeno, '0'); }

// |v| with the 15 significant figures the programs keep, rounded to decimali places: the
// figures before the comma (none for a number below one) and the decimali after it.
void Cifre(double v, int decimali, QByteArray &intere, QByteArray &frazione) {
    char testo[40];
    std::snprintf(testo, sizeof testo, "%.14e", std::fabs(v));
    QByteArray d(1, testo[0]);
    d.append(testo + 2, 14);
    // The exponent plus one is where the comma falls among the 15 figures: 1234.5 prints as
    // 1.23450000000000e+03, so d is "123450000000000" and punto 4.
    int punto = std::atoi(std::strchr(testo, 'e') + 1) + 1;
    // Below 0.1 the zeros after the comma become figures too: 0.00123 has punto -2 and d turns
    // into "00123...", all of it after the comma.
    if (punto < 0) {
        d.prepend(QByteArray(-punto, '0'));
        punto = 0;
    }
    const int taglio = punto + decimali;
    if (d.size() < taglio)
        d.append(QByteArray(taglio - d.size(), '0'));
    // Half rounds up on the decimal figures, not on the binary value: 1234.5 with no decimals
    // finds '5' at d[4] and becomes 1235.
    bool riporto = taglio < d.size() && d[taglio] >= '5';
    d.truncate(taglio);
    for (int i = taglio - 1; riporto && i >= 0; --i) {
        riporto = d[i] == '9';
        d[i] = riporto ? '0' : char(d[i] + 1);
    }
    // The carry ran past the first figure: 9.99 to one decimal leaves "00", then "100" with punto
    // 2, that is 10 and 0. It also covers 0.96 to no decimals, where nothing was left to carry
    // into.
    if (riporto) {
        d.prepend('1');
        ++punto;
    }
    intere = d.left(punto);
    // Zero itself comes out as "0" here and must end up with no whole figures; the format's
    // placeholders decide whether a zero is shown.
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
    // QDate has no such day, so it is filled in by hand. Around it the two starting days differ by
    // one: serial 59 is 28 February 1900 and 61 is 1 March.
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
    // Past this check mese and settimana are valid indexes into Nomi, and the year fits four
    // figures.
    if (!d.isValid() || d.year() < 1 || d.year() > 9999)
        return false;
    g = {d.year(), d.month(), d.day(), d.dayOfWeek()};
    return true;
}

} // namespace

// A section without a condition holds for every value, which makes it the fallback when scegli
// tries them in order.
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

// Needs at least one section, so mostra rules out General first. When assoluto comes back true the
// caller must not add a minus.
const FormatoNumero::Sezione *FormatoNumero::scegli(double v, bool &assoluto) const {
    assoluto = false;
    if (m_sezioni.front().confronto) {
        // Conditions: the first section that holds, else the first without one.
        for (const Sezione &s : m_sezioni)
            if (s.vale(v))
                return &s;
        // No condition holds: mostra then shows the plain number.
        return nullptr;
    }
    if (m_sezioni.size() >= 2 && v < 0) {
        assoluto = true; // the negatives' own section shows them without a sign
        return &m_sezioni[1];
    }
    // Only an exact zero; with two sections, zero goes to the first.
    if (m_sezioni.size() >= 3 && v == 0)
        return &m_sezioni[2];
    return &m_sezioni.front();
}

// On false, testo is left as it was.
bool FormatoNumero::mostra(double valore, Epoca epoca, QByteArray &testo) const {
    if (!std::isfinite(valore))
        return false;
    bool assoluto = false;
    const Sezione *s = generale() ? nullptr : scegli(valore, assoluto);
    // Fraction formats are not laid out: their number is shown plainly.
    if (!s || (s->frazione && !s->data)) {
        testo = ValoriFoglio::Numero(valore);
        return true;
    }
    if (s->data)
        return data(*s, valore, epoca, testo);
    testo = numero(*s, std::fabs(valore));
    // A section of text alone gets no minus. Otherwise the minus goes before everything, literal
    // text included.
    const bool conNumero = std::any_of(s->pezzi.begin(), s->pezzi.end(), [](const Pezzo &p) {
        return p.tipo == Tipo::Cifra || p.tipo == Tipo::Generale;
    });
    if (valore < 0 && !assoluto && conNumero)
        testo.prepend('-');
    return true;
}

// Expects v without its sign, which mostra adds afterwards.
QByteArray FormatoNumero::numero(const Sezione &s, double v) {
    const double dato = v;
    // Each percent multiplies by 100 and each step of scala divides by 1000: 0.25 with one percent
    // becomes 25.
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
    // Placeholders past the thirtieth decimal write nothing.
    const int numeroDecimali = int(std::min<qsizetype>(decimali.size(), 30));
    int e = 0;
    // Zero has no logarithm and keeps exponent 0.
    if (esponente && v != 0) {
        const int k = std::max<int>(1, int(intere.size()));
        // With several whole placeholders and a '#' among them the exponent moves in steps of k:
        // 12345 under "##0.0E+0" gets 3 and shows 12,3E+3. Under "00E+0" it fills both places,
        // 12E+3.
        const bool ingegneria = k > 1 && intere.contains('#');
        auto scegliEsponente = [&](double x) {
            const int e10 = int(std::floor(std::log10(x)));
            return ingegneria ? int(std::floor(double(e10) / k)) * k : e10 - (k - 1);
        };
        e = scegliEsponente(v);
        if (!std::isfinite(v / std::pow(10.0, e))) // a denormal: its power of ten is none a double has
            e = 0;
        QByteArray i, f;
        // A trial rounding, for its length only: 9.996 under "0.00E+00" would give 10,00, so e
        // goes up by one and the figures are taken again as 1,00E+01.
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
        // The figures to show at least are the placeholders from the first '0' on: one for
        // "#,##0".
        const qsizetype zero = intere.indexOf('0');
        QByteArray t = cifreIntere.rightJustified(zero < 0 ? 0 : intere.size() - zero, '0');
        for (qsizetype i = t.size() - 3; i > 0; i -= 3)
            t.insert(i, '.');
        // The other slots stay empty, so the grouped whole part is written once, at the first
        // placeholder.
        parteIntera[0] = t;
    } else {
        // Filled from the right, so literals between placeholders keep their place: 5551234 under
        // "000-0000" gives 555-1234.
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
    // True while only zeros have been dropped or blanked from the right. The first figure kept
    // ends it, so 1.05 under "0.###" loses its last zero but keeps the one after the comma.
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
            // The exponent's figures were all written at the Esponente piece.
            if (inEsponente)
                break;
            if (!inVirgola && ji < parteIntera.size())
                out += parteIntera[ji++];
            else if (inVirgola && jd < parteDecimale.size())
                out += parteDecimale[jd++];
            break;
        case Tipo::Virgola:
            // With no placeholder before the comma the whole part is still written: 1.5 under
            // ".00" is 1,50, while 0.5 is ,50.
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
    // Keeps the product below within a qint64 for up to seven decimals of a second.
    if (std::fabs(valore) > 2958466.0 * 2)
        return false;
    // Rounded to the smallest unit shown; elapsed times count from zero either way.
    const qint64 perSecondo = qint64(std::pow(10, decimi));
    const qint64 perGiorno = 86400 * perSecondo;
    // Rounding once, before the split, lets the carry reach the day: 0.999999 under "hh:mm:ss" is
    // 86400 seconds, so 00:00:00 of the next day.
    const qint64 unita = std::llround((trascorso ? std::fabs(valore) : valore) * double(perGiorno));
    // Division rounded down, so that resto is never negative: -0.25 is day -1 with 64800 seconds,
    // 18:00 of the day before.
    const qint64 giorni = unita >= 0 ? unita / perGiorno : -((-unita + perGiorno - 1) / perGiorno);
    const qint64 resto = unita - giorni * perGiorno;
    const qint64 secondi = resto / perSecondo;
    Giorno g;
    // A format with only times needs no calendar day, so it is not refused for one out of range.
    if (conData && !GiornoDi(giorni, epoca, g))
        return false;
    // Whole days count here: 1.5 is 129600 seconds, shown as 36:00 under "[h]:mm".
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
            // Hours 0 and 12 both show as 12, and 13 as 1.
            if (s.ampm)
                ora = ora % 12 == 0 ? 12 : ora % 12;
            out += DueCifre(ora, std::min(p.quanti, 2));
            break;
        }
        // Cut, not rounded, since the unit is never coarser than a second: 12:00:59 under "hh:mm"
        // stays 12:00.
        case Tipo::Minuti: out += DueCifre(secondi / 60 % 60, std::min(p.quanti, 2)); break;
        case Tipo::Secondi: out += DueCifre(secondi % 60, std::min(p.quanti, 2)); break;
        case Tipo::OreTrascorse: out += DueCifre(totaleSecondi / 3600, p.quanti); break;
        case Tipo::MinutiTrascorsi: out += DueCifre(totaleSecondi / 60, p.quanti); break;
        case Tipo::SecondiTrascorsi: out += DueCifre(totaleSecondi, p.quanti); break;
        case Tipo::Decimi:
            out += ',';
            // Padded to the finest piece's width before the cut: 50 thousandths are "050", and a
            // piece of one figure shows 0.
            out += DueCifre(resto % perSecondo, decimi).left(p.quanti);
            break;
        case Tipo::AmPm: {
            const bool pomeriggio = secondi >= 12 * 3600;
            const qsizetype barra = p.testo.indexOf('/');
            // The piece's text holds both marks around the slash, morning first; noon already
            // takes the second.
            out += pomeriggio ? p.testo.mid(barra + 1) : p.testo.left(barra);
            break;
        }
        default: break;
        }
    }
    // The sign was dropped before rounding, and mostra adds none to dates: -0.25 under "[h]:mm" is
    // -6:00.
    if (trascorso && valore < 0)
        out.prepend('-');
    return true;
}

} // namespace FileImportato

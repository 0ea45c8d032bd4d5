/*
 * Matches the columns of an imported file to the places of a card and turns each text value into
 * what the card stores. MappaturaAutomatica compares the first row with the known names, both
 * passed through Normalizzato, and records a column for each place it can fill. MettiValore then
 * takes one value at a time, branches on flag, date or text, writes into the card and tells the
 * callback what will change. The date helpers go from strict to lenient and report failure as an
 * invalid QDate.
 */
#include "Mappatura.h"

#include "Testo.h"
#include "Windows1252.h"

#include <QDate>
#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <algorithm>

namespace Importazione {

namespace {

// Both lists are compared with words already passed through Normalizzato, so entries must be lower
// case and without accents: "Sì" is found as "si".
const QStringList ParoleSi = {QStringLiteral("si"),   QStringLiteral("s"),    QStringLiteral("x"),  QStringLiteral("1"),
                              QStringLiteral("vero"), QStringLiteral("true"), QStringLiteral("yes")};
const QStringList ParoleNo = {QStringLiteral("no"),    QStringLiteral("n"),     QStringLiteral("0"),
                              QStringLiteral("falso"), QStringLiteral("false"), QStringLiteral("")};

// d/m/yyyy, d-m-yyyy, d.m.yyyy (day and month of one or two digits, one separator
// throughout), or yyyy-m-d.
QDate leggiData(const QString &testo) {
    // Three groups of digits, their values in parti and their lengths in cifre. The lengths tell
    // day-first from year-first afterwards, and the limit of four digits keeps the numbers from
    // overflowing.
    int parti[3] = {0, 0, 0}, cifre[3] = {0, 0, 0}, p = 0;
    QChar separatore;
    for (const QChar c : testo) {
        if (c >= u'0' && c <= u'9') {
            parti[p] = parti[p] * 10 + (c.unicode() - u'0');
            if (++cifre[p] > 4)
                return {};
        } else if ((c == u'/' || c == u'-' || c == u'.') && p < 2 && (separatore.isNull() || c == separatore)) {
            separatore = c;
            ++p;
        } else {
            return {};
        }
    }
    if (p != 2)
        return {};
    // "5/3/2024" has lengths 1, 1, 4 and becomes 5 March 2024. An impossible day such as 31/2/2024
    // passes here, but QDate makes it invalid.
    if (cifre[0] <= 2 && cifre[1] >= 1 && cifre[1] <= 2 && cifre[2] == 4 && cifre[0] >= 1)
        return QDate(parti[2], parti[1], parti[0]);
    if (cifre[0] == 4 && separatore == u'-' && cifre[1] >= 1 && cifre[1] <= 2 && cifre[2] >= 1 && cifre[2] <= 2)
        return QDate(parti[0], parti[1], parti[2]);
    return {};
}

// A year of two figures as the spreadsheet programs read it: up to 29 in this century.
int anno(const QString &cifre) {
    // "29" gives 2029 and "30" gives 1930; four figures are taken as they stand.
    const int a = cifre.toInt();
    return cifre.size() == 4 ? a : a < 30 ? 2000 + a : 1900 + a;
}

// A date as a spreadsheet shows it, beyond what leggiData reads: a year of two figures,
// the month's Italian name or its first three letters, a weekday before it, a time after it
// (left out: the card's date is a day).
QDate leggiDataMostrata(const QString &testo) {
    static const QRegularExpression ora(QStringLiteral(R"(\s+\d{1,2}[:.]\d{2}([:.]\d{2}([.,]\d+)?)?(\s*[ap]m?)?$)"));
    // Removed only at the start and before a digit, since "mar" is also a month: "mar 5 mar 24"
    // becomes "5 mar 24".
    static const QRegularExpression settimana(
        QStringLiteral(R"(^(lunedì|martedì|mercoledì|giovedì|venerdì|sabato|domenica|lun|mar|mer|gio|ven|sab|dom)[,\s]+(?=\d))"));
    // The \2 asks for the same separator twice, so "5/3-24" is refused.
    static const QRegularExpression numeri(QStringLiteral(R"(^(\d{1,2})([/.-])(\d{1,2})\2(\d{2}|\d{4})$)"));
    static const QRegularExpression nome(QStringLiteral(R"(^(\d{1,2})[\s./-]+(\p{L}+)\.?[\s./,-]+(\d{2}|\d{4})$)"));
    QString t = testo.trimmed().toLower();
    // Time and weekday must go first, because the two patterns tried next are anchored at both
    // ends. The text is already in lower case, as the patterns expect.
    t.remove(ora);
    t.remove(settimana);
    if (const QRegularExpressionMatch m = numeri.match(t); m.hasMatch())
        return QDate(anno(m.captured(4)), m.captured(3).toInt(), m.captured(1).toInt());
    const QRegularExpressionMatch m = nome.match(t);
    if (!m.hasMatch())
        return {};
    const QLocale it(QLocale::Italian, QLocale::Italy);
    const QString mese = m.captured(2);
    for (int i = 1; i <= 12; ++i) {
        const QString intero = it.standaloneMonthName(i, QLocale::LongFormat).toLower();
        // The first three letters are enough, as no two Italian months share them: "set" can only
        // be settembre.
        if (mese == intero || (mese.size() == 3 && intero.startsWith(mese)))
            return QDate(anno(m.captured(3)), i, m.captured(1).toInt());
    }
    return {};
}

} // namespace

// The places are the record's first 24 fields, in file order.
Campo CampoDi(int destinazione) { return Campo(destinazione); }
// CampoDi is a bare cast, so Campo's values must keep to the order of the places, with the flag
// last at 23.
static_assert(int(Campo::Segnalato) == Destinazioni - 1);

QString NomeDi(int destinazione) {
    static const QStringList altri = {QStringLiteral("Codice"), QStringLiteral("Data"), QStringLiteral("Note"),
                                      QStringLiteral("Segnala")};
    return destinazione < NumeroCampiTesto ? QStringLiteral("Campo %1").arg(destinazione + 1)
                                           : altri[destinazione - NumeroCampiTesto];
}

// Decomposition splits an accented letter into the letter and its mark, and the mark is dropped.
// Runs of blanks inside the name shrink to one as well: "Località  Sud" becomes "localita sud".
QString Normalizzato(const QString &nome) {
    QString senzaAccenti;
    for (const QChar c : Testo::Rifila(nome).normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            senzaAccenti += c;
    return senzaAccenti.toCaseFolded().simplified();
}

Mappatura MappaturaAutomatica(const QStringList &primaRiga, const QStringList &titoli) {
    Mappatura m;
    QStringList intestazioni;
    for (const QString &v : primaRiga)
        intestazioni.append(Normalizzato(v));
    // A column serves one place at most. When fields 1 and 2 are both titled "Nome", field 1 takes
    // the column "Nome" and field 2, finding it used, goes on to "Nome (Campo 2)".
    std::vector<bool> usata(std::size_t(intestazioni.size()), false);
    for (int d = 0; d < Destinazioni; ++d) {
        QStringList nomi{Normalizzato(NomeDi(d))};
        if (d < NumeroCampiTesto)
            nomi << Normalizzato(titoli.value(d))
                 << Normalizzato(QStringLiteral("Campo %1").arg(d + 1, 2, 10, QLatin1Char('0')))
                 // a title given to two fields, as the program's own export names the second
                 << (titoli.value(d).trimmed().isEmpty()
                         ? QString()
                         : Normalizzato(QStringLiteral("%1 (%2)").arg(titoli.value(d).trimmed(), NomeDi(d))));
        else if (CampoDi(d) == Campo::Segnalato)
            nomi << Normalizzato(QStringLiteral("Segnalato"));
        // Without this, a field with no title would take the first column with a blank heading.
        nomi.removeAll(QString());
        for (int c = 0; c < int(intestazioni.size()); ++c)
            if (!usata[std::size_t(c)] && nomi.contains(intestazioni[c])) {
                m.colonna[std::size_t(d)] = c;
                usata[std::size_t(c)] = true;
                break;
            }
    }
    // One recognised name is enough to take the first row as headings. "N." is looked for only
    // after that, so alone it does not make a heading row.
    m.intestazioni = std::any_of(m.colonna.begin(), m.colonna.end(), [](int c) { return c >= 0; });
    if (m.intestazioni)
        for (int c = 0; c < int(intestazioni.size()); ++c)
            if (!usata[std::size_t(c)] && intestazioni[c] == Normalizzato(QStringLiteral("N."))) {
                m.colonnaNumero = c;
                break;
            }
    return m;
}

// True means that there was a value, not that it was stored: an unreadable date or flag word is
// reported through segnala, leaves the card's place untouched and still returns true. One text
// value may be reported several times.
bool MettiValore(TScheda &scheda, int destinazione, const QString &originale,
                 const std::function<void(const QString &esito)> &segnala) {
    QString valore = Testo::Rifila(originale);
    if (valore.isEmpty())
        return false;
    const Campo campo = CampoDi(destinazione);
    if (campo == Campo::Segnalato) {
        // A flag column holds a few words over and over: each is normalised once a thread.
        enum Parola { Si, No, Altro };
        thread_local QHash<QString, Parola> lette;
        auto letta = lette.constFind(valore);
        if (letta == lette.cend()) {
            const QString parola = Normalizzato(valore);
            // Emptying the table at 256 entries bounds its memory when the column holds free text.
            // It invalidates letta, which the insertion sets again.
            if (lette.size() >= 256)
                lette.clear();
            letta = lette.insert(valore, ParoleSi.contains(parola)   ? Si
                                         : ParoleNo.contains(parola) ? No
                                                                     : Altro);
        }
        // A word for no writes nothing: the flag stays as the card had it, which is unset when
        // starting from SchedaVuota.
        if (*letta == Si)
            ScriviSegnalato(scheda, true);
        else if (*letta == Altro)
            segnala(QStringLiteral("Non è un valore di segnalazione riconosciuto: la scheda non sarà segnalata."));
        return true;
    }
    if (campo == Campo::Data) {
        // The regular expressions are tried only when the plain scan fails.
        QDate data = leggiData(valore);
        if (!data.isValid())
            data = leggiDataMostrata(valore);
        if (data.isValid())
            CampoDaTesto(scheda, campo, data.toString(QStringLiteral("dd/MM/yyyy")));
        else
            segnala(QStringLiteral("Non è una data valida: la data resterà vuota."));
        return true;
    }
    // The two checks that follow look at valore while it still holds the original breaks and
    // control characters; it is replaced only after them.
    const QString suUnaRiga = Testo::SuUnaRiga(valore);
    const auto contiene = [&](auto condizione) { return std::any_of(valore.begin(), valore.end(), condizione); };
    if (contiene([](QChar c) { return c == u'\r' || c == u'\n' || c == u'\t'; }))
        segnala(QStringLiteral("Contiene interruzioni di riga o tabulazioni: diventeranno spazi."));
    if (contiene([](QChar c) {
            return (c.unicode() < 32 && c != u'\r' && c != u'\n' && c != u'\t') || c.unicode() == 0x7F;
        }))
        segnala(QStringLiteral("Contiene caratteri di controllo, che non si vedono: diventeranno spazi."));
    QString rifiutati;
    valore = Windows1252::filtra(suUnaRiga, &rifiutati);
    // Counted in code points, because an emoji takes two QChar but is one character for the
    // message.
    if (!rifiutati.isEmpty())
        segnala((rifiutati.toUcs4().size() == 1
                     ? QStringLiteral("Il carattere %1 non può essere memorizzato: verrà tolto.")
                     : QStringLiteral("I caratteri %1 non possono essere memorizzati: verranno tolti."))
                    .arg(Windows1252::NomeCaratteri(rifiutati)));
    // Measured after filtering, so refused characters do not count towards the length, and trimmed
    // again because removing one at the end can expose a blank. Only the notice is decided here:
    // CampoDaTesto receives the value uncut.
    const int capacita = collocazione(campo).capacita;
    if (Testo::Rifila(valore).size() > capacita)
        segnala(QStringLiteral("Più lungo di %1 caratteri: verrà tagliato a %1.").arg(capacita));
    CampoDaTesto(scheda, campo, valore);
    return true;
}

const TScheda &SchedaVuota() {
    static const TScheda vuota = [] {
        TScheda s{};
        ScriviSegnalato(s, false);
        return s;
    }();
    return vuota;
}

} // namespace Importazione

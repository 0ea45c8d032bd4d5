/*
 * Converts stored cell values: numbers into text with a decimal comma, ISO dates and durations
 * into days, where twelve hours are 0.5. The functions share no state, and the two that fill
 * seriale give a usable value only when they return true.
 */
#include "ValoriFoglio.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace FileImportato::ValoriFoglio {

QByteArray Numero(double v) {
    if (!std::isfinite(v))
        return {};
    // Whole numbers below 1e15 are written digit by digit, and negative zero becomes "0"; 1e15
    // itself goes on to the exponent form, "1E+15".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QByteArray::number(qint64(v));
    QByteArray s = QByteArray::number(v, 'g', 15);
    const qsizetype e = s.indexOf('e');
    if (e >= 0) { // "1.5e-07" as the programs show it: "1,5E-07"
        QByteArray esponente = s.mid(e + 1);
        const char segno = esponente.startsWith('-') ? '-' : '+';
        if (esponente.startsWith('-') || esponente.startsWith('+'))
            esponente.remove(0, 1);
        s = s.left(e) + 'E' + segno + esponente.rightJustified(2, '0');
    }
    return s.replace('.', ',');
}

QByteArray NumeroDaTesto(const QByteArray &testo) {
    const QByteArray t = testo.trimmed();
    if (t.isEmpty())
        return {};
    bool ok = false;
    const double v = t.toDouble(&ok);
    // Text that is not a number comes back trimmed rather than empty; "3.5E-2" becomes "0,035".
    return ok ? Numero(v) : t;
}

bool SerialeIso(const QByteArray &testo, double &seriale) {
    const QByteArray t = testo.trimmed();
    const QDate data = QDate::fromString(QString::fromLatin1(t.left(10)), Qt::ISODate);
    if (!data.isValid())
        return false;
    // 30 December 1899 is day 0, so 1 January 1900 gives 2.
    seriale = double(QDate(1899, 12, 30).daysTo(data));
    if (t.size() > 10) {
        if (t[10] != 'T')
            return false;
        // hh:mm:ss with an optional fraction; a zone, if any, is left as written
        QByteArray ora = t.mid(11);
        // The zone is cut before the split because its own colon would add a part:
        // "10:30:00+02:00" counts as 10:30, with no shift applied.
        for (const char zona : {'Z', '+', '-'})
            if (const qsizetype i = ora.indexOf(zona); i >= 0)
                ora.truncate(i);
        const QList<QByteArray> parti = ora.split(':');
        if (parti.size() < 2 || parti.size() > 3)
            return false;
        // ok3 starts true since the seconds may be absent: "10:30" is 37800 seconds, or 0.4375 of
        // a day.
        bool ok1 = false, ok2 = false, ok3 = true;
        const double secondi = parti[0].toInt(&ok1) * 3600.0 + parti[1].toInt(&ok2) * 60.0
                               + (parti.size() == 3 ? parti[2].toDouble(&ok3) : 0.0);
        if (!ok1 || !ok2 || !ok3)
            return false;
        seriale += secondi / 86400.0;
    }
    return true;
}

bool SerialeDurata(const QByteArray &testo, double &seriale) {
    QByteArray t = testo.trimmed().toUpper();
    const bool negativa = t.startsWith('-');
    if (negativa)
        t.remove(0, 1);
    if (!t.startsWith('P') || t.size() < 3)
        return false;
    double secondi = 0, numero = 0, decimale = 0;
    bool cifre = false, ore = false;
    for (qsizetype i = 1; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            // decimale is 0 until a separator is met, then shrinks tenfold per digit: "1.25" adds
            // 2 * 0.1 and 5 * 0.01 to 1.
            if (decimale > 0)
                numero += (c - '0') * (decimale /= 10);
            else
                numero = numero * 10 + (c - '0');
            cifre = true;
        } else if (c == '.' || c == ',') {
            decimale = 1;
        } else if (c == 'T') {
            ore = true;
        } else if (cifre && (c == 'D' || c == 'H' || c == 'M' || c == 'S')) {
            // M means months of 30 days before the T and minutes after it: "P1M" is 30 days,
            // "PT1M" 60 seconds.
            secondi += numero * (c == 'D' ? 86400 : c == 'H' ? 3600 : c == 'M' ? (ore ? 60 : 30 * 86400) : 1);
            numero = decimale = 0;
            cifre = false;
        } else {
            return false;
        }
    }
    // Digits left without a unit, as in "PT5", refuse the whole text.
    if (cifre)
        return false;
    seriale = (negativa ? -secondi : secondi) / 86400.0;
    return true;
}

} // namespace FileImportato::ValoriFoglio

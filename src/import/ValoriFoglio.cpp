#include "ValoriFoglio.h"

#include <QDate>

#include <cmath>
#include <cstdlib>

namespace FileImportato::ValoriFoglio {

QByteArray Numero(double v) {
    if (!std::isfinite(v))
        return {};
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
    return ok ? Numero(v) : t;
}

QByteArray DataSeriale(double seriale, bool sistema1904) {
    if (!std::isfinite(seriale) || seriale < 0 || seriale > 2958466)
        return {};
    const qint64 giorni = qint64(std::floor(seriale));
    QDate data;
    if (sistema1904)
        data = QDate(1904, 1, 1).addDays(giorni);
    else if (giorni == 60)
        return QByteArrayLiteral("29/02/1900"); // the day Excel counts and the calendar has not
    else
        data = (giorni < 60 ? QDate(1899, 12, 31) : QDate(1899, 12, 30)).addDays(giorni);
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() : QByteArray();
}

QByteArray OraSeriale(double seriale) {
    if (!std::isfinite(seriale))
        return {};
    const qint64 secondi = qint64(std::llround((seriale - std::floor(seriale)) * 86400.0)) % 86400;
    return QTime(0, 0).addSecs(int(secondi)).toString(QStringLiteral("hh:mm:ss")).toLatin1();
}

QByteArray DataIso(const QByteArray &testo) {
    const QDate data = QDate::fromString(QString::fromLatin1(testo.left(10)), Qt::ISODate);
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() : QByteArray();
}

} // namespace FileImportato::ValoriFoglio

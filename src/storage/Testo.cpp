/*
 * Trims, flattens and case-folds text one UTF-16 unit at a time by fixed code ranges, so no result
 * depends on the locale.
 */
#include "Testo.h"

namespace Testo {

QStringView Rifila(QStringView testo) {
    qsizetype inizio = 0;
    qsizetype fine = testo.size();
    while (inizio < fine && testo.at(inizio).unicode() <= 32)
        ++inizio;
    while (fine > inizio && testo.at(fine - 1).unicode() <= 32)
        --fine;
    return testo.mid(inizio, fine - inizio);
}

QString Rifila(const QString &testo) {
    const QStringView rifilato = Rifila(QStringView(testo));
    // Equal sizes mean nothing was trimmed: the original is returned, sharing its data, instead of
    // a fresh copy.
    return rifilato.size() == testo.size() ? testo : rifilato.toString();
}

QString SuUnaRiga(QString testo) {
    for (QChar &c : testo)
        if (c.unicode() < 32 || c.unicode() == 0x7F)
            c = u' ';
    return testo;
}

QString MaiuscoleAZ(QString testo) {
    for (QChar &c : testo)
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - 32);
    return testo;
}

bool UgualiSenzaMaiuscoleAZ(const QString &a, const QString &b) {
    return a.size() == b.size() && MaiuscoleAZ(a) == MaiuscoleAZ(b);
}

} // namespace Testo

/*
 * Collects the figures of each archive size and prints them as one table. The values belong to
 * each object, while the order of the lines and the goals are static and shared by all, so a line
 * set for one size has its row for every size.
 */
#include "Misura.h"

#include <QLocale>

#include <algorithm>
#include <cstdio>

QStringList &Risultati::ordine() {
    static QStringList o;
    return o;
}

std::map<QString, QString> &Risultati::obiettivi() {
    static std::map<QString, QString> o;
    return o;
}

void Risultati::metti(const QString &riga, const QString &valore, const QString &obiettivo) {
    if (!ordine().contains(riga))
        ordine().append(riga);
    // A call without a goal keeps the one set earlier.
    if (!obiettivo.isEmpty())
        obiettivi()[riga] = obiettivo;
    m_valori[riga] = valore;
    std::printf("  %-64s %s\n", qPrintable(riga), qPrintable(valore));
}

// The two lists must run in the same order, since column headings and values are matched by
// position. A size without a line shows "-".
void Risultati::Stampa(const QList<int> &dimensioni, const QList<Risultati> &risultati) {
    int larghezza = 12;
    for (const Risultati &r : risultati)
        for (const auto &[riga, valore] : r.m_valori)
            larghezza = std::max(larghezza, int(valore.size()));
    std::printf("\n%-64s", "");
    for (int n : dimensioni)
        std::printf("  %*s", larghezza, qPrintable(QLocale(QLocale::English).toString(n) + QStringLiteral(" cards")));
    std::printf("  goal\n");
    for (const QString &riga : ordine()) {
        std::printf("%-64s", qPrintable(riga));
        for (const Risultati &r : risultati) {
            const auto v = r.m_valori.find(riga);
            std::printf("  %*s", larghezza, v == r.m_valori.end() ? "-" : qPrintable(v->second));
        }
        const auto o = obiettivi().find(riga);
        std::printf("  %s\n", o == obiettivi().end() ? "" : qPrintable(o->second));
    }
}

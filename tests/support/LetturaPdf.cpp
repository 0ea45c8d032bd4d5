/*
 * Turns the output of pdftotext into pages of words with boxes in millimetres. One pass over the
 * text opens a page at each page tag and gives the words that follow to the latest page; lines of
 * text are rebuilt from the boxes only when asked for.
 */
#include "LetturaPdf.h"

#include <QProcess>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {
// A PDF point is 1/72 inch, so 72 points give 25.4 mm.
constexpr double MmPerPunto = 25.4 / 72;

QString testoHtml(QString t) {
    t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
    t.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&#39;"), QLatin1String("'"));
    // The ampersand comes last: "&amp;lt;" must end as "&lt;", and decoding it first would turn it
    // into "<".
    return t.replace(QLatin1String("&amp;"), QLatin1String("&"));
}
} // namespace

QList<PaginaPdf> LeggiPdf(const QString &file) {
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox-layout"), file, QStringLiteral("-")});
    // If the tool can't start or prints nothing, the text is empty and so is the list of pages.
    pdftotext.waitForFinished(60000);
    const QString html = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QList<PaginaPdf> pagine;
    static const QRegularExpression voce(QStringLiteral(
        "<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">(.*?)</word>"));
    for (auto it = voce.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0) == QLatin1String("<page ")) {
            pagine.append(PaginaPdf());
            continue;
        }
        const double x1 = m.captured(1).toDouble(), y1 = m.captured(2).toDouble();
        const double x2 = m.captured(3).toDouble(), y2 = m.captured(4).toDouble();
        pagine.back().parole.append({testoHtml(m.captured(5)), QRectF(x1 * MmPerPunto, y1 * MmPerPunto,
                                                                      (x2 - x1) * MmPerPunto, (y2 - y1) * MmPerPunto)});
    }
    return pagine;
}

QStringList PaginaPdf::righe() const {
    QList<ParolaPdf> ordinate = parole;
    std::stable_sort(ordinate.begin(), ordinate.end(),
                     [](const ParolaPdf &a, const ParolaPdf &b) { return a.mm.top() < b.mm.top(); });
    QList<QList<ParolaPdf>> gruppi;
    for (const ParolaPdf &p : ordinate) {
        // Measured from the first word of the line, not the previous one, so small steps don't add
        // up: tops at 10.0, 10.4 and 10.8 give two lines, the third being 0.8 from the first.
        if (gruppi.isEmpty() || p.mm.top() - gruppi.back().front().mm.top() > 0.5)
            gruppi.append(QList<ParolaPdf>());
        gruppi.back().append(p);
    }
    QStringList righe;
    for (QList<ParolaPdf> &gruppo : gruppi) {
        std::stable_sort(gruppo.begin(), gruppo.end(),
                         [](const ParolaPdf &a, const ParolaPdf &b) { return a.mm.left() < b.mm.left(); });
        QStringList testi;
        for (const ParolaPdf &p : gruppo)
            testi.append(p.testo);
        righe.append(testi.join(u' '));
    }
    return righe;
}

const ParolaPdf *PaginaPdf::trova(const QString &testo) const {
    for (const ParolaPdf &p : parole)
        if (p.testo == testo)
            return &p;
    // A found word is returned as a pointer into parole, valid only while that list is unchanged.
    return nullptr;
}

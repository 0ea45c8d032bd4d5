/*
 * Builds pixel-sized fonts, shrinks them to fit a width, and draws text as outlines with a halo.
 */
#include "Tipografia.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace Tipografia {

void ScriviConAlone(QPainter &p, const QPointF &punto, const QString &testo, const QColor &colore,
                    const QColor &alone) {
    QPainterPath percorso;
    percorso.addText(punto, p.font(), testo);
    p.setRenderHint(QPainter::Antialiasing);
    // The stroke is centred on the outline, so 2 units show outside; the fill must follow to cover
    // the inner half.
    p.strokePath(percorso, QPen(alone, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(percorso, colore);
}

QFont Font(const char *famiglia, int pixel, bool grassetto, bool corsivo) {
    QFont f(QString::fromLatin1(famiglia));
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    return f;
}

QFont Adatta(QFont f, const QString &testo, int larghezza, int massimo) {
    // Stops at 7 pixels even if the text is still too wide; with massimo of 6 or less, f keeps its
    // own size.
    for (int px = massimo; px > 6; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(testo) <= larghezza)
            break;
    }
    return f;
}

} // namespace Tipografia

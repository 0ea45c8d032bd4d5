#pragma once

#include <QFont>
#include <QString>

class QColor;
class QPainter;
class QPointF;

// Fonts for the program's own pictures, in pixels.
namespace Tipografia {

QFont Font(const char *famiglia, int pixel, bool grassetto = false, bool corsivo = false);
// The largest pixel size (up to massimo) at which the text fits the width.
QFont Adatta(QFont f, const QString &testo, int larghezza, int massimo);
// A text with a soft halo, readable on a busy picture.
void ScriviConAlone(QPainter &p, const QPointF &punto, const QString &testo, const QColor &colore, const QColor &alone);

} // namespace Tipografia

/*
 * Shows a yellow frame behind an edit box while it has the focus. The frame is a sibling stacked
 * under the box and filters its events.
 */
#include "Evidenziazione.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

namespace {
constexpr int Margine = 4;
}

Evidenziazione *Evidenziazione::per(QWidget *casella) { return new Evidenziazione(casella); }

// The box's name, parent and geometry are read once here, so set them first; "txtNome" gives
// "effNome".
Evidenziazione::Evidenziazione(QWidget *casella) : QWidget(casella->parentWidget()) {
    setObjectName(QStringLiteral("eff") + casella->objectName().mid(3));
    setGeometry(casella->geometry().adjusted(-Margine, -Margine, Margine, Margine));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    stackUnder(casella);
    hide();
    casella->installEventFilter(this);
}

bool Evidenziazione::eventFilter(QObject *, QEvent *evento) {
    if (evento->type() == QEvent::FocusIn)
        show();
    else if (evento->type() == QEvent::FocusOut)
        hide();
    // False lets the box still handle its own focus change.
    return false;
}

void Evidenziazione::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bordo(0, 0, 0, height());
    bordo.setColorAt(0, QColor(0xFF, 0xD7, 0x00));
    bordo.setColorAt(1, Qt::white);
    p.setPen(QPen(QBrush(bordo), 1.5));
    p.setBrush(QColor(0xFF, 0xEB, 0x3B));
    // Insetting by half the 1.5 pen keeps the whole stroke inside the widget.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
}

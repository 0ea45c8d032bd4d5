/*
 * Moves the focus on Return through event filters, one for each link, owned by the field it starts
 * from.
 */
#include "CatenaInvio.h"

#include <QKeyEvent>
#include <QWidget>

CatenaInvio::CatenaInvio(QWidget *da, QWidget *a) : QObject(da), m_a(a) { da->installEventFilter(this); }

void CatenaInvio::collega(QWidget *da, QWidget *a) { new CatenaInvio(da, a); }

// Three fields A, B, C link A to B and B to C, and C to A when chiusa; a lone field gets no link.
void CatenaInvio::collega(const QList<QWidget *> &catena, bool chiusa) {
    for (int i = 0; i + 1 < catena.size(); ++i)
        collega(catena[i], catena[i + 1]);
    if (chiusa && catena.size() > 1)
        collega(catena.back(), catena.front());
}

bool CatenaInvio::eventFilter(QObject *, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter)
            m_a->setFocus(Qt::TabFocusReason);
    }
    return false;
}

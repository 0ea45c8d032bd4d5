/*
 * Shows a wait label at a mouse press on a button, through an event filter owned by that button,
 * and lets the press go on to it.
 */
#include "Attesa.h"

#include <QAbstractButton>
#include <QEvent>

Attesa::Attesa(QAbstractButton *pulsante, QWidget *etichetta) : QObject(pulsante), m_etichetta(etichetta) {
    pulsante->installEventFilter(this);
}

void Attesa::mostraAlPremere(QAbstractButton *pulsante, QWidget *etichetta) { new Attesa(pulsante, etichetta); }

bool Attesa::eventFilter(QObject *, QEvent *evento) {
    if (evento->type() == QEvent::MouseButtonPress) {
        m_etichetta->show();
        m_etichetta->repaint(); // painted now: the click's work blocks the event loop
    }
    return false;
}

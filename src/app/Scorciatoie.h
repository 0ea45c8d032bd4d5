#pragma once

#include <QList>

class QAbstractButton;
class QWidget;

// The keyboard shortcuts of a window (its QShortcut children) reach it wherever the focus
// is: an edit box would otherwise keep some of them for its own editing (Ctrl+E, Ctrl+K
// and more on a Linux desktop) and the command would never run. Call once the window's
// edit boxes exist.
namespace Scorciatoie {
void PrimaDelleCaselle(QWidget *finestra);

// Escape in the window does what its close or cancel button does: the first of pulsanti
// that is shown and enabled is pressed (a window with two panels has one for each).
void EscCome(QWidget *finestra, const QList<QAbstractButton *> &pulsanti);
} // namespace Scorciatoie

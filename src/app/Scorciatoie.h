#pragma once

class QWidget;

// The keyboard shortcuts of a window (its QShortcut children) reach it wherever the focus
// is: an edit box would otherwise keep some of them for its own editing (Ctrl+E, Ctrl+K
// and more on a Linux desktop) and the command would never run. Call once the window's
// edit boxes exist.
namespace Scorciatoie {
void PrimaDelleCaselle(QWidget *finestra);
}

#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen reader hears besides the control with the focus: the results of the work
// the user asked for (a copy made, the cards found, the card browsed to, a draft kept).
// Each is said as an alert of the window it belongs to, as message boxes are.
namespace Annunci {

// Says testo to a screen reader, in finestra's window.
void Annuncia(QWidget *finestra, const QString &testo);
// Shows testo in a window's status line, whole, and says it.
void Stato(QLabel *panInfo, const QString &testo);

} // namespace Annunci

#pragma once

#include <QString>

// Text rules shared by every layer.
namespace Testo {

// Removes leading and trailing characters whose code is 32 or less.
QString Rifila(const QString &testo);
// The same without a copy: a view into the text.
QStringView Rifila(QStringView testo);

// A text on one line: every line break, tab and other control character becomes a blank,
// as a one-line box holds a pasted text.
QString SuUnaRiga(QString testo);

// Case folding of the letters A to Z only; every other character stays as it is.
QString MaiuscoleAZ(QString testo);
bool UgualiSenzaMaiuscoleAZ(const QString &a, const QString &b);

} // namespace Testo

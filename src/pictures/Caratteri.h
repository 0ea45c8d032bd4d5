#pragma once

#include <QFont>

// The windows are designed in Windows fonts; their closest free faces stand in for them
// (Liberation for Arial and Courier New, DejaVu Sans for Verdana, Wine's Tahoma).
namespace Caratteri {

void Registra();

// Sizes are in pixels, as the layouts are.
QFont Font(const QString &famiglia, int pixel, bool grassetto = false, bool corsivo = false, bool sottolineato = false);

inline QFont Verdana(int pixel, bool grassetto = false) { return Font(QStringLiteral("Verdana"), pixel, grassetto); }
inline QFont Arial(int pixel, bool grassetto = false, bool corsivo = false) {
    return Font(QStringLiteral("Arial"), pixel, grassetto, corsivo);
}
// Courier New (Liberation Mono): a code read and typed one character at a time.
inline QFont Mono(int pixel, bool grassetto = false) { return Font(QStringLiteral("Courier New"), pixel, grassetto); }
inline QFont Tahoma(int pixel, bool sottolineato = false) {
    return Font(QStringLiteral("Tahoma"), pixel, false, false, sottolineato);
}

} // namespace Caratteri

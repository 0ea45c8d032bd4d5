/*
 * Gives the Windows font names free faces to fall back on and builds fonts sized in pixels.
 * Registra needs a running QGuiApplication, as QFontDatabase does, and should come before text is
 * drawn.
 */
#include "Caratteri.h"

#include <QFontDatabase>

namespace Caratteri {

void Registra() {
    // Wine ships a real Tahoma, in a folder fontconfig does not search.
    bool tahoma = false;
    // addApplicationFont returns -1 for a file it cannot load; one of the two loading is enough to
    // skip the substitution.
    for (const char *file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"})
        tahoma |= QFontDatabase::addApplicationFont(QString::fromLatin1(file)) >= 0;
    if (!tahoma)
        QFont::insertSubstitution(QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
}

QFont Font(const QString &famiglia, int pixel, bool grassetto, bool corsivo, bool sottolineato) {
    QFont f(famiglia);
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    f.setUnderline(sottolineato);
    return f;
}

} // namespace Caratteri

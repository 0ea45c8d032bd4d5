/*
 * Turns a file name into one that fits the card's field and code page, and tells whether a stored
 * name is a plain file name.
 */
#include "NomeAllegato.h"

#include "Testo.h"
#include "Windows1252.h"

#include <QList>

namespace NomeAllegato {

QString Conservabile(const QString &nome) {
    QString risultato;
    const QString composto = Windows1252::composto(Testo::Rifila(nome));
    const QList<uint> caratteri = composto.toUcs4();
    for (uint c : caratteri) {
        const bool separatore = c == '/' || c == '\\';
        risultato += (separatore || !Windows1252::rappresentabile(c) || c < 32)
                         ? QStringLiteral("_")
                         : QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
    }
    // Each character left here takes one byte in the code page, so size() counts bytes. A
    // 260-character name ending in ".pdf" keeps 246 characters plus ".pdf"; a tail over 20
    // characters is cut like the rest.
    if (risultato.size() > LunghezzaMassima) {
        const qsizetype punto = risultato.lastIndexOf(u'.');
        const QString estensione = punto > 0 && risultato.size() - punto <= 20 ? risultato.mid(punto) : QString();
        risultato = Testo::Rifila(risultato.left(LunghezzaMassima - estensione.size())) + estensione;
    }
    return risultato;
}

bool Sicuro(const QString &nome) {
    const QString t = Testo::Rifila(nome);
    return !t.isEmpty() && t != QLatin1String(".") && t != QLatin1String("..") && !t.contains(u'/')
           && !t.contains(u'\\');
}

} // namespace NomeAllegato

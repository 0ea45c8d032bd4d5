/*
 * Turns a text into a URL and hands it to the replacement opener if one is set, else to the
 * desktop.
 */
#include "OpenURL.h"

#include <QDesktopServices>

namespace {

TMisc::Apritore &apritore() {
    static TMisc::Apritore a;
    return a;
}

} // namespace

QUrl TMisc::Destinazione(const QString &sCommand) {
    QString testo = sCommand;
    // One pair of quotes goes; the length check keeps a lone quote from counting as both ends.
    if (testo.size() >= 2 && testo.startsWith(u'"') && testo.endsWith(u'"'))
        testo = testo.mid(1, testo.size() - 2);
    for (const char *schema : {"mailto:", "http:", "https:"})
        if (testo.startsWith(QLatin1String(schema), Qt::CaseInsensitive))
            return QUrl(testo, QUrl::TolerantMode);
    // Any other scheme ends up here as a file path.
    return QUrl::fromLocalFile(testo);
}

void TMisc::Open(const QString &sCommand) {
    const QUrl url = Destinazione(sCommand);
    if (apritore())
        apritore()(url);
    else
        QDesktopServices::openUrl(url);
}

void TMisc::ImpostaApritore(Apritore a) { apritore() = std::move(a); }

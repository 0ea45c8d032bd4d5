/*
 * Reads an image in whatever format its bytes show, and writes one as BMP, replacing the target
 * only once the whole image has been written.
 */
#include "Logo.h"

#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

namespace Logo {

QImage carica(const QString &percorso) {
    QImageReader lettore(percorso);
    lettore.setDecideFormatFromContent(true);
    return lettore.read();
}

bool salva(const QImage &immagine, const QString &percorso) {
    if (immagine.isNull())
        return false;
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter scrittore(&file, "bmp");
    return scrittore.write(immagine) && file.commit();
}

} // namespace Logo

#pragma once

#include <QImage>
#include <QString>

// "Logo.bmp", the start-screen picture. No picture (missing or unreadable file) is a
// normal outcome: the returned image is null and the caller shows its default picture.
namespace Logo {

QImage carica(const QString &percorso);

// Writes the picture as BMP, replacing the file atomically; false on failure.
bool salva(const QImage &immagine, const QString &percorso);

} // namespace Logo

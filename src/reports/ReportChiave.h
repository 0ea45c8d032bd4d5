#pragma once

#include <QDateTime>
#include <QString>

class QPagedPaintDevice;

// The sheet of an archive's recovery key: one A4 page with the archive's name, when the
// key was made, the key itself in large type, and how and where to keep and use it.
void StampaChiaveRecupero(QPagedPaintDevice &dispositivo, const QString &archivio, const QString &chiave,
                          const QDateTime &quando);

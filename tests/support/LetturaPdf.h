#pragma once

#include <QList>
#include <QRectF>
#include <QString>

// What a PDF shows, read back with pdftotext -bbox-layout: each page's words with their
// boxes, in millimetres from the page's top-left corner.
struct ParolaPdf {
    QString testo;
    QRectF mm;
};
struct PaginaPdf {
    QList<ParolaPdf> parole;
    // The words on one line (tops within half a millimetre), left to right, joined by blanks.
    QStringList righe() const;
    // The first word equal to testo, or nullptr.
    const ParolaPdf *trova(const QString &testo) const;
};
QList<PaginaPdf> LeggiPdf(const QString &file);

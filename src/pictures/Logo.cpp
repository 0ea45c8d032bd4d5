#include "Logo.h"

#include "FileAtomico.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>

namespace {

// Pixel data cut short (a broken copy) is a failed load, not a picture with a black
// remainder. Only uncompressed bitmaps and JPEG show it cheaply; other formats rely on
// their reader's own checks.
bool completo(const QByteArray &dati) {
    if (dati.startsWith("BM") && dati.size() >= 34) {
        const auto *p = reinterpret_cast<const uchar *>(dati.constData());
        const quint32 inizioPixel = qFromLittleEndian<quint32>(p + 10);
        const quint32 intestazione = qFromLittleEndian<quint32>(p + 14);
        if (intestazione < 40)
            return true; // an old OS/2 header: left to the reader
        const qint64 larghezza = qFromLittleEndian<qint32>(p + 18);
        const qint64 altezza = qAbs(qint64(qFromLittleEndian<qint32>(p + 22)));
        const quint16 bit = qFromLittleEndian<quint16>(p + 28);
        const quint32 compressione = qFromLittleEndian<quint32>(p + 30);
        if (compressione != 0 && compressione != 3)
            return true; // run-length data has no fixed size
        const qint64 riga = ((larghezza * bit + 31) / 32) * 4;
        return qint64(inizioPixel) + riga * altezza <= dati.size();
    }
    if (dati.startsWith("\xFF\xD8")) {
        // The end-of-image marker, allowing for padding after it.
        return dati.right(64).contains("\xFF\xD9");
    }
    return true;
}

} // namespace

namespace Logo {

QImage carica(const QString &percorso) {
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray dati = file.readAll();
    if (!completo(dati))
        return QImage();
    QBuffer buffer;
    buffer.setData(dati);
    QImageReader lettore(&buffer);
    lettore.setDecideFormatFromContent(true);
    return lettore.read();
}

bool salva(const QImage &immagine, const QString &percorso) {
    if (immagine.isNull())
        return false;
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter scrittore(&buffer, "bmp");
    return scrittore.write(immagine) && SostituisciFile(percorso, buffer.data());
}

} // namespace Logo

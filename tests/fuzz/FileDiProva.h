#pragma once

// The files a fuzz target hands to the readers: read whole, or made of the input.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstddef>
#include <cstdint>

inline QByteArray LeggiFile(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// False when the file could not be written (the input is then passed over).
inline bool ScriviFile(const QString &percorso, const QByteArray &byte) {
    QFile f(percorso);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(byte) == byte.size();
}

// The input's bytes, not copied.
inline QByteArray ComeByte(const std::uint8_t *dati, std::size_t quanti) {
    return QByteArray::fromRawData(reinterpret_cast<const char *>(dati), qsizetype(quanti));
}

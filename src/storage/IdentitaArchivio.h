#pragma once

#include <QByteArray>
#include <QString>

// Every archive gets a random identity the first time the program opens it, kept in its
// settings file ("Archivio.ini", in the copies' own section). A folder copied by hand keeps
// it, and rightly so: it is the same archive until the two diverge. Backup copies, their
// keeping rule and the card history tell this archive's files from another's by it.
namespace IdentitaArchivio {

inline constexpr int Byte = 16;

// The identity of the archive in this folder: 16 bytes, empty when it has none yet (or its
// settings file cannot be read).
QByteArray Leggi(const QString &cartella);
// The same, made and kept first when there is none; empty when it cannot be written (a
// read-only archive) or the folder holds no archive (neither settings nor cards).
QByteArray Assicura(const QString &cartella);

// As the settings file and the manifests write it: 32 hexadecimal digits.
QString InTesto(const QByteArray &identita);
QByteArray DaTesto(const QString &testo);

} // namespace IdentitaArchivio

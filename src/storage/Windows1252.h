#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page of the card file, the settings file and the export.
// Both directions are total and deterministic: every byte decodes to one character
// (the five bytes the code page leaves undefined become U+0081, U+008D, U+008F,
// U+0090 and U+009D, as Windows does) and every such character encodes back to its
// byte. Characters the code page lacks encode as its default character '?'.
namespace Windows1252 {

inline constexpr char CarattereMancante = '?';

QString decodifica(const char *dati, int lunghezza);
inline QString decodifica(const QByteArray &dati) { return decodifica(dati.constData(), int(dati.size())); }

QByteArray codifica(const QString &testo);

} // namespace Windows1252

#pragma once

#include <QByteArray>
#include <QString>

// The single-byte code page of the card file, the settings file and the export.
// Both directions are total and deterministic: every byte decodes to one character
// (the five bytes the code page leaves undefined become U+0081, U+008D, U+008F,
// U+0090 and U+009D, as Windows does) and every such character encodes back to its
// byte. Texts are composed (NFC) first, so a letter followed by a combining accent
// encodes as the accented letter; characters the code page lacks still encode as its
// default character '?'.
namespace Windows1252 {

inline constexpr char CarattereMancante = '?';

QString decodifica(const char *dati, int lunghezza);
inline QString decodifica(const QByteArray &dati) { return decodifica(dati.constData(), int(dati.size())); }

QByteArray codifica(const QString &testo);
// The bytes decoded, appended as UTF-8 (what the workbook formats and CSV files hold).
void AggiungiUtf8(QByteArray &destinazione, const char *dati, int lunghezza);

// UTF-8 bytes straight into the code page, when that is all there is to do: valid UTF-8
// of characters the code page holds, none of them a control character, at most capienza
// bytes. Else false (the text then goes the long way, through filtra and codifica, which
// say what they change). Such a text is already composed: the code page holds no
// combining mark, and NFC changes none of its characters.
bool DaUtf8(const char *dati, int lunghezza, char *uscita, int capienza, int &scritti);

// The character's byte in the code page, -1 when it lacks it.
int byteDi(char32_t carattere);
// Whether the code page holds the character.
bool rappresentabile(char32_t carattere);
// The text in its composed form (NFC).
QString composto(const QString &testo);
// The composed text without the characters the code page lacks, which are appended to
// rifiutati when given: what a box accepts for the card file and "Archivio.ini".
QString filtra(const QString &testo, QString *rifiutati = nullptr);
// Characters filtra left out, as a message names them: «č» (U+010D) for one (its code too,
// in case the font cannot draw it), «čš» for more.
QString NomeCaratteri(const QString &rifiutati);

} // namespace Windows1252

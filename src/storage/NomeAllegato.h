#pragma once

#include <QString>

// The names of attached files as the card holds them.
namespace NomeAllegato {

inline constexpr int LunghezzaMassima = 250; // the card's field, in bytes of its code page

// A name the card holds unchanged, so that the card and the attachments folder always
// agree: trimmed, composed, every character the code page lacks (and every path
// separator) turned into "_", shortened to the field keeping its extension.
QString Conservabile(const QString &nome);

// Whether a stored name may be joined to the attachments folder and opened: not empty,
// not "." or "..", without a path separator (a damaged or hand-made card could
// otherwise point outside the folder).
bool Sicuro(const QString &nome);

} // namespace NomeAllegato

#pragma once

#include <QByteArray>

// The escapes of .xlsx texts, both ways, for the export and the import alike: "_xHHHH_"
// stands for the character of that UTF-16 code (a control character, or "_x005F_" for
// the underscore of a text that holds "_x" itself).
namespace EscapeXlsx {

// A text as read, in UTF-8, with its escapes turned into the characters.
QByteArray Senza(const QByteArray &testo);
// A text to write: a "_x" that begins what would read as an escape becomes "_x005F_x",
// so that it comes back the same (the control characters are libxlsxwriter's to escape).
QByteArray Con(const QByteArray &testo);

} // namespace EscapeXlsx

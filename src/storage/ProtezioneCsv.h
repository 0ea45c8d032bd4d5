#pragma once

#include <QByteArray>

// A CSV value that a spreadsheet program would take for a formula (it begins with "=",
// "+", "-", "@", a tab or a carriage return) is written after an apostrophe, so that it
// shows as text and never runs. So is one that begins with an apostrophe followed by one
// of those or by another apostrophe: then taking the apostrophe off again on reading
// gives back exactly the value written, and a value of another file that merely begins
// with an apostrophe ("'90") is read as it is.
namespace ProtezioneCsv {

QByteArray Proteggi(const QByteArray &valore);
// Whether a value read begins with the apostrophe Proteggi put before it.
bool Protetto(const char *dati, qsizetype n);

} // namespace ProtezioneCsv

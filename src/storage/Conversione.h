#pragma once

#include "FormatoSchede.h"

#include <QString>

#include <functional>
#include <vector>

// An archive's files written anew in the other format, each into a new file of the
// caller's: what encrypting an archive, or taking its encryption away, writes before the
// files are swapped in all at once (Protezione). The archive's own files are only read.
namespace Conversione {

// What was done so far, in bytes read; chiedi, asked now and then, stops the work with false.
struct Avanzamento {
    std::function<bool(qint64 fatti, qint64 totale)> chiedi;
    qint64 fatti = 0, totale = 0;
    bool fermato = false;
    bool avanti(qint64 byte);
};

enum class Esito {
    Fatta,
    Lettura,     // a file of the archive could not be read (codice)
    Scrittura,   // a new file could not be written (codice: ENOSPC for a full disk)
    Danneggiate, // sealed cards or attachments that do not open: nothing of them can be kept
    Interrotta,
};
struct Risultato {
    Esito esito = Esito::Fatta;
    int codice = 0;
    std::vector<int> danneggiate; // cards, by number
    QStringList file;             // damaged or unreadable files, by name
};

// A conversion that failed with kind e, errno its reason.
Risultato Fallita(Esito e);

// The bytes the three conversions read, for the progress of the whole.
qint64 Byte(const QString &carte);

// The cards of card file carte into file nuovo, in format a: sealed (each with its
// number, on every core) or plain. Flushed.
Risultato Schede(const QString &carte, const QString &nuovo, const FormatoSchede &a, Avanzamento &avanzamento);
// The history beside carte into file nuovo, in format a; each entry as it was, with its
// checksums in the new format's kind (a damaged entry, never a version, is left out). No
// history: nothing written. Flushed.
Risultato Versioni(const QString &carte, const QString &nuovo, const FormatoSchede &a, Avanzamento &avanzamento);
// The attachments folder beside carte into folder nuova (made here), in format a. Flushed.
Risultato Allegati(const QString &carte, const QString &nuova, const FormatoSchede &a, Avanzamento &avanzamento);

} // namespace Conversione

#pragma once

#include "Storico.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>
#include <vector>

// An import appends many cards in one go; a crash or a power cut halfway must leave the
// card file as it was. Before the first card is written, the import leaves a record
// beside the card file ("Database.pro.importazione", replaced whole and flushed with its
// folder) with the card file's identity, its size, a checksum of its last whole card and
// its trailing fragment; the record goes only after the last card is flushed. A record
// found by anyone who holds the card file's exclusive lock is an import that nobody is
// running any more: the card file is cut back to its whole cards of then, the fragment is
// put back, and only then does the record go, so that a crash during the undo is undone
// again. A record whose card file no longer has the cards it had (changed by another
// program) is dropped and the card file left as it is, with a notice.
//
// A merge with another copy of the archive is written the same way, and may also
// overwrite cards and add attached files: its record also keeps each overwritten card as
// it was and the names of the attached files it adds, and undoing it puts those cards
// back and removes those files. The files wait in a folder of their own beside the card
// file (InArrivo) and are linked from there into the attachments folder: the undo removes
// only a name that is still the very file it linked, never one another program made; the
// folder goes only once no record is left (an undo cut short is done again with it).
namespace ImportazioneInterrotta {

QString Percorso(const QString &archivio);
QString InArrivo(const QString &archivio);

// With the card file open (fd) and its exclusive lock held. False, with errno set, when
// the record cannot be made whole: nothing must be written then. For a merge, the
// sovrascritte cards to overwrite as they are now, asked for one by one from vecchia
// (false stops, and no record is made), and allegati, the names in the attachments
// folder to be made new.
// testa: a sealed card file's header as it is, when it vouches for its cards (it goes
// back with the rest).
bool Registra(const QString &archivio, int fd, off_t dimensione, const QByteArray &frammento,
              std::size_t sovrascritte = 0, const Storico::Generatore &vecchia = {},
              const std::vector<QByteArray> &allegati = {}, const QByteArray &testa = {});
// With the card file open (fd) and its exclusive lock held, by the one who made the
// record: everything it says is undone, flushed, then the record goes. False when the
// record stays (the next opening undoes it again).
bool Annulla(const QString &archivio, int fd);
// After the last card is flushed, or after the card file was put back. False, with errno
// set, when the record cannot be removed.
bool Rimuovi(const QString &archivio);

// Whether a record lies beside the card file (one stat: cheap enough for every opening).
bool Presente(const QString &archivio);
// With the card file open for writing (fd) and its exclusive lock held: when a record is
// there, puts the card file back as the record says (or drops a record that is not of
// this card file any more). True when something was undone; the function given to
// AvvisoRiparazioni is told what was done.
bool RiparaSottoBlocco(const QString &archivio, int fd);

} // namespace ImportazioneInterrotta

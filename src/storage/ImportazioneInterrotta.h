#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <sys/types.h>

// An import appends many cards in one go; a crash or a power cut halfway must leave the
// card file as it was. Before the first card is written, the import leaves a record
// beside the card file ("Database.pro.importazione", replaced whole and flushed with its
// folder) with the card file's identity, its size and its trailing fragment; the record
// goes only after the last card is flushed. A record found by anyone who can take the
// card file's exclusive lock at once is an import that nobody is running any more: the
// card file is cut back to that size, the fragment is put back, and the record goes.
namespace ImportazioneInterrotta {

QString Percorso(const QString &archivio);

// With the card file open (fd) and its exclusive lock held. False, with errno set, when
// the record cannot be made whole: nothing must be written then.
bool Registra(const QString &archivio, int fd, off_t dimensione, const QByteArray &frammento);
// After the last card is flushed, or after the card file was put back. False, with errno
// set, when the record cannot be removed.
bool Rimuovi(const QString &archivio);

// Whether a record lies beside the card file (one stat: cheap enough for every opening).
bool Presente(const QString &archivio);
// With the card file open for writing (fd): when a record is there and no running copy
// holds the card file, puts it back as the record says. True when something was undone;
// then the function given to AvvisaCon is called once.
bool Ripara(const QString &archivio, int fd);
// The same with the exclusive lock already held on fd (the next import, before its own
// record).
bool RiparaSottoBlocco(const QString &archivio, int fd);
// The same for a card file that is not open: at start, before anything else.
bool Ripara(const QString &archivio);

// Who tells the user that an interrupted import was undone (the program's windows).
void AvvisaCon(std::function<void()> avviso);

} // namespace ImportazioneInterrotta

#pragma once

#include <QByteArray>
#include <QString>

// What says that an archive is encrypted, besides its sealed card file: its key file, and
// a mark in its settings ("Archivio.ini", section "Protezione", key "Cifrato": the id of
// its data key in hexadecimal), written in the same swap that encrypts it. The settings
// are kept with the archive (in its copies, restored with them) but apart from the cards
// and the keys, so that a card file put in place without its header, or a key file gone,
// is told as damage, never taken for a plain archive.
namespace SegnoCifratura {

// Whether the archive of card file carte is encrypted by its key file or its mark. Only
// the archive's own card file ("Database.pro") has a mark; any other card file (a
// conflict copy, a merge's source) goes by its key file alone.
bool Atteso(const QString &carte);
// The key id the mark names; empty when there is none.
QByteArray Letto(const QString &carte);
// Writes the mark into the settings file impostazioni (an empty id takes it away);
// throws ErroreProfilo when the file cannot be written.
void Scrivi(const QString &impostazioni, const QByteArray &id);

} // namespace SegnoCifratura

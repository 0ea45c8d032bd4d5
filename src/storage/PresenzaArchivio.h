#pragma once

#include <QString>

// A running program announces itself on its archive folder for its whole life, with an
// open-file-description read lock on the folder (apart from the flock locks of the
// writers, and gone with the process however it ends). Whoever must be alone on the
// archive, as a restore of a backup copy, asks whether any other copy has announced
// itself.
namespace PresenzaArchivio {

void Annuncia(const QString &cartella);
bool AltreCopie(const QString &cartella);

} // namespace PresenzaArchivio

#pragma once

#include <QString>

// Where an archive lives: one folder with every file of it, so that a copy of the folder
// is a backup or a second archive.
namespace CartellaArchivio {

// The folder named on the command line; else the executable's own folder when it holds
// an installation (the password store) and may be written (the portable layout); else
// the folder "Varnelio" in the user's home.
QString Scegli(const QString &argomento, const QString &cartellaEseguibile, const QString &casa);

// Where the installation's first files are: <prefix>/share/varnelio beside an installed
// executable, else the executable's own folder.
QString Modelli(const QString &cartellaEseguibile);

// Makes the folder ready: created when missing; a folder that holds no password store
// gets each of the installation's first files it lacks, an archive only a missing guide;
// an existing file is never overwritten. False, with the reason, when the folder cannot
// be created or written: nothing is touched then. An archive that may only be read (a
// CD, a read-only share) is ready as it is when solaLettura is given, which says so.
bool Prepara(const QString &cartella, const QString &modelli, QString *errore, bool *solaLettura = nullptr);

// Whether nothing may be written in the archive folder now.
bool SolaLettura(const QString &cartella);

} // namespace CartellaArchivio

/*
 * Chooses the archive's folder and gives it its first files. Scegli and Modelli only work out
 * paths; Prepara creates the folder if need be and copies what is missing from the templates. A
 * folder counts as an archive when it holds the NomiFile::Password file.
 */
#include "CartellaArchivio.h"

#include "CartellaProgramma.h"
#include "FileAtomico.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool scrivibile(const QString &cartella) {
    // Adding or renaming a file takes both write and search permission on its folder. AT_EACCESS
    // checks the effective user, the one that real writes are judged by.
    return ::faccessat(AT_FDCWD, QFile::encodeName(cartella).constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

const char *const PrimiFile[] = {NomiFile::Archivio, NomiFile::Password, NomiFile::Logo, NomiFile::Guida};

} // namespace

namespace CartellaArchivio {

QString Scegli(const QString &argomento, const QString &cartellaEseguibile, const QString &casa) {
    if (!argomento.isEmpty())
        return QDir(argomento).absolutePath();
    if (QFileInfo::exists(QDir(cartellaEseguibile).filePath(QString::fromLatin1(NomiFile::Password)))
        && scrivibile(cartellaEseguibile))
        return QDir(cartellaEseguibile).absolutePath();
    return QDir(casa).filePath(QStringLiteral("Varnelio"));
}

QString Modelli(const QString &cartellaEseguibile) {
    // An executable in /usr/bin looks in /usr/share/varnelio.
    const QString installati = QDir(cartellaEseguibile).absoluteFilePath(QStringLiteral("../share/varnelio"));
    return QFileInfo(installati).isDir() ? QDir::cleanPath(installati) : QDir(cartellaEseguibile).absolutePath();
}

bool Prepara(const QString &cartella, const QString &modelli, QString *errore, bool *solaLettura) {
    QDir dir(cartella);
    const bool esiste = dir.exists();
    // Settled before anything is copied: the loop below may itself create the password store, and
    // the logo after it must still be copied in the same run.
    const bool archivio = QFileInfo::exists(dir.filePath(QString::fromLatin1(NomiFile::Password)));
    if (solaLettura)
        *solaLettura = false;
    if (esiste && !scrivibile(cartella)) {
        // An archive on read-only media is still there to be read.
        if (archivio && solaLettura) {
            *solaLettura = true;
            return true;
        }
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(EACCES));
        return false;
    }
    if (!esiste && !QDir().mkpath(cartella)) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(errno == 0 ? EACCES : errno));
        return false;
    }
    // A folder without a password store is not an archive yet: it gets every first file it
    // lacks. An archive gets only a missing guide; what its owner removed stays removed.
    for (const char *nome : PrimiFile) {
        const QString destinazione = dir.filePath(QString::fromLatin1(nome));
        const bool guida = std::strcmp(nome, NomiFile::Guida) == 0;
        if ((archivio && !guida) || QFileInfo::exists(destinazione))
            continue;
        const QString sorgente = QDir(modelli).filePath(QString::fromLatin1(nome));
        // A template the installation lacks is passed over without an error; a copy that fails
        // ends the preparation, with its reason in errore.
        if (QFileInfo::exists(sorgente) && !CopiaFile(sorgente, destinazione, errore))
            return false;
    }
    return true;
}

bool SolaLettura(const QString &cartella) { return !scrivibile(cartella); }

} // namespace CartellaArchivio

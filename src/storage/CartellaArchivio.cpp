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
    const QString installati = QDir(cartellaEseguibile).absoluteFilePath(QStringLiteral("../share/varnelio"));
    return QFileInfo(installati).isDir() ? QDir::cleanPath(installati) : QDir(cartellaEseguibile).absolutePath();
}

bool Prepara(const QString &cartella, const QString &modelli, QString *errore) {
    QDir dir(cartella);
    const bool esiste = dir.exists();
    if ((esiste && !scrivibile(cartella)) || (!esiste && !QDir().mkpath(cartella))) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(esiste || errno == 0 ? EACCES : errno));
        return false;
    }
    const bool nuova = dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const char *nome : PrimiFile) {
        const QString destinazione = dir.filePath(QString::fromLatin1(nome));
        const bool guida = std::strcmp(nome, NomiFile::Guida) == 0;
        if ((!nuova && !guida) || QFileInfo::exists(destinazione))
            continue;
        const QString sorgente = QDir(modelli).filePath(QString::fromLatin1(nome));
        if (QFileInfo::exists(sorgente) && !CopiaFile(sorgente, destinazione, errore))
            return false;
    }
    return true;
}

} // namespace CartellaArchivio

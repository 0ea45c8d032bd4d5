/*
 * Extracts attachments into numbered subfolders of a folder named after the process id, and
 * removes those copies later. Apri gets the folder from cartella, which creates it and takes the
 * lock that marks it as in use. Rimuovi empties this process's folder, while Riordina tests the
 * locks of the others to find abandoned ones. One mutex serialises all three, and also guards the
 * static state in cartella.
 */
#include "AllegatiAperti.h"

#include "DepositoAllegati.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <unistd.h>

namespace AllegatiAperti {

namespace {

const QString Prefisso = QStringLiteral("varnelio-allegati-");
const QString Blocco = QStringLiteral(".in-uso");

std::mutex &guardia() {
    static std::mutex m;
    return m;
}

QString radice() { return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation); }
QString nomeProprio() { return Prefisso + QString::number(::getpid()); }

// This program's folder, made at the first use, locked for the program's life.
QString cartella() {
    static QString fatta;
    if (!fatta.isEmpty() && QDir(fatta).exists())
        return fatta;
    const QString c = QDir(radice()).filePath(nomeProprio());
    if (::mkdir(QFile::encodeName(c).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    // Kept open on purpose, since closing it would release the lock. O_CLOEXEC keeps programs
    // started from here from inheriting the descriptor and holding the lock after this one ends.
    static int blocco = -1;
    if (blocco < 0) {
        blocco = ::open(QFile::encodeName(QDir(c).filePath(Blocco)).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (blocco >= 0)
            ::flock(blocco, LOCK_EX | LOCK_NB);
    }
    fatta = c;
    return fatta;
}

} // namespace

QString Apri(const DepositoAllegati &deposito, const QString &nome, QString *errore) {
    std::lock_guard<std::mutex> g(guardia());
    const QString c = cartella();
    if (c.isEmpty()) {
        if (errore)
            *errore = QString::fromLocal8Bit(std::strerror(errno));
        return {};
    }
    // Each opening in a folder of its own: the file keeps its name (and the program that
    // shows it, its type), and an earlier copy still shown stays as it was.
    QString sotto;
    // mkdir itself tests whether a number is free: with 1 and 2 taken, the copy goes into 3. An
    // error other than EEXIST ends the search.
    for (int n = 1; sotto.isEmpty() && n < 10000; ++n) {
        const QString prova = QDir(c).filePath(QString::number(n));
        if (::mkdir(QFile::encodeName(prova).constData(), 0700) == 0)
            sotto = prova;
        else if (errno != EEXIST)
            break;
    }
    const QString copia = QDir(sotto).filePath(nome);
    // sotto is tested first because, when it is empty, copia would be a path relative to the
    // current directory.
    if (sotto.isEmpty() || !deposito.estrai(nome, copia, errore))
        return {};
    return copia;
}

void Rimuovi() {
    std::lock_guard<std::mutex> g(guardia());
    QDir d(QDir(radice()).filePath(nomeProprio()));
    if (!d.exists())
        return;
    // Only subfolders go; the lock file and the folder itself stay, so the lock still holds and
    // Apri can go on using them.
    for (const QFileInfo &f : d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir(f.filePath()).removeRecursively();
}

void Riordina() {
    std::lock_guard<std::mutex> g(guardia());
    const QDir r(radice());
    for (const QFileInfo &f : r.entryInfoList({Prefisso + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (f.fileName() == nomeProprio() || f.isSymLink())
            continue;
        const int fd = ::open(QFile::encodeName(QDir(f.filePath()).filePath(Blocco)).constData(),
                              O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // LOCK_NB makes the test fail at once, instead of waiting, while another process holds the
        // lock.
        const bool libera = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if (fd >= 0)
            ::close(fd);
        if (libera)
            QDir(f.filePath()).removeRecursively();
    }
}

} // namespace AllegatiAperti

// Backup copies: a verified copy and a restore of the archive, against zip -1 (which checks
// nothing) and unzip of the same files, in the same run; and the memory of a copy made by
// the program itself (varnelio --copia), above the program's own.
#include "Copie.h"
#include "Misura.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <fcntl.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The highest resident memory of a run of the program, in MB. Started by a fresh, small
// process of this executable (--lancia): a child forked from the benchmark itself would
// count the benchmark's own pages at the fork as its highest.
double memoriaDi(const QStringList &argomenti) {
    const QString programma = QCoreApplication::applicationDirPath() + QStringLiteral("/../Varnelio/varnelio");
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(), QStringList{QStringLiteral("--lancia"), programma} + argomenti);
    bool letto = false;
    const double kb =
        p.waitForFinished(-1) && p.exitCode() == 0 ? p.readAllStandardOutput().trimmed().toDouble(&letto) : 0;
    if (!letto)
        throw std::runtime_error("varnelio " + argomenti.join(u' ').toStdString() + " failed");
    return kb / 1024;
}

} // namespace

// The child turns into the program while the parent waits and prints the child's peak memory,
// which memoriaDi reads as a single number. Nothing else may go to standard output here.
int Lancia(char **argv) {
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        // The program's own output is thrown away, or it would mix with the figure printed below.
        const int nulla = ::open("/dev/null", O_WRONLY);
        ::dup2(nulla, 1);
        ::execv(argv[0], argv);
        ::_exit(127);
    }
    int stato = 0;
    // wait4 fills this for the one child waited for, so no other process enters the peak.
    rusage uso{};
    ::wait4(figlio, &stato, 0, &uso);
    // A program that could not be executed (127), one that returned an error and one killed by a
    // signal all end here, with no figure printed.
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        return 1;
    std::printf("%ld\n", uso.ru_maxrss);
    return 0;
}

void BenchCopie(const Contesto &c, Risultati &r) {
    QTemporaryDir lavoro(c.cartella + QStringLiteral("/../copie-XXXXXX"));
    const QString copie = lavoro.filePath(QStringLiteral("copie"));
    // zip is given the same files a copy takes.
    QStringList file;
    for (const char *nome :
         {"Database.pro", "Archivio.ini", "unins000.dll", "Logo.bmp", "Storico.pro", "Documenti_Allegati"})
        if (QFileInfo::exists(c.cartella + u'/' + QString::fromLatin1(nome)))
            file << QString::fromLatin1(nome);

    Copie::Esito copia;
    Copie::Richiesta richiesta{c.cartella,
                               copie,
                               QStringLiteral("Bench"),
                               QByteArray(16, 'B'),
                               Copie::Motivo::AMano,
                               QDateTime::currentDateTime(),
                               {}};
    const double nostra = UnaScrittura([&] { copia = Copie::Crea(richiesta); });
    if (!copia.riuscito())
        throw std::runtime_error("backup copy failed");
    const QString zip = lavoro.filePath(QStringLiteral("zip.zip"));
    const double zip1 = UnaScrittura([&] {
        Esegui(QStringLiteral("zip"),
               QStringList{QStringLiteral("-q"), QStringLiteral("-1"), QStringLiteral("-r"), zip} + file, c.cartella);
    });
    r.metti(QStringLiteral("verified backup copy / zip -1 -r of the same files"), Confronto(nostra, zip1),
            QStringLiteral("1 x"));
    r.metti(QStringLiteral("backup copy's size / zip -1's"),
            QStringLiteral("%1 / %2 MB")
                .arg(QFileInfo(copia.percorso).size() / 1e6, 0, 'f', 1)
                .arg(QFileInfo(zip).size() / 1e6, 0, 'f', 1),
            QStringLiteral("no larger"));

    const double verifica = UnaScrittura([&] {
        if (!Copie::Verifica(copia.percorso).riuscito())
            throw std::runtime_error("verify failed");
    });
    r.metti(QStringLiteral("of which the check of the copy read back"), Ms(verifica));

    const QString altrove = lavoro.filePath(QStringLiteral("ripristino"));
    Copie::Esito ripristino;
    const double nostro = UnaScrittura([&] { ripristino = Copie::RipristinaAltrove(copia.percorso, altrove); });
    if (!ripristino.riuscito())
        throw std::runtime_error("restore failed");
    const QString estratto = lavoro.filePath(QStringLiteral("unzip"));
    QDir().mkpath(estratto);
    const double unzip = UnaScrittura([&] {
        Esegui(QStringLiteral("unzip"), {QStringLiteral("-q"), zip, QStringLiteral("-d"), estratto}, lavoro.path());
    });
    r.metti(QStringLiteral("restore, checked and flushed / unzip -q"), Confronto(nostro, unzip), QStringLiteral("1 x"));

    const double base = memoriaDi({QStringLiteral("--version")});
    const double picco = memoriaDi({QStringLiteral("--copia"), c.cartella, lavoro.filePath(QStringLiteral("cli"))});
    r.metti(
        QStringLiteral("memory of varnelio --copia above the program's"),
        QStringLiteral("%1 MB (%2 / %3 MB)").arg(picco - base, 0, 'f', 0).arg(picco, 0, 'f', 0).arg(base, 0, 'f', 0),
        QStringLiteral("50 MB"));
}

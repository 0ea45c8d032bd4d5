// Speed and memory on large archives, every figure of each size side by side in one run,
// each against its anchor: a plain read of the card file (cat) and, for searches, SQLite
// over the same cards.
//   varnelio_bench [--cards 100000,1000000] [--folder DIR] [--only elenchi,copie,...] [--freddo]
// --freddo (as root) also measures the first search with the page cache dropped.
// The archives are generated (deterministically) the first time, outside the repository:
// by default in ~/.cache/varnelio-bench, one folder per size.
#include "Archivio.h"
#include "GeneraArchivio.h"
#include "Misura.h"
#include "Sqlite.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <unistd.h>

namespace {

// The time of this includes starting the cat process. The -1 waits without the 30 second limit
// that Qt sets by default.
void letturaSemplice(const QString &percorso) {
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start(QStringLiteral("cat"), {percorso});
    cat.waitForFinished(-1);
}

// The sections by name, in the order they run; --only picks some.
const std::vector<std::pair<QString, void (*)(const Contesto &, Risultati &)>> &sezioni() {
    static const std::vector<std::pair<QString, void (*)(const Contesto &, Risultati &)>> s{
        {QStringLiteral("indice"), BenchIndice},
        {QStringLiteral("elenchi"), BenchElenchi},
        {QStringLiteral("riepilogo"), BenchRiepilogo},
        {QStringLiteral("sfoglia"), BenchSfoglia},
        {QStringLiteral("esportazione"), BenchEsportazione},
        {QStringLiteral("importazione"), BenchImportazione},
        {QStringLiteral("copie"), BenchCopie},
        {QStringLiteral("stampa"), BenchStampa},
        {QStringLiteral("unione"), BenchUnione},
        {QStringLiteral("cifrato"), BenchCifrato}};
    return s;
}

// Contesto holds only the address of the SQLite archive, which lives in this call: a section must
// not keep it after returning.
Risultati misura(const QString &base, int schede, const QStringList &solo) {
    const QString cartella = base + QStringLiteral("/%1").arg(schede);
    QDir().mkpath(cartella);
    const QString percorso = cartella + QStringLiteral("/Database.pro");
    // Cards have a fixed length, so the size alone shows a missing archive (size 0) or one of
    // another length, and it is generated again. The product is made in 64 bits because a large
    // archive could overflow an int.
    if (QFileInfo(percorso).size() != qint64(schede) * DimensioneScheda) {
        std::printf("Generating %d cards into %s ...\n", schede, qPrintable(percorso));
        if (!GeneraArchivio(percorso, schede))
            throw std::runtime_error("cannot write " + percorso.toStdString());
    }
    std::printf("%d cards (%.0f MB): loading them into SQLite (once), measuring ...\n", schede,
                double(QFileInfo(percorso).size()) / 1e6);
    ArchivioSqlite sqlite(percorso, cartella + QStringLiteral("/schede.sqlite"));
    const Contesto c{cartella, percorso, schede, Migliore([&] { letturaSemplice(percorso); }), &sqlite};
    Risultati r;
    r.metti(QStringLiteral("plain read of the card file (cat, page cache)"), Ms(c.cat));
    // The order is that of the table, whatever order --only gives; an empty list runs them all.
    for (const auto &[nome, sezione] : sezioni())
        if (solo.isEmpty() || solo.contains(nome))
            sezione(c, r);
    return r;
}

} // namespace

// The work runs ripetizioni + 1 times, six by default, so it must bear being repeated. The first
// run is not timed.
double Migliore(const std::function<void()> &lavoro, int ripetizioni) {
    lavoro(); // warm-up: page cache, allocator, the index
    double meglio = 1e100;
    for (int i = 0; i < ripetizioni; ++i) {
        QElapsedTimer t;
        t.start();
        lavoro();
        meglio = std::min(meglio, double(t.nsecsElapsed()) / 1e6);
    }
    return meglio;
}

// The sync writes out what earlier work left in the page cache, so that its cost does not fall
// into this time. The work runs exactly once, so it may change its files.
double UnaScrittura(const std::function<void()> &lavoro) {
    ::sync();
    QElapsedTimer t;
    t.start();
    lavoro();
    return double(t.nsecsElapsed()) / 1e6;
}

void Esegui(const QString &programma, const QStringList &argomenti, const QString &cartella) {
    QProcess p;
    p.setWorkingDirectory(cartella);
    p.setStandardOutputFile(QProcess::nullDevice());
    p.start(programma, argomenti);
    // A program that cannot start makes the wait return false, and a crash shows in the exit
    // status; the exit code means something only after a normal exit.
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw std::runtime_error(("failed: " + programma + u' ' + argomenti.join(u' ')).toStdString());
}

namespace {
// Finds the line that starts with voce and takes its first number, which the kernel gives in kB:
// "VmRSS:   204800 kB" gives 200. An unreadable file or a missing line gives 0.
double statoMB(const char *voce) {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(int(qstrlen(voce))).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}
} // namespace

double MemoriaResidente() { return statoMB("VmRSS:"); }
double MemoriaMassima() { return statoMB("VmHWM:"); }

// Two decimals below 10, none from there on: 9.876 gives "9.88 ms", 12.3 gives "12 ms".
QString Ms(double ms) { return QString::asprintf(ms < 10 ? "%.2f ms" : "%.0f ms", ms); }

// Our figure alone picks the decimals for both: 5 against 20 gives "5.00 / 20.00 ms (0.25 x)". A
// ratio below 1 means ours took less time.
QString Confronto(double nostro, double altro) {
    return QString::asprintf(nostro < 10 ? "%.2f / %.2f ms (%.2f x)" : "%.0f / %.0f ms (%.2f x)", nostro, altro,
                             nostro / altro);
}

int main(int argc, char **argv) {
    // Handled before any Qt object exists; argv + 2 starts at the program to run.
    if (argc > 2 && std::strcmp(argv[1], "--lancia") == 0)
        return Lancia(argv + 2);
    // Must be set before QApplication, which picks its platform when constructed. Windows are then
    // drawn without a display, and child processes inherit the setting.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Line buffering shows the progress lines at once even when the output goes to a pipe or a
    // file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    const QStringList a = app.arguments();
    if (a.size() == 4 && a[1] == QLatin1String("--memoria"))
        return MisuraMemoria(a[2], a[3]);

    QList<int> dimensioni{100000};
    QString base = QDir::homePath() + QStringLiteral("/.cache/varnelio-bench");
    QStringList solo;
    QStringList argomenti = a;
    // This option takes no value, so it is removed wherever it stands; what remains is read as
    // pairs of option and value.
    if (argomenti.removeAll(QStringLiteral("--freddo")) > 0)
        ImpostaFreddo(true);
    for (int i = 1; i + 1 < argomenti.size(); i += 2) {
        const QStringList &a = argomenti;
        if (a[i] == QLatin1String("--cards")) {
            dimensioni.clear();
            for (const QString &n : a[i + 1].split(u','))
                dimensioni.append(n.toInt());
        } else if (a[i] == QLatin1String("--folder")) {
            base = a[i + 1];
        } else if (a[i] == QLatin1String("--only")) {
            solo = a[i + 1].split(u',');
        }
    }
    // toInt gives 0 for text that is not a number, so "--cards abc" ends here. The program name
    // plus whole pairs is an odd count: an even one means an option without its value.
    if (dimensioni.contains(0) || argomenti.size() % 2 == 0) {
        std::fprintf(stderr,
                     "usage: varnelio_bench [--cards 100000,1000000] [--folder DIR] [--only SECTION,...] [--freddo]\n");
        return 2;
    }
    try {
        QList<Risultati> risultati;
        // The report comes only after every size is measured; a failure in one ends the run
        // without it.
        for (int schede : dimensioni)
            risultati.append(misura(base, schede, solo));
        Risultati::Stampa(dimensioni, risultati);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

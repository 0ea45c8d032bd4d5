// Speed on a large archive, every figure side by side in one run, each as a ratio to its
// anchor: a plain read of the card file (cat) and, for searches, SQLite over the same cards.
//   varnelio_bench [archive file]   (default: a generated 100,000-card archive)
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

namespace {

constexpr int SchedeBench = 100000;

void letturaSemplice(const QString &percorso) {
    QProcess cat;
    cat.setStandardOutputFile(QProcess::nullDevice());
    cat.start(QStringLiteral("cat"), {percorso});
    cat.waitForFinished(-1);
}

qint64 scansioneCompleta(const QString &percorso) {
    qint64 caratteri = 0;
    TArchivio archivio(percorso);
    archivio.Apri();
    while (!archivio.Fine()) {
        int numero = 0;
        const TScheda &scheda = archivio.LeggiSuccessiva(numero);
        for (int c = 0; c < NumeroCampi; ++c)
            caratteri += TestoDaCampo(scheda, Campo(c)).size();
    }
    archivio.Chiudi();
    return caratteri;
}

} // namespace

double Migliore(const std::function<void()> &lavoro, int ripetizioni) {
    lavoro(); // warm-up: page cache and allocator
    double meglio = 1e100;
    for (int i = 0; i < ripetizioni; ++i) {
        QElapsedTimer t;
        t.start();
        lavoro();
        meglio = std::min(meglio, double(t.nsecsElapsed()) / 1e6);
    }
    return meglio;
}

double MemoriaResidente() {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

void Riga(const char *cosa, double ms, double ancora, const char *nomeAncora) {
    if (nomeAncora)
        std::printf("  %-62s %9.2f ms  %6.2f x %s\n", cosa, ms, ms / ancora, nomeAncora);
    else
        std::printf("  %-62s %9.2f ms\n", cosa, ms);
}

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QApplication app(argc, argv);
    QString percorso = app.arguments().value(1);
    if (percorso.isEmpty()) {
        const QString cartella = QCoreApplication::applicationDirPath() + QStringLiteral("/bench-data");
        QDir().mkpath(cartella);
        percorso = cartella + QStringLiteral("/Database.pro");
        if (QFileInfo(percorso).size() != qint64(SchedeBench) * DimensioneScheda) {
            std::printf("Generating %d cards into %s ...\n", SchedeBench, qPrintable(percorso));
            if (!GeneraArchivio(percorso, SchedeBench))
                return 1;
        }
    }
    const qint64 byte = QFileInfo(percorso).size();
    std::printf("Archive: %s, %lld cards, %.0f MB\n\n", qPrintable(percorso), byte / DimensioneScheda, byte / 1e6);

    try {
        std::printf("Loading the same cards into SQLite (once) ...\n");
        ArchivioSqlite sqlite(percorso, QFileInfo(percorso).absolutePath() + QStringLiteral("/schede.sqlite"));
        qint64 caratteri = 0;
        const Contesto contesto{percorso, Migliore([&] { letturaSemplice(percorso); }), &sqlite};
        std::printf("\nThe card file:\n");
        Riga("plain read (cat Database.pro > /dev/null, page cache)", contesto.cat);
        Riga("full scan decoding every field of every card", Migliore([&] { caratteri = scansioneCompleta(percorso); }),
             contesto.cat, "cat   (goal: within 3 x)");
        std::printf("  (%lld characters decoded)\n", caratteri);
        BenchSfoglia(contesto);
        BenchElenchi(contesto);
        BenchRiepilogo(contesto);
        BenchStampa(contesto);
        BenchEsportazione(contesto);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

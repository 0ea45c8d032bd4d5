// Speed of the card file on a large archive, figures side by side in one run.
//   varnelio_bench [archive file]   (default: a generated 100,000-card archive)
#include "Archivio.h"
#include "Database.h"
#include "GeneraArchivio.h"
#include "Programma.h"
#include "Registro.h"

#include <QApplication>
#include <QLabel>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int SchedeBench = 100000;
constexpr int Ripetizioni = 5;

// Best of several runs: the figure least disturbed by the rest of the machine.
double migliore(const std::function<void()> &lavoro, int ripetizioni = Ripetizioni) {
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

// One click of a browse button through the real card window, many times; the slowest
// and the typical (median) click.
struct Tempi {
    double mediana, massimo;
};
Tempi clic(TfrmDatabase *finestra, void (TfrmDatabase::*gestore)(), const QString &partenza) {
    std::vector<double> tempi;
    for (int i = 0; i < 500; ++i) {
        finestra->lblPosizione->setText(partenza);
        QElapsedTimer t;
        t.start();
        (finestra->*gestore)();
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(tempi.begin(), tempi.end());
    return {tempi[tempi.size() / 2], tempi.back()};
}

void sfoglia(const QString &percorso) {
    Programma::ImpostaCartella(CartellaProgramma(QFileInfo(percorso).absolutePath()));
    CreaFinestre();
    TfrmDatabase *finestra = frmDatabase();
    finestra->mostra();
    const QString meta = QString::number(QFileInfo(percorso).size() / DimensioneScheda / 2);
    const struct {
        const char *nome;
        void (TfrmDatabase::*gestore)();
    } pulsanti[] = {{"first", &TfrmDatabase::cmdPrimoClick},
                    {"next (from the middle)", &TfrmDatabase::cmdAvantiClick},
                    {"previous (from the middle)", &TfrmDatabase::cmdIndietroClick},
                    {"last", &TfrmDatabase::cmdUltimoClick}};
    std::printf("\nBrowsing through the card window (500 clicks each):\n");
    for (const auto &p : pulsanti) {
        const Tempi t = clic(finestra, p.gestore, meta);
        std::printf("  %-28s median %7.3f ms   slowest %7.3f ms\n", p.nome, t.mediana, t.massimo);
    }
    DistruggiFinestre();
}

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
        qint64 caratteri = 0;
        const double cat = migliore([&] { letturaSemplice(percorso); });
        const double scansione = migliore([&] { caratteri = scansioneCompleta(percorso); });
        std::printf("%-58s %10.1f ms\n", "plain read (cat Database.pro > /dev/null, page cache)", cat);
        std::printf("%-58s %10.1f ms\n", "full scan decoding every field of every card", scansione);
        std::printf("%-58s %10.2f x  (goal: within 3 x)\n", "scan / plain read", scansione / cat);
        std::printf("(%lld characters decoded)\n", caratteri);
        sfoglia(percorso);
    } catch (const ErroreArchivio &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

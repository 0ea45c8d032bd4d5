// The list report of a 100,000-row list rendered to PDF: time, and memory along the way.
#include "Elenco.h"
#include "Misura.h"
#include "ReportElenco.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>

#include <cstdio>

namespace {

// Resident memory of the process now, in MB.
double memoriaResidente() {
    QFile stato(QStringLiteral("/proc/self/status"));
    if (!stato.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &riga : stato.readAll().split('\n'))
        if (riga.startsWith("VmRSS:"))
            return riga.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

} // namespace

void BenchStampa(const Contesto &c) {
    std::printf("\nList report of every card to PDF:\n");
    Elenco tutte;
    {
        TArchivio archivio(c.percorso);
        archivio.Apri();
        Scansiona(archivio, tutte, [](const TScheda &) { return true; });
    }
    Ordina(tutte);
    QStringList righe;
    for (const Voce &v : tutte)
        righe.append(v.riga);
    tutte.clear();
    const ReportElenco report = ReportDiElenco(QStringLiteral("Riepilogo Schede"), righe, QDate::currentDate());
    const QString file = QFileInfo(c.percorso).absolutePath() + QStringLiteral("/elenco.pdf");
    const double prima = memoriaResidente();
    double picco = prima, dopoCento = 0;
    QElapsedTimer t;
    t.start();
    {
        QPdfWriter pdf(file);
        pdf.setResolution(1200);
        StampaReportElenco(pdf, report, [&](int pagina, int) {
            picco = std::max(picco, memoriaResidente());
            if (pagina == 100)
                dopoCento = memoriaResidente();
            return true;
        });
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    std::printf("  %d lines, %d pages, %.0f MB of PDF\n", int(righe.size()), report.pagine(),
                double(QFileInfo(file).size()) / 1e6);
    Riga("rendering to PDF", ms, 5000, "of the goal of 5 s");
    std::printf("  %-62s %9.1f MB before, %.1f MB at page 100, %.1f MB at most\n", "resident memory", prima, dopoCento,
                picco);
    QFile::remove(file);
}

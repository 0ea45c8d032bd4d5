// The list report of a 100,000-row list rendered to PDF: time, and memory along the way.
#include "Elenco.h"
#include "Misura.h"
#include "ReportElenco.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPdfWriter>

#include <cstdio>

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
    const double prima = MemoriaResidente();
    double picco = prima, dopoCento = 0;
    QElapsedTimer t;
    t.start();
    {
        QPdfWriter pdf(file);
        pdf.setResolution(1200);
        StampaReportElenco(pdf, report, [&](int pagina, int) {
            picco = std::max(picco, MemoriaResidente());
            if (pagina == 100)
                dopoCento = MemoriaResidente();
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

// The list report of every card rendered to PDF: time per 100,000 lines, and memory along
// the way.
#include "Archivio.h"
#include "Elenco.h"
#include "Misura.h"
#include "ReportElenco.h"
#include "StampaElenco.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPdfWriter>

void BenchStampa(const Contesto &c, Risultati &r) {
    Elenco tutte = Seleziona(TArchivio::LeggiIndice(c.percorso).indice, [](const IndiceSchede &, int) { return true; });
    tutte.ordina();
    const ReportElenco report =
        ReportDiElenco(QStringLiteral("Riepilogo Schede"), RigheDellElenco(tutte), QDate::currentDate());
    const QString file = c.cartella + QStringLiteral("/elenco.pdf");
    // Taken once the list and the report exist, so that growth from here on belongs to the
    // rendering.
    const double prima = MemoriaResidente();
    double picco = prima, dopoCento = 0;
    QElapsedTimer t;
    t.start();
    {
        // The writer has a block of its own because its destructor completes the PDF; that must
        // happen before the time is read.
        QPdfWriter pdf(file);
        pdf.setResolution(1200);
        StampaReportElenco(pdf, report, [&](int pagina, int) {
            picco = std::max(picco, MemoriaResidente());
            // With fewer than 100 pages this is never reached and the figure stays 0.
            if (pagina == 100)
                dopoCento = MemoriaResidente();
            return true;
        });
    }
    const double ms = double(t.nsecsElapsed()) / 1e6;
    // The time is scaled to 100,000 lines: 250,000 lines in 5,000 ms give 5 / 2.5 = 2.00 s.
    r.metti(QStringLiteral("list report of every card to PDF, per 100,000 lines"),
            QString::asprintf("%.2f s, %d pages", ms / 1000 / (tutte.righe() / 100000.0), report.pagine()),
            QStringLiteral("4 s"));
    r.metti(QStringLiteral("  memory: before, at page 100, highest"),
            QString::asprintf("%.0f, %.0f, %.0f MB", prima, dopoCento, picco), QStringLiteral("flat"));
    QFile::remove(file);
}

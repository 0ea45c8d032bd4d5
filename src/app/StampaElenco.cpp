/*
 * Prints a list in three steps: lays the report out, lets the user choose the printer, then draws
 * the pages behind a progress window. The rows come from a function asked by number, so a list and
 * its closing lines read as one sequence. Cancelling the choice ends the work before anything is
 * drawn.
 */
#include "StampaElenco.h"

#include "Elenco.h"
#include "ReportElenco.h"
#include "Stampante.h"

#include <QDate>
#include <QPrinter>
#include <QProgressDialog>

RigheReport RigheDellElenco(const Elenco &elenco, const QStringList &poi) {
    // With 3 rows in elenco and 2 lines in poi the count is 5, and n = 3 gives poi[0]. Both are
    // captured by copy, as the function is called after this one has returned.
    return {elenco.righe() + int(poi.size()),
            [elenco, poi](int n) { return n < elenco.righe() ? elenco.riga(n) : poi[n - elenco.righe()]; }};
}

void StampaElenco(QWidget *proprietario, const QString &titolo, RigheReport righe) {
    const ReportElenco report = ReportDiElenco(titolo, std::move(righe), QDate::currentDate());
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageLayout(report.pagina.layout());
    if (!Stampante::Scegli(stampante, proprietario))
        return;
    QProgressDialog avanzamento(QStringLiteral("Stampa in corso..."), QStringLiteral("Interrompi"), 0, report.pagine(),
                                proprietario);
    avanzamento.setWindowTitle(QStringLiteral(" Stampa"));
    avanzamento.setWindowModality(Qt::WindowModal);
    // A long list shows its progress, and the way to stop it, from the first page.
    avanzamento.setMinimumDuration(report.pagine() > 20 ? 0 : 500);
    // Only a print drawn to its end reaches the printer: "Interrompi" sends nothing.
    Stampante::StampaIntera(stampante, [&](QPagedPaintDevice &dispositivo) {
        return StampaReportElenco(dispositivo, report, [&](int pagina, int pagine) {
            avanzamento.setLabelText(QStringLiteral("Preparazione della pagina %1 di %2...").arg(pagina).arg(pagine));
            // In a window-modal dialog setValue also handles pending events, which lets
            // wasCanceled see a click on "Interrompi".
            avanzamento.setValue(pagina);
            return !avanzamento.wasCanceled();
        });
    });
}

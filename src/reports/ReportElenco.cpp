/*
 * Lays a list report out over pages and paints it. A single walk, impagina, decides where the
 * title, the lines and the footer stand and tells its callbacks when a page is done. It runs once
 * with empty drawing callbacks to count the pages and once more to draw them, so the total given
 * to continua agrees with the breaks on paper.
 */
#include "ReportElenco.h"

#include "Disegno.h"

#include <QPagedPaintDevice>
#include <QPainter>

#include <cmath>

namespace {

const QColor GrigioArdesia(0x708090);

// Where each part goes: a cursor down the pages of the printable area.
struct Impaginazione {
    qreal altezzaPagina;
    int pagina = 1;
    qreal y = 0;
    // Room for h millimetres more, on this page or at the top of the next.
    bool scendi(qreal h) {
        // The tolerance keeps rounding in the summed heights from pushing out a line that just
        // fits. A part taller than the page stays at the top of a fresh one, since y is 0 there.
        // On 190 mm, 53 lines of about 3.39 mm fit under the 8 mm title, and 56 on a page without
        // it.
        const bool nuova = y > 0 && y + h > altezzaPagina + 1e-6;
        if (nuova) {
            ++pagina;
            y = 0;
        }
        return nuova;
    }
};

// Walks the report's parts in order, telling where each one stands.
template <typename Titolo, typename Riga, typename Piede, typename Pagina>
void impagina(const ReportElenco &r, Titolo titolo, Riga riga, Piede piede, Pagina nuovaPagina) {
    Impaginazione i{r.pagina.area().height()};
    titolo(i.y);
    i.y += r.altezzaTitolo;
    for (int n = 0; n < r.righe.quante; ++n) {
        // The cursor has already moved on, so the page just finished is one less. This must come
        // before the line is drawn, or it would land on the old page.
        if (i.scendi(ReportElenco::AltezzaRiga) && !nuovaPagina(i.pagina - 1))
            return;
        riga(n, i.y);
        i.y += ReportElenco::AltezzaRiga;
    }
    // The extra space can use up the page but not run past it: after a line ending at 189 mm, 2.65
    // mm more stops at 190, and the footer goes to the next page. The inner max keeps the cursor
    // from moving back.
    i.y = std::min(i.y + ReportElenco::AggiuntaBanda, std::max(i.y, i.altezzaPagina));
    if (i.scendi(r.altezzaPiede) && !nuovaPagina(i.pagina - 1))
        return;
    piede(i.y);
    nuovaPagina(i.pagina); // the last page is done
}

} // namespace

ReportElenco ModelloElenco() {
    ReportElenco r;
    r.pagina.orientamento = QPageLayout::Landscape;
    r.txtTitolo = OggettoReport::Testo("txtTitolo", {2, 1, 273, 5}, "Verdana", 9, true, Qt::white, GrigioArdesia,
                                       Qt::AlignHCenter, QStringLiteral("Riepilogo"));
    r.txtRiepilogo = OggettoReport::Testo("txtRiepilogo", {3, 0, 273, ReportElenco::AltezzaRiga}, "Courier New", 8,
                                          false, Qt::black, QColor(), Qt::AlignLeft, QString());
    r.txtPagina = OggettoReport::Testo("txtPagina", {3, 2, 272, 5}, "Verdana", 8, true, Qt::white, GrigioArdesia,
                                       Qt::AlignHCenter, QStringLiteral("Stampa eseguita in data [DATE]"));
    return r;
}

RigheReport RigheReport::Di(const QStringList &testi) {
    // The lambda holds its own copy of the list, so the caller's may go away; n counts from 0.
    return {int(testi.size()), [testi](int n) { return testi[n]; }};
}

ReportElenco ReportDiElenco(const QString &titolo, RigheReport righe, const QDate &oggi) {
    ReportElenco r = ModelloElenco();
    r.txtTitolo.testo = titolo;
    r.righe = std::move(righe);
    // [DATE] is the only expression of the template; everything else prints as it stands.
    r.txtPagina.testo.replace(QLatin1String("[DATE]"), oggi.toString(QStringLiteral("dd/MM/yyyy")));
    return r;
}

int ReportElenco::pagine() const {
    int quante = 1;
    impagina(
        *this, [](qreal) {}, [](int, qreal) {}, [](qreal) {},
        [&](int fatte) {
            // The walk's last call carries the last page's number, so the largest one is the
            // total.
            quante = std::max(quante, fatte);
            return true;
        });
    return quante;
}

bool StampaReportElenco(QPagedPaintDevice &dispositivo, const ReportElenco &r,
                        const std::function<bool(int, int)> &continua) {
    dispositivo.setPageLayout(r.pagina.layout());
    const int pagine = r.pagine();
    QPainter painter(&dispositivo);
    DisegnoReport disegno(painter);
    bool completa = true;
    // One copy serves all the lines; only its text changes.
    OggettoReport riga = r.txtRiepilogo;
    impagina(
        r,
        [&](qreal y) {
            disegno.disegna(r.txtTitolo, {0, y});
        },
        [&](int n, qreal y) {
            riga.testo = r.righe.riga(n);
            disegno.disegna(riga, {0, y});
        },
        [&](qreal y) {
            disegno.disegna(r.txtPagina, {0, y});
        },
        [&](int fatta) {
            completa = !continua || continua(fatta, pagine);
            // No new page after the last one, which would leave a blank sheet at the end.
            if (completa && fatta < pagine)
                dispositivo.newPage();
            return completa;
        });
    return completa;
}

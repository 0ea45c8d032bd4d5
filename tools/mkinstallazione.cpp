// Writes the installation's picture "Logo.bmp", the user guide "Guida.pdf" and the
// program's icons into a folder.
// The guide's text is the same the guide window shows.
#include "Disegni.h"
#include "Logo.h"
#include "Programma.h"
#include "TestiGuida.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <QTextDocument>

#include <cstdio>

namespace {

// Titles and paragraphs are plain text, so they are escaped before going into the markup; a "<" or
// "&" in them would otherwise be parsed by setHtml.
QString html(const QString &testo) { return testo.toHtmlEscaped(); }

// Draws the cover on the painter's current page and starts no page itself. Horizontal sizes and
// fonts scale with u, vertical positions with the page height, so the layout follows the device's
// resolution. Font and pen stay changed on return.
void frontespizio(QPainter &p, const QRectF &pagina) {
    const qreal u = pagina.width() / 100; // one hundredth of the page width
    QLinearGradient fascia(0, 0, 0, pagina.height() * 0.45);
    fascia.setColorAt(0, QColor(0x0E2236));
    fascia.setColorAt(1, QColor(0x1F5A83));
    p.fillRect(QRectF(0, 0, pagina.width(), pagina.height() * 0.45), fascia);
    const qreal lato = u * 38;
    p.drawImage(QRectF(pagina.width() / 2 - lato / 2, pagina.height() * 0.06, lato, lato), Disegni::Emblema(600));
    QFont titolo(QStringLiteral("Liberation Sans"));
    titolo.setPixelSize(int(u * 11));
    titolo.setBold(true);
    p.setFont(titolo);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, pagina.height() * 0.31, pagina.width(), u * 14), Qt::AlignCenter, QStringLiteral("Varnelio"));
    QFont sotto(QStringLiteral("DejaVu Sans"));
    sotto.setPixelSize(int(u * 3.6));
    sotto.setItalic(true);
    p.setFont(sotto);
    p.setPen(QColor(0xA9D2F5));
    p.drawText(QRectF(0, pagina.height() * 0.38, pagina.width(), u * 6), Qt::AlignCenter,
               QStringLiteral("L'archivio personale in un minuto."));

    QFont guida(QStringLiteral("Liberation Sans"));
    guida.setPixelSize(int(u * 6));
    guida.setBold(true);
    p.setFont(guida);
    p.setPen(QColor(0x173D6B));
    p.drawText(QRectF(0, pagina.height() * 0.52, pagina.width(), u * 9), Qt::AlignCenter,
               QStringLiteral("Guida all'utilizzo del software"));
    QFont voce(QStringLiteral("DejaVu Sans"));
    voce.setPixelSize(int(u * 2.6));
    p.setFont(voce);
    p.setPen(QColor(0x33475B));
    // The list grows downward without a limit. On A4 there are 0.31 × 297 = 92 mm before the
    // version line; the heading takes 10.5 mm and each topic 8.4 mm, so nine topics fit.
    qreal y = pagina.height() * 0.62;
    p.drawText(QRectF(0, y, pagina.width(), u * 4), Qt::AlignCenter, QStringLiteral("Argomenti"));
    y += u * 5;
    int numero = 1;
    for (const auto argomento : TestiGuida::TuttiGliArgomenti) {
        p.drawText(QRectF(0, y, pagina.width(), u * 4), Qt::AlignCenter,
                   QStringLiteral("%1.  %2").arg(numero++).arg(TestiGuida::Titolo(argomento)));
        y += u * 4;
    }
    voce.setPixelSize(int(u * 2.2));
    p.setFont(voce);
    p.setPen(QColor(0x6B7C8D));
    p.drawText(QRectF(0, pagina.height() * 0.93, pagina.width(), u * 4), Qt::AlignCenter,
               QStringLiteral("Versione %1  ·  © 2026 %2  ·  %3")
                   .arg(Programma::Versione, Programma::NomeAutore, Programma::SitoWeb));
}

// The desktop's icons of the program: scalable, and 256 pixels for the hicolor theme.
bool scriviIcone(const QString &cartella) {
    // Size and view box are both 256, so one drawing unit is one pixel and matches the size passed
    // to DisegnaEmblema.
    QSvgGenerator svg;
    svg.setFileName(cartella + QStringLiteral("it.varnelio.Varnelio.svg"));
    svg.setSize(QSize(256, 256));
    svg.setViewBox(QRect(0, 0, 256, 256));
    svg.setTitle(QStringLiteral("Varnelio"));
    QPainter p;
    if (!p.begin(&svg))
        return false;
    Disegni::DisegnaEmblema(p, 256);
    // Ending the painter completes the SVG before the PNG is written.
    p.end();
    return Disegni::Emblema(256).save(cartella + QStringLiteral("it.varnelio.Varnelio.png"));
}

bool scriviGuida(const QString &percorso) {
    QPdfWriter pdf(percorso);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Zero margins let the cover's band reach the sheet's edges; the text pages get their margins
    // from the rectangle "testo" instead.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Must come before width() and height() are read: at 300 dpi an A4 page is about 2480 by 3508
    // units.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("Varnelio - Guida all'utilizzo del software"));
    pdf.setCreator(QStringLiteral("Varnelio"));
    QPainter p;
    if (!p.begin(&pdf))
        return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF pagina(0, 0, pdf.width(), pdf.height());
    frontespizio(p, pagina);

    QString corpo;
    // The first heading gets no page break, as the loop below already opens a new page for it
    // after the cover.
    int numero = 1;
    for (const auto argomento : TestiGuida::TuttiGliArgomenti) {
        // Each topic starts on a page of its own.
        corpo += QStringLiteral("<h1%1>%2. %3</h1>")
                     .arg(numero > 1 ? QStringLiteral(" style=\"page-break-before: always\"") : QString())
                     .arg(numero)
                     .arg(html(TestiGuida::Titolo(argomento)));
        ++numero;
        for (const QString &paragrafo : TestiGuida::Paragrafi(argomento))
            corpo += QStringLiteral("<p>%1</p>").arg(html(paragrafo));
    }
    QTextDocument documento;
    // Set before layout, so that point sizes are resolved at the PDF's 300 dpi: 11 pt becomes
    // about 46 units.
    documento.documentLayout()->setPaintDevice(&pdf);
    QFont base(QStringLiteral("DejaVu Serif"));
    base.setPointSizeF(11);
    documento.setDefaultFont(base);
    // A default style sheet applies only to HTML set after it, so this precedes setHtml.
    documento.setDefaultStyleSheet(QStringLiteral(
        "h1 { font-family: 'Liberation Sans'; font-size: 17pt; color: #1D4E8A; margin-top: 22pt; margin-bottom: 8pt; }"
        "p { margin-bottom: 8pt; line-height: 135%; }"));
    documento.setHtml(corpo);
    // About 298 units, or 25 mm. The text ends 1.2 margins above the sheet's bottom and the footer
    // rule lies at 0.85, leaving 0.35 of a margin between them.
    const qreal margine = pdf.width() * 0.12;
    const QRectF testo(margine, margine * 0.9, pagina.width() - 2 * margine, pagina.height() - 2.1 * margine);
    documento.setPageSize(testo.size());
    const int pagine = documento.pageCount();
    QFont piede(QStringLiteral("DejaVu Sans"));
    piede.setPointSizeF(8.5);
    for (int i = 0; i < pagine; ++i) {
        pdf.newPage();
        p.save();
        // The laid-out document is one tall column. Page i shows the slice starting at i × height,
        // so the painter moves up by that much and the rectangle clips the rest. The restore puts
        // the footer back in sheet coordinates.
        p.translate(testo.left(), testo.top() - i * testo.height());
        documento.drawContents(&p, QRectF(0, i * testo.height(), testo.width(), testo.height()));
        p.restore();
        p.setPen(QPen(QColor(0xB8C4D2), 3));
        const qreal yPiede = pagina.height() - margine * 0.85;
        p.drawLine(QPointF(testo.left(), yPiede), QPointF(testo.right(), yPiede));
        p.setFont(piede);
        p.setPen(QColor(0x5A6B7D));
        p.drawText(QRectF(testo.left(), yPiede + 20, testo.width(), 80), Qt::AlignLeft | Qt::AlignTop,
                   QStringLiteral("Varnelio – Guida all'utilizzo del software"));
        // The cover counts as page 1: with 8 text pages, the first reads "Pagina 2 di 9".
        p.drawText(QRectF(testo.left(), yPiede + 20, testo.width(), 80), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("Pagina %1 di %2").arg(i + 2).arg(pagine + 1));
    }
    return p.end();
}

} // namespace

int main(int argc, char **argv) {
    // Must be set before the application object, which loads the platform plugin; "offscreen"
    // allows painting and fonts without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 2) {
        std::fprintf(stderr, "usage: mkinstallazione <folder>\n");
        return 2;
    }
    // The slash is needed because scriviIcone joins file names directly to the folder.
    const QString cartella = argomenti.at(1) + u'/';
    // Stops at the first failure; files already written stay in the folder.
    if (!Logo::salva(Disegni::ImmagineInstallazione(), cartella + QStringLiteral("Logo.bmp"))
        || !scriviGuida(cartella + QStringLiteral("Guida.pdf")) || !scriviIcone(cartella)) {
        std::fprintf(stderr, "cannot write into %s\n", qPrintable(cartella));
        return 1;
    }
    return 0;
}

/*
 * Paints small pictures with QPainter, scaling fonts and shapes from the requested size, apart
 * from the fixed-size report folder. Text is fitted with Adatta before it is drawn, and pictograms
 * come from Icona. SpiegazioneStampa is the largest composition: it stacks the three texts of
 * FrasiStampa around a reader and a printer. Later shapes cover earlier ones, so the order of the
 * drawing calls is part of each result.
 */
#include "Disegni.h"
#include "Tipografia.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

using namespace Tipografia;

namespace Disegni {

QImage Intestazione(QSize misura, const QString &titolo) {
    QImage immagine = Tela(misura, Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    // The 10 is only a starting size: Adatta picks the final one. In a 300 x 50 picture the title
    // may be 288 wide and at most 31 pixels high.
    const QFont f = Adatta(Font("Arial", 10, true), titolo, int(misura.width() * 0.96), int(misura.height() * 0.62));
    const QFontMetricsF m(f);
    // Adding 0.42 of the ascent to the middle puts the capitals, which have no descenders,
    // visually in the centre. With height 50 and ascent 28 the baseline is at 36.8 and the accent
    // starts at 41.8.
    const qreal base = misura.height() * 0.5 + m.ascent() * 0.42;
    QLinearGradient inchiostro(0, base - m.ascent(), 0, base);
    inchiostro.setColorAt(0, QColor(0x2F6FB3));
    inchiostro.setColorAt(1, QColor(0x173D6B));
    const qreal larghezza = m.horizontalAdvance(titolo);
    const qreal x = (misura.width() - larghezza) / 2; // centred in its picture
    QPainterPath testo;
    testo.addText(QPointF(x, base), f, titolo);
    p.fillPath(testo, inchiostro);
    // An accent that fades out on both sides of the title.
    QLinearGradient accento(x - larghezza * 0.1, 0, x + larghezza * 1.1, 0);
    // The ends are the same orange with zero alpha, so only the opacity changes along the line.
    // The gradient spans exactly the rectangle filled below.
    accento.setColorAt(0, QColor(240, 138, 12, 0));
    accento.setColorAt(0.5, QColor(0xF08A0C));
    accento.setColorAt(1, QColor(240, 138, 12, 0));
    p.fillRect(QRectF(x - larghezza * 0.1, base + misura.height() * 0.1, larghezza * 1.2, 3), accento);
    return immagine;
}

QImage Spiegazione(QSize misura, const QString &icona, const QStringList &frasi) {
    QImage immagine = Tela(misura, Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int lato = misura.height();
    p.drawPixmap(0, 0, Icona(icona, QSize(lato, lato)));
    // At least one sentence is required, because their number divides the height.
    const qreal altezza = qreal(misura.height()) / frasi.size();
    const QRectF spazio(lato + 8, 0, misura.width() - lato - 8, misura.height());
    QFont f = Font("DejaVu Sans", 12);
    // The text takes at most 80% of its line: three sentences in a height of 48 get 16 each, so
    // the cap is 12 pixels.
    const int massimo = std::min(13, int(altezza * 0.8));
    // Keeps the smallest font that any sentence needs, so that all lines share one size; f can
    // only shrink from its starting 12 pixels.
    for (const QString &frase : frasi)
        f = std::min(f, Adatta(f, frase, int(spazio.width()), massimo),
                     [](const QFont &a, const QFont &b) { return a.pixelSize() < b.pixelSize(); });
    p.setFont(f);
    p.setPen(QColor(0x1C3D63));
    for (int i = 0; i < frasi.size(); ++i)
        p.drawText(QRectF(spazio.left(), i * altezza, spazio.width(), altezza), Qt::AlignLeft | Qt::AlignVCenter,
                   frasi[i]);
    return immagine;
}

QImage CartellaReport() {
    // A plain image instead of a Tela canvas, so it has exactly 82 x 68 pixels. Its memory starts
    // uninitialised, hence the white fill before drawing.
    QImage immagine(82, 68, QImage::Format_RGB32);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.drawPixmap(0, 0, Icona(QStringLiteral("cartella"), immagine.size()));
    return immagine;
}

namespace {

// A reader holding an open book, drawn from simple shapes to match the icons.
void lettore(QPainter &p, const QRectF &r) {
    // Every measure is a multiple of u, a tenth of the width, vertically too. The book's cover
    // reaches down to 9.6 u, so r should be square.
    const qreal u = r.width() / 10;
    p.setPen(QPen(QColor(0x1F4F91), u * 0.25));
    QLinearGradient maglia(r.topLeft(), r.bottomLeft());
    maglia.setColorAt(0, QColor(0x5B9BE0));
    maglia.setColorAt(1, QColor(0x2C68B0));
    p.setBrush(maglia);
    QPainterPath busto;
    busto.moveTo(r.left() + u, r.bottom());
    busto.cubicTo(r.left() + u, r.top() + 6 * u, r.left() + 2 * u, r.top() + 4.6 * u, r.center().x(),
                  r.top() + 4.6 * u);
    busto.cubicTo(r.right() - 2 * u, r.top() + 4.6 * u, r.right() - u, r.top() + 6 * u, r.right() - u, r.bottom());
    busto.closeSubpath();
    p.drawPath(busto);
    p.setPen(QPen(QColor(0x9A5F2A), u * 0.2));
    p.setBrush(QColor(0xF6CDA5));
    // The head spans 0.5 u to 4.7 u and overlaps the shoulders, which peak at 4.6 u; drawn after
    // the body, it leaves no gap at the neck.
    p.drawEllipse(QPointF(r.center().x(), r.top() + 2.6 * u), 1.9 * u, 2.1 * u);
    p.setBrush(QColor(0x5A3A22));
    p.setPen(Qt::NoPen);
    // Angles are in sixteenths of a degree: from 0 over 180 degrees gives the upper half of the
    // ellipse, the hair.
    p.drawChord(QRectF(r.center().x() - 2.1 * u, r.top() + 0.3 * u, 4.2 * u, 3.6 * u), 0, 180 * 16);
    // The open book, held in front.
    const QRectF libro(r.left() + 1.8 * u, r.top() + 6.6 * u, 6.4 * u, 2.6 * u);
    p.setPen(QPen(QColor(0x99201A), u * 0.2));
    p.setBrush(QColor(0xD9362B));
    // The cover goes first and is wider and lower than the pages, so a red rim stays visible at
    // the sides and below.
    p.drawRoundedRect(libro.adjusted(-0.3 * u, 0.3 * u, 0.3 * u, 0.4 * u), u * 0.3, u * 0.3);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x6E8AA8), u * 0.15));
    p.drawRect(QRectF(libro.left(), libro.top(), libro.width() / 2, libro.height()));
    p.drawRect(QRectF(libro.center().x(), libro.top(), libro.width() / 2, libro.height()));
    p.setPen(QPen(QColor(0x9DB3CA), u * 0.15));
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4.5 puts the lines at about 22%, 44% and 67% of the page, leaving its foot
        // blank.
        const qreal y = libro.top() + libro.height() * i / 4.5;
        p.drawLine(QPointF(libro.left() + 0.4 * u, y), QPointF(libro.center().x() - 0.4 * u, y));
        p.drawLine(QPointF(libro.center().x() + 0.4 * u, y), QPointF(libro.right() - 0.4 * u, y));
    }
}

} // namespace

// The order is fixed: SpiegazioneStampa takes the title, the description and the instruction by
// index 0, 1 and 2.
QStringList FrasiStampa(bool anteprima) {
    if (anteprima)
        return {QStringLiteral("ANTEPRIMA DI STAMPA"),
                QStringLiteral("Anteprima dei dati che appariranno nella stampa della scheda corrente."),
                QStringLiteral("Premere Mostra anteprima per vedere il documento sullo schermo prima di stamparlo su "
                               "carta.")};
    return {QStringLiteral("STAMPA SCHEDA"),
            QStringLiteral("Stampa su carta della scheda corrente con i dati inseriti dall'utente."),
            QStringLiteral("Premere Stampa per stampare o Annulla per annullare.")};
}

QImage SpiegazioneStampa(QSize misura, bool anteprima) {
    QImage immagine = Tela(misura, Qt::white);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The panel is split by height: title to 17%, description from 19% to 39%, figures from 40% to
    // 80%, instruction from 82%. For H = 200 the figures lie between 80 and 160.
    const qreal W = misura.width(), H = misura.height();
    QLinearGradient testata(0, 0, 0, H * 0.17);
    testata.setColorAt(0, QColor(0x3F86D4));
    testata.setColorAt(1, QColor(0x1D4E8A));
    p.setPen(Qt::NoPen);
    p.setBrush(testata);
    p.drawRoundedRect(QRectF(0, 0, W, H * 0.17), 5, 5);
    p.setFont(Font("Arial", int(H * 0.095), true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, W, H * 0.17), Qt::AlignCenter,
               FrasiStampa(anteprima)[0]);
    p.setFont(Font("DejaVu Sans", int(H * 0.058)));
    p.setPen(QColor(0x1C2B3A));
    p.drawText(QRectF(W * 0.04, H * 0.19, W * 0.92, H * 0.2), Qt::AlignCenter | Qt::TextWordWrap,
               FrasiStampa(anteprima)[1]);
    // Both sides come from H, which keeps the reader square whatever the panel's shape. It stays
    // clear of the printer as long as H is not greater than W.
    lettore(p, QRectF(W * 0.16, H * 0.40, H * 0.40, H * 0.40));
    const qreal lato = H * 0.36;
    const QRectF stampante(W * 0.56, H * 0.42, lato, lato);
    p.drawPixmap(stampante.toRect(), Icona(QStringLiteral("stampa"), stampante.size().toSize()));
    if (anteprima) {
        // A magnifier over the printer: the document seen before it is printed.
        const qreal r = lato * 0.26;
        const QPointF centro(stampante.right() - r * 0.6, stampante.center().y() + r * 0.1);
        p.setPen(QPen(QColor(0x3B2A1A), r * 0.5, Qt::SolidLine, Qt::RoundCap));
        // The handle starts on the rim, since 0.7 r on both axes is about 0.99 r from the centre.
        // The lens is drawn afterwards to cover that end, and is translucent so the printer shows
        // through.
        p.drawLine(centro + QPointF(r * 0.7, r * 0.7), centro + QPointF(r * 1.6, r * 1.6));
        p.setPen(QPen(QColor(0x1A4F91), r * 0.3));
        p.setBrush(QColor(191, 227, 255, 170));
        p.drawEllipse(centro, r, r);
    }
    p.setFont(Font("DejaVu Sans", int(H * 0.055), true));
    p.setPen(QColor(0x1D4E8A));
    p.drawText(QRectF(W * 0.03, H * 0.82, W * 0.94, H * 0.18), Qt::AlignCenter | Qt::TextWordWrap,
               FrasiStampa(anteprima)[2]);
    return immagine;
}

} // namespace Disegni

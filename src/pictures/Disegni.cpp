/*
 * Paints the program's emblem, logo, pictures, icons and buttons in code. Most of them start from
 * Tela, a canvas that matches the screen's pixel ratio, and paint on it in logical units. The
 * emblem is built from three tilted cards and is reused by the logo and the author's picture.
 * Sizes are mostly fractions of the requested size, so that a drawing keeps its proportions when
 * scaled.
 */
#include "Disegni.h"

#include "Paesaggio.h"
#include "Programma.h"
#include "Tipografia.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>

using namespace Tipografia;

namespace {

// Draws one card turned by angolo degrees around its centre. The origin is moved to the centre
// first, so the shapes below use coordinates around zero and the shadow turns with the card. The
// painter's state is restored at the end, ready for the next card.
void scheda(QPainter &p, const QRectF &r, qreal angolo, const QColor &colore, bool fronte) {
    p.save();
    p.translate(r.center());
    p.rotate(angolo);
    const QRectF c(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const qreal raggio = r.width() * 0.07;
    QPainterPath forma;
    forma.addRoundedRect(c, raggio, raggio);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40)); // shadow
    // Drawn first, so that the card's body covers all but the shifted edge.
    p.drawPath(forma.translated(r.width() * 0.025, r.width() * 0.035));
    QLinearGradient corpo(c.topLeft(), c.bottomLeft());
    corpo.setColorAt(0, colore.lighter(110));
    corpo.setColorAt(1, colore.darker(108));
    p.fillPath(forma, corpo);
    if (fronte) {
        p.save();
        // The band is a plain rectangle; the clip gives it the card's rounded upper corners. The
        // inner save and restore lift the clip again before the letter and lines.
        p.setClipPath(forma);
        const QRectF testata(c.left(), c.top(), c.width(), c.height() * 0.32);
        QLinearGradient blu(testata.topLeft(), testata.bottomLeft());
        blu.setColorAt(0, QColor(0x3F86D4));
        blu.setColorAt(1, QColor(0x1D4E8A));
        p.fillRect(testata, blu);
        p.restore();
        QFont v = Font("Arial", std::max(6, int(testata.height() * 0.78)), true);
        QPainterPath lettera;
        lettera.addText(0, 0, v, QStringLiteral("V"));
        // The letter is placed by the bounds of its outline and not by its baseline, so its left
        // edge lies exactly 8% in and it is centred in the band whatever the font's own margins.
        const QRectF l = lettera.boundingRect();
        p.fillPath(
            lettera.translated(testata.left() + c.width() * 0.08 - l.left(), testata.center().y() - l.center().y()),
            Qt::white);
        p.setPen(QPen(QColor(0xB3C1D1), std::max(1.0, c.height() * 0.05), Qt::SolidLine, Qt::RoundCap));
        // Three lines of writing at 50, 65 and 80% of the height; the last stops earlier, like the
        // end of a paragraph.
        for (int i = 0; i < 3; ++i) {
            const qreal y = c.top() + c.height() * (0.5 + 0.15 * i);
            p.drawLine(QPointF(c.left() + c.width() * 0.1, y),
                       QPointF(c.right() - c.width() * (i == 2 ? 0.42 : 0.1), y));
        }
    }
    p.setBrush(Qt::NoBrush);
    // The outline comes last, over body and band, and is kept at 0.8 or more so that it does not
    // vanish on a small emblem.
    p.setPen(QPen(colore.darker(fronte ? 135 : 150), std::max(0.8, r.width() * 0.012)));
    p.drawPath(forma);
    p.restore();
}

} // namespace

namespace Disegni {

// The image has misura times the screen's ratio in real pixels, and carries that ratio so that
// painters still work in logical units: 100 x 40 at ratio 2 is 200 x 80 pixels. Without an
// application object the ratio is 1.
QImage Tela(QSize misura, const QColor &fondo) {
    const qreal scala = qGuiApp ? std::max<qreal>(1, qGuiApp->devicePixelRatio()) : 1;
    QImage tela((QSizeF(misura) * scala).toSize(), QImage::Format_ARGB32_Premultiplied);
    tela.setDevicePixelRatio(scala);
    tela.fill(fondo);
    return tela;
}

QPixmap Icona(const QString &nome, QSize misura) {
    QImage tela = Tela(misura);
    QSvgRenderer svg(QStringLiteral(":/icone/%1.svg").arg(nome));
    QPainter p(&tela);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing keeps its proportions and is centred in the space left: one of 48 x 24 in a 32 x
    // 32 box becomes 32 x 16, placed 8 down.
    const QSize interna = svg.defaultSize().scaled(misura, Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF((misura.width() - interna.width()) / 2.0, (misura.height() - interna.height()) / 2.0),
                          interna));
    // Ended before the canvas is converted, so that no painter is still active on it.
    p.end();
    return QPixmap::fromImage(tela);
}

// Paints in a square of side l from the painter's origin, back card first, so each covers part of
// the one before. The two hints stay set on the painter afterwards.
void DisegnaEmblema(QPainter &p, qreal l) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // For l = 100 a card of 70 x 52 at (14, 31); the three cards are this one shifted and turned.
    const QRectF carta(l * 0.14, l * 0.31, l * 0.70, l * 0.52);
    scheda(p, carta.translated(-l * 0.04, -l * 0.1), -15, QColor(0xF2C14E), false);
    scheda(p, carta.translated(l * 0.0, -l * 0.04), -6, QColor(0x8FCBEF), false);
    scheda(p, carta.translated(l * 0.04, l * 0.06), 3, QColor(0xFDFDFD), true);
}

// lato counts the image's own pixels: unlike Tela, no screen ratio is applied.
QImage Emblema(int lato) {
    QImage immagine(lato, lato, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    DisegnaEmblema(p, lato);
    return immagine;
}

// Chooses a stacked or a side by side layout from the shape of misura, fits the two texts to the
// space left by the emblem, then centres the group. Without conPannello the background is what
// Tela gives.
QImage LogoProdotto(QSize misura, bool conPannello) {
    QImage immagine = Tela(misura);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRectF area(QPointF(0, 0), misura);
    if (conPannello) {
        QLinearGradient fondo(0, 0, 0, misura.height());
        fondo.setColorAt(0, QColor(0xFFFFFF));
        fondo.setColorAt(1, QColor(0xE3EDF7));
        p.setPen(QPen(QColor(0x9DB7D1), 1));
        p.setBrush(fondo);
        // The half pixel puts the one pixel border on pixel centres, where it is drawn sharp.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        area.adjust(misura.height() * 0.06, misura.height() * 0.06, -misura.height() * 0.06, -misura.height() * 0.06);
    }
    // At 300 x 120 the width is under 360 and the text goes below the emblem; at 400 x 100 it goes
    // beside it.
    const bool alto = misura.width() < misura.height() * 3;
    // In a banner the emblem may be taller than the area, because its picture has empty margins
    // above and below the cards.
    const int lato = int(alto ? area.height() * 0.78 : area.height() * 1.08);
    const QImage emblema = Emblema(lato);
    const QString nome = QStringLiteral("Varnelio");
    const QString motto = QStringLiteral("L'archivio personale in un minuto");
    // Text beside the emblem (a banner) or under it, the whole group centred.
    const qreal larghezzaTesto = alto ? area.width() : area.width() - lato;
    const qreal altezzaTesto = alto ? area.height() - lato * 0.72 : area.height();
    // The name is fitted first, as the motto's limit comes from it: 34% of the name's size but not
    // below 9. A name of 60 gives 20, a name of 20 gives 9.
    const QFont fNome = Adatta(Font("Arial", 10, true), nome, int(larghezzaTesto * 0.9), int(altezzaTesto * 0.62));
    const QFont fMotto = Adatta(Font("DejaVu Sans", 10, false, true), motto, int(larghezzaTesto * 0.9),
                                std::max(9, int(fNome.pixelSize() * 0.34)));
    const QFontMetricsF mNome(fNome), mMotto(fMotto);
    const qreal testoLargo = std::max(mNome.horizontalAdvance(nome), mMotto.horizontalAdvance(motto));
    QRectF testo;
    if (alto) {
        p.drawImage(QPointF(area.center().x() - lato / 2.0, area.top() - lato * 0.08), emblema);
        testo = QRectF(area.left(), area.top() + lato * 0.72, area.width(), altezzaTesto);
    } else {
        // Centres emblem and text as one group. In an area from 0 to 400, with lato 100 and text
        // 200 wide, x0 is 200 - 302 / 2 = 49 and the text runs from 151 to 351.
        const qreal x0 = area.center().x() - (lato * 1.02 + testoLargo) / 2;
        p.drawImage(QPointF(x0, area.center().y() - lato / 2.0), emblema);
        testo = QRectF(x0 + lato * 1.02, area.top(), testoLargo, area.height());
    }
    // The name counts with its ascent alone, since it has no letters below the baseline.
    const qreal altezza = mNome.ascent() + mMotto.height() * 1.1;
    const qreal y0 = testo.center().y() - altezza / 2;
    // Runs over the height of the name in image coordinates, so it must be built after y0 is
    // known.
    QLinearGradient inchiostro(0, y0, 0, y0 + mNome.ascent());
    inchiostro.setColorAt(0, QColor(0x2F6FB3));
    inchiostro.setColorAt(1, QColor(0x173D6B));
    QPainterPath percorso;
    const qreal xNome = alto ? testo.center().x() - mNome.horizontalAdvance(nome) / 2 : testo.left();
    // Made into a path so that the gradient can fill the letters. The point given is the baseline,
    // hence the ascent added to y0.
    percorso.addText(QPointF(xNome, y0 + mNome.ascent()), fNome, nome);
    p.fillPath(percorso, inchiostro);
    p.setFont(fMotto);
    p.setPen(QColor(0x4E6378));
    p.drawText(QRectF(testo.left(), y0 + mNome.ascent() + mMotto.height() * 0.15, testo.width(), mMotto.height()),
               (alto ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, motto);
    return immagine;
}

QImage ImmaginePredefinita() {
    // Painted on the first call and kept; later calls return the same picture, whose pixels QImage
    // shares until someone changes them.
    static const QImage immagine = [] {
        QImage i = Paesaggio::Dipingi(QSize(912, 409), Paesaggio::Luce::Giorno);
        QPainter p(&i);
        p.setFont(Font("Arial", 20, true));
        ScriviConAlone(p, QPointF(18, 34), QStringLiteral("Immagine sostituibile dalle Impostazioni"), QColor(0xD0101E),
                       QColor(255, 255, 255, 220));
        return i;
    }();
    return immagine;
}

QImage ImmagineInstallazione() { return Paesaggio::Dipingi(QSize(912, 409), Paesaggio::Luce::Tramonto); }
// Layers from back to front: gradient, circles, slanted lines, emblem, texts. Text positions are
// fractions of the height, so the lines keep their distances at any size.
QImage ImmagineAutore(QSize misura) {
    QImage immagine = Tela(misura, Qt::white);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal W = misura.width(), H = misura.height();
    QLinearGradient fondo(0, 0, W, H);
    fondo.setColorAt(0, QColor(0x0E2236));
    fondo.setColorAt(1, QColor(0x1F5A83));
    p.fillRect(immagine.rect(), fondo);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 9; ++i) { // soft circles of light
        // The second argument of Caso differs for radius, opacity, x and y, so that the four do
        // not follow one another.
        const qreal r = H * (0.12 + 0.09 * Paesaggio::Caso(i, 1, 5));
        p.setBrush(QColor(255, 255, 255, 10 + int(14 * Paesaggio::Caso(i, 2, 5))));
        p.drawEllipse(QPointF(W * Paesaggio::Caso(i, 3, 5), H * Paesaggio::Caso(i, 4, 5)), r, r);
    }
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    // Each line starts 18 further right than the last and leans by 30% of the width from bottom to
    // top, so they stay parallel.
    for (int i = 0; i < 14; ++i)
        p.drawLine(QPointF(W * 0.45 + i * 18, H), QPointF(W * 0.75 + i * 18, 0));
    const int lato = int(H * 0.56);
    p.drawImage(QPointF(W * 0.05, H * 0.16), Emblema(lato));
    // Left edge of the text column, just past the emblem: for 800 x 400, lato is 224 and x is 40 +
    // 228.48 = 268.48.
    const qreal x = W * 0.05 + lato * 1.02;
    p.setFont(Font("Arial", int(H * 0.17), true));
    p.setPen(Qt::white);
    p.drawText(QPointF(x, H * 0.42), QStringLiteral("Varnelio"));
    p.setFont(Font("DejaVu Sans", int(H * 0.045), false, true));
    p.setPen(QColor(0xA9D2F5));
    p.drawText(QPointF(x + 3, H * 0.52), QStringLiteral("L'archivio personale in un minuto."));
    p.setPen(QPen(QColor(0xF2C14E), 2));
    p.drawLine(QPointF(x + 3, H * 0.58), QPointF(W * 0.93, H * 0.58));
    p.setFont(Font("DejaVu Sans", int(H * 0.04)));
    p.setPen(QColor(0xDCE8F3));
    p.drawText(QPointF(x + 3, H * 0.66), QStringLiteral("Versione ") + Programma::Versione);
    p.drawText(QPointF(x + 3, H * 0.73), Programma::NomeAutore);
    p.setFont(Font("DejaVu Sans", int(H * 0.034)));
    p.setPen(QColor(0x9FB6CB));
    p.drawText(QRectF(0, H * 0.86, W, H * 0.1), Qt::AlignCenter,
               QStringLiteral("© 2026 ") + Programma::NomeAutore + QStringLiteral(" – Tutti i diritti riservati"));
    return immagine;
}

// One centred line in two fonts: the name in bold, then the site without its scheme.
QImage LineaSitoWeb(QSize misura) {
    QImage immagine = Tela(misura, Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString nome = Programma::NomeAutore + QStringLiteral("  ·  ");
    QString sito = Programma::SitoWeb;
    sito.remove(QStringLiteral("https://"));
    QFont fNome = Font("Tahoma", misura.height() - 8, true);
    QFont fSito = Font("Tahoma", misura.height() - 8);
    // Each part is measured in its own font, bold being wider. Parts of 120 and 100 on a canvas of
    // 300 start at (300 - 220) / 2 = 40.
    const int larghezza = QFontMetrics(fNome).horizontalAdvance(nome) + QFontMetrics(fSito).horizontalAdvance(sito);
    int x = (misura.width() - larghezza) / 2;
    const int base = misura.height() - 6;
    p.setFont(fNome);
    p.setPen(QColor(0x33475B));
    p.drawText(x, base, nome);
    // Moves on by the same width used for centring, so the site starts where the name ends.
    x += QFontMetrics(fNome).horizontalAdvance(nome);
    p.setFont(fSito);
    p.setPen(QColor(0x1D5FA8));
    p.drawText(x, base, sito);
    return immagine;
}

// Paints a button's face with shadow, body, icon on the left and text centred in the rest.
QPixmap PulsanteConTesto(QSize misura, const QString &icona, const QString &testo) {
    QImage tela = Tela(misura, Qt::transparent);
    QPainter p(&tela);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One pixel more is left free on the right and below, for the shadow shifted by (1, 1).
    const QRectF area = QRectF(QPointF(0, 0), misura).adjusted(0.5, 0.5, -1.5, -1.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawRoundedRect(area.translated(1, 1), 6, 6);
    QLinearGradient fondo(0, 0, 0, misura.height());
    fondo.setColorAt(0, QColor(0xFFFFFF));
    fondo.setColorAt(0.5, QColor(0xEEF4FA));
    fondo.setColorAt(1, QColor(0xC9DBEE));
    p.setBrush(fondo);
    p.setPen(QPen(QColor(0x6F92B8), 1));
    p.drawRoundedRect(area, 6, 6);
    const int latoIcona = misura.height() - 12;
    // A height of 40 gives an icon of 28 at (10, 6), with 6 above and below.
    p.drawPixmap(10, (misura.height() - latoIcona) / 2, Icona(icona, QSize(latoIcona, latoIcona)));
    // Starts 8 after the icon and ends 10 before the right edge: on 200 x 40 it runs from 46 to
    // 190.
    const QRectF spazio(18 + latoIcona, 0, misura.width() - 28 - latoIcona, misura.height() - 1);
    // The text is fitted to this width, so a long label does not run under the icon.
    p.setFont(Adatta(Font("Verdana", 14, true), testo, int(spazio.width()), 15));
    p.setPen(QColor(0x1C3D63));
    p.drawText(spazio, Qt::AlignCenter, testo);
    p.end();
    return QPixmap::fromImage(tela);
}

} // namespace Disegni

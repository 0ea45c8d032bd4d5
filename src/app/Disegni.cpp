/*
 * Paints the program's pictures in code: landscapes computed pixel by pixel from repeatable noise,
 * and logos, banners, captions and buttons drawn with QPainter. For a landscape, hash2 feeds
 * rumore, frattale adds up layers of it, and dipingiPaesaggio turns the result into ridges, sky
 * and water under the colours of a Scena. The other pictures share a few helpers: adatta sizes a
 * text to its room, scheda draws the cards of the emblem, and Icona renders an SVG resource.
 * Positions are mostly fractions of the requested size, so a picture can be asked for at different
 * sizes. Nothing uses a random source, and the same arguments give the same noise.
 */
#include "Disegni.h"

#include "Programma.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- deterministic value noise ------------------------------------------------------------

float hash2(int x, int y, unsigned seme) {
    // Unsigned arithmetic wraps without undefined behaviour, and negative coordinates convert to
    // it in a defined way, so cells left of zero work too.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seme * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, as many as a float holds exactly, and divides by 2 to the 24th: the result
    // starts at 0 and stays below 1.
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000);
}

// Eases a fraction between 0 and 1: 0.25 becomes 0.15625 and 0.5 stays 0.5. The slope is zero at
// both ends, so neighbouring noise cells meet without a visible crease.
float liscia(float t) { return t * t * (3 - 2 * t); }

float rumore(float x, float y, unsigned seme) {
    // floor, not a plain cast, which would round towards zero: -0.5 must fall in cell -1 with
    // fraction 0.5. The four corners of the cell are then blended, first along x, then along y.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = liscia(x - float(xi)), fy = liscia(y - float(yi));
    const float a = hash2(xi, yi, seme), b = hash2(xi + 1, yi, seme);
    const float c = hash2(xi, yi + 1, seme), d = hash2(xi + 1, yi + 1, seme);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

float frattale(float x, float y, int ottave, unsigned seme) {
    float somma = 0, ampiezza = 0.5f, totale = 0;
    for (int i = 0; i < ottave; ++i) {
        // Each layer has a seed of its own; otherwise all would repeat one pattern at different
        // scales.
        somma += ampiezza * rumore(x, y, seme + unsigned(i) * 101u);
        totale += ampiezza;
        // Each layer is about twice as fine and half as strong as the one before. A factor
        // slightly off 2 keeps the cell borders of the layers from lining up.
        x *= 2.03f;
        y *= 2.03f;
        ampiezza *= 0.5f;
    }
    // Dividing by the weights used brings the sum back between 0 and 1 for any number of layers:
    // three weigh 0.5 + 0.25 + 0.125 = 0.875. At least one layer is needed.
    return somma / totale;
}

struct Colore {
    // Channels run from 0 to 255 but are not limited during the sums; only inRgb cuts them, so
    // light may push 250 to 305 and still end as 255.
    float r, g, b;
};
Colore operator+(Colore a, Colore b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colore operator*(Colore a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// t = 0 gives a, t = 1 gives b. Callers keep t between 0 and 1, since beyond that the mix would
// overshoot both colours.
Colore mescola(Colore a, Colore b, float t) { return a * (1 - t) + b * t; }
Colore daEsadecimale(unsigned rgb) { return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)}; }
QRgb inRgb(Colore c) {
    auto canale = [](float v) { return int(std::clamp(v, 0.f, 255.f)); };
    return qRgb(canale(c.r), canale(c.g), canale(c.b));
}

// --- landscape ------------------------------------------------------------------------------

struct Scena {
    // Base of the noise seeds: the parts of the picture add offsets of their own to it, so clouds,
    // rock and ripples do not copy each other's shapes.
    unsigned seme;
    Colore cieloAlto, cieloMedio, orizzonte, sole, acqua;
    // From the farthest ridge to the nearest, the order the painting loops rely on.
    Colore monti[4];
    float soleX, soleY; // fractions of the picture
    float nuvole;       // amount of cloud, 0..1
};

// The values are matched to the fields of Scena by position, so a field added or moved there must
// be added or moved here and in Tramonto.
const Scena Giorno = {
    7u,
    daEsadecimale(0x1F4F91),
    daEsadecimale(0x6FA5DA),
    daEsadecimale(0xF3E2C0),
    daEsadecimale(0xFFF4D6),
    daEsadecimale(0x1D4565),
    {daEsadecimale(0x6F8199), daEsadecimale(0x4A6679), daEsadecimale(0x3A5D48), daEsadecimale(0x1C3324)},
    0.77f,
    0.11f,
    0.6f};

const Scena Tramonto = {
    23u,
    daEsadecimale(0x2A2D63),
    daEsadecimale(0xC0648A),
    daEsadecimale(0xFFC07A),
    daEsadecimale(0xFFE9B0),
    daEsadecimale(0x2B2747),
    {daEsadecimale(0x8E6C86), daEsadecimale(0x6A4C6E), daEsadecimale(0x42304F), daEsadecimale(0x1E1727)},
    0.28f,
    0.15f,
    0.45f};

// First computes the height of four ridges for each column, then colours each pixel: above the
// water line from the ridges and the sky, below it from a rippled mirror of the same scene.
QImage dipingiPaesaggio(QSize misura, const Scena &s) {
    const int W = misura.width(), H = misura.height();
    // The water line. At 409 pixels of height it is 278.12, so rows 0 to 278 are land and sky and
    // rows 279 to 408 are water.
    const float acquaY = 0.68f * float(H);
    // Ridges per column, far to near: sharp peaks far away, rounded hills, then a treeline.
    const float base[4] = {0.40f, 0.50f, 0.58f, 0.645f};
    const float ampiezza[4] = {0.22f, 0.13f, 0.08f, 0.04f};
    // Nearer ridges vary faster along x: one noise cell spans about 238 pixels on the farthest and
    // 62 on the nearest.
    const float frequenza[4] = {0.0042f, 0.0060f, 0.0090f, 0.0160f};
    std::vector<float> cresta[4];
    for (int l = 0; l < 4; ++l) {
        cresta[l].resize(std::size_t(W));
        for (int x = 0; x < W; ++x) {
            // The second coordinate is fixed for a ridge, so this reads a single line through the
            // noise: a profile rather than a surface.
            float n = frattale(float(x) * frequenza[l], float(l) * 17.3f, 6, s.seme + unsigned(l));
            if (l <= 1) // ridged: peaks instead of bumps
                n = 1.f - std::abs(2.f * n - 1.f);
            // The cube flattens low values and leaves a few narrow peaks: noise of 0.5 adds 0.04,
            // noise of 0.9 adds 0.26.
            if (l == 3) // a treeline: little spikes of conifers
                n += 0.35f * std::pow(rumore(float(x) * 0.16f, 3.f, s.seme + 9u), 3.f);
            // y grows downwards, so a higher n lifts the crest. On the farthest ridge n = 1 gives
            // 0.40 - 0.22 * 0.7 * 1.8 = 0.12 of the height, and n = 0 gives 0.52. Even the nearest
            // ridge at n = 0 reaches only 0.667, above the water at 0.68, so no sky shows between
            // land and water.
            cresta[l][std::size_t(x)] = (base[l] - ampiezza[l] * (n - 0.3f) * 1.8f) * float(H);
        }
    }
    const float nevi = 0.24f * float(H);

    auto cielo = [&](float x, float y) {
        // 0 at the top of the picture, 1 at the water line. The sky takes its middle colour at
        // 0.55 and the horizon colour at 1.
        const float t = y / acquaY;
        Colore c = t < 0.55f ? mescola(s.cieloAlto, s.cieloMedio, t / 0.55f)
                             : mescola(s.cieloMedio, s.orizzonte, std::pow((t - 0.55f) / 0.45f, 0.8f));
        const float dx = (x - s.soleX * float(W)) / float(W), dy = (y - s.soleY * float(H)) / float(H);
        const float d = std::sqrt(dx * dx * 1.6f + dy * dy);
        // The glow is strongest at the sun, a 0.9 share of its colour, and falls off smoothly: at
        // distance 0.1 the share is 0.49.
        c = mescola(c, s.sole, std::clamp(0.9f * std::exp(-d * 6.f), 0.f, 1.f));
        // Both distances are divided by the height here, unlike for the glow, so the disc is round
        // in a wide picture. At 409 pixels its radius is about 18, with a soft rim in the outer 4
        // or 5.
        const float disco = std::hypot(x - s.soleX * float(W), y - s.soleY * float(H)) / float(H);
        if (disco < 0.045f)
            c = mescola(c, daEsadecimale(0xFFFFF4), std::clamp((0.045f - disco) * 90.f, 0.f, 1.f));
        // Clouds, stretched sideways, thinning out towards the horizon.
        const float n = frattale(x * 0.0045f, y * 0.018f, 6, s.seme + 40u);
        // nuvole lowers the threshold that the noise must pass: 0.6 sets it at 0.64, 0.45 at 0.73.
        // Noise of 0.8 then covers 0.48 or 0.21 at the top of the sky, and a fifth of that at the
        // horizon.
        const float copertura = std::clamp((n - (1.f - s.nuvole * 0.6f)) * 3.f, 0.f, 1.f) * (1.f - t * 0.8f);
        const float ombra = frattale(x * 0.012f, y * 0.04f, 3, s.seme + 50u);
        const Colore nuvola =
            mescola(daEsadecimale(0xFFFFFF), mescola(s.cieloMedio, s.orizzonte, 0.5f), 0.15f + 0.45f * ombra);
        return mescola(c, nuvola, copertura * 0.9f);
    };

    auto scena = [&](float x, float y) -> Colore {
        // The water asks for points moved sideways by the ripples, which can fall just outside the
        // picture; without the limit the crest would be read out of bounds.
        const int xi = std::clamp(int(x), 0, W - 1);
        // From the nearest ridge to the farthest: the first whose crest lies above the point hides
        // those behind it. The sky is left when none does.
        for (int l = 3; l >= 0; --l) {
            const float top = cresta[l][std::size_t(xi)];
            if (y < top)
                continue;
            const float f = 0.007f * float(l + 1);
            // Light from the sun's side on a rough surface.
            const float h0 = frattale((x - 2.f) * f, y * f * 1.2f, 5, s.seme + 70u + unsigned(l));
            const float h1 = frattale((x + 2.f) * f, y * f * 1.2f, 5, s.seme + 70u + unsigned(l));
            // The light is the slope between two samples 4 pixels apart; its sign is turned by the
            // side the sun is on, so a sun in the right half brightens the slopes that the other
            // one darkens.
            const float verso = s.soleX < 0.5f ? -1.f : 1.f;
            const float luce = std::clamp(0.97f + verso * (h1 - h0) * 5.f + 0.12f * (h0 - 0.5f), 0.72f, 1.22f);
            // 0 at the crest, 1 near the water. The added 1 keeps the divisor above zero.
            const float profondita = std::clamp((y - top) / (acquaY - top + 1.f), 0.f, 1.f);
            Colore c = s.monti[l] * (luce * (1.f - 0.22f * profondita));
            if (l == 0) {
                // Snow on the peaks, running down the gullies in streaks.
                const float striscia = frattale(x * 0.045f, y * 0.011f, 4, s.seme + 80u);
                // 0 at the snow line, 1 at 0.06 of the height above it, negative below. The
                // streaks add up to 1.25 either way: at half a step below the line, quota is -0.5
                // and snow shows only where striscia exceeds 0.7.
                const float quota = (nevi - y) / (0.06f * float(H));
                const float neve = std::clamp(quota + (striscia - 0.5f) * 2.5f, 0.f, 1.f);
                c = mescola(c, daEsadecimale(0xEEF3F9) * luce, 0.9f * neve);
            }
            // Distance is suggested by mixing in the horizon colour: 0.30 on the farthest ridge,
            // then 0.21, 0.12 and 0.03 on the nearest, less towards the foot of each.
            const float foschia = 0.30f - 0.09f * float(l);
            return mescola(c, s.orizzonte, std::max(0.f, foschia * (1.f - profondita * 0.6f)));
        }
        return cielo(x, y);
    };

    QImage immagine(misura, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        // Format_RGB32 stores one QRgb per pixel, so a row can be written directly, with no call
        // per pixel.
        auto *riga = reinterpret_cast<QRgb *>(immagine.scanLine(y));
        for (int x = 0; x < W; ++x) {
            Colore c;
            const float fx = float(x), fy = float(y);
            if (fy < acquaY) {
                c = scena(fx, fy);
            } else {
                const float d = fy - acquaY;
                // The sideways shift grows towards the viewer: at most about 0.5 pixels at the
                // shore and about 2.1 at the bottom of a picture 409 high.
                const float increspatura = 2.5f
                                           * std::sin(fy * 0.8f + 6.f * rumore(fx * 0.02f, fy * 0.25f, s.seme + 90u))
                                           * (0.2f + 2.f * d / float(H));
                // Mirrors the point above the water line, squeezed by 1.1: 100 pixels below it
                // shows what lies 111 above. The extra pixel keeps the first row clear of the line
                // itself.
                const Colore riflesso = scena(fx + increspatura, acquaY - d * 1.1f - 1.f);
                const float scuro = std::clamp(d / (float(H) - acquaY), 0.f, 1.f);
                // The share of the water colour rises from 0.2 at the shore to 0.7 at the bottom
                // edge, where the reflection fades.
                c = mescola(riflesso * 0.8f, s.acqua, 0.2f + 0.5f * scuro);
                // The sun's glitter on the water.
                const float scia = std::exp(-std::pow((fx - s.soleX * float(W)) / (10.f + d * 0.5f), 2.f));
                // The fifth power leaves only scattered sparks: 0.9 becomes 0.59 but 0.5 only
                // 0.03. They show inside the bell-shaped track under the sun, which widens with
                // the distance from the shore.
                const float scintilla = std::pow(rumore(fx * 0.18f, fy * 0.9f, s.seme + 95u), 5.f);
                c = mescola(c, s.sole, std::clamp(scia * scintilla * 2.5f, 0.f, 0.85f));
            }
            // At most 3 levels up or down, the same on the three channels, so the brightness
            // varies but not the hue.
            const float grana = (hash2(x, y, s.seme + 200u) - 0.5f) * 6.f; // film grain
            riga[x] = inRgb(c + Colore{grana, grana, grana});
        }
    }
    return immagine;
}

// --- small helpers ---------------------------------------------------------------------------

void scriviConAlone(QPainter &p, const QPointF &punto, const QString &testo, const QColor &colore,
                    const QColor &alone) {
    QPainterPath percorso;
    percorso.addText(punto, p.font(), testo);
    p.setRenderHint(QPainter::Antialiasing);
    // The halo goes first: half of the 4 pixel stroke falls inside the letters and is covered by
    // the fill, leaving 2 pixels around them. punto is the left end of the baseline, and the font
    // is the one already set on the painter.
    p.strokePath(percorso, QPen(alone, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.fillPath(percorso, colore);
}

QFont font(const char *famiglia, int pixel, bool grassetto = false, bool corsivo = false) {
    QFont f(QString::fromLatin1(famiglia));
    // Sizes are in pixels, not points, so the text keeps its proportion to the picture whatever
    // the resolution of the screen.
    f.setPixelSize(pixel);
    f.setBold(grassetto);
    f.setItalic(corsivo);
    return f;
}

// The largest pixel size (up to massimo) at which the text fits the width.
QFont adatta(QFont f, const QString &testo, int larghezza, int massimo) {
    // Tries sizes downwards and stops at the first that fits. The smallest tried is 7, which is
    // returned even if the text is still too wide; with massimo at 6 or less the font keeps the
    // size it came with.
    for (int px = massimo; px > 6; --px) {
        f.setPixelSize(px);
        if (QFontMetrics(f).horizontalAdvance(testo) <= larghezza)
            break;
    }
    return f;
}

void scheda(QPainter &p, const QRectF &r, qreal angolo, const QColor &colore, bool fronte) {
    p.save();
    // The origin moves to the centre of the card, so it turns about its middle and the shapes
    // below use coordinates relative to it.
    p.translate(r.center());
    p.rotate(angolo);
    const QRectF c(-r.width() / 2, -r.height() / 2, r.width(), r.height());
    const qreal raggio = r.width() * 0.07;
    QPainterPath forma;
    forma.addRoundedRect(c, raggio, raggio);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40)); // shadow
    p.drawPath(forma.translated(r.width() * 0.025, r.width() * 0.035));
    QLinearGradient corpo(c.topLeft(), c.bottomLeft());
    corpo.setColorAt(0, colore.lighter(110));
    corpo.setColorAt(1, colore.darker(108));
    p.fillPath(forma, corpo);
    if (fronte) {
        p.save();
        // The clip gives the square header the card's rounded corners. It is lifted by the inner
        // restore before the letter and the lines are drawn.
        p.setClipPath(forma);
        const QRectF testata(c.left(), c.top(), c.width(), c.height() * 0.32);
        QLinearGradient blu(testata.topLeft(), testata.bottomLeft());
        blu.setColorAt(0, QColor(0x3F86D4));
        blu.setColorAt(1, QColor(0x1D4E8A));
        p.fillRect(testata, blu);
        p.restore();
        QFont v = font("Arial", std::max(6, int(testata.height() * 0.78)), true);
        QPainterPath lettera;
        lettera.addText(0, 0, v, QStringLiteral("V"));
        // The letter is placed by the bounds of its outline, not by the font's metrics, so it is
        // centred in the header by its visible shape.
        const QRectF l = lettera.boundingRect();
        p.fillPath(
            lettera.translated(testata.left() + c.width() * 0.08 - l.left(), testata.center().y() - l.center().y()),
            Qt::white);
        p.setPen(QPen(QColor(0xB3C1D1), std::max(1.0, c.height() * 0.05), Qt::SolidLine, Qt::RoundCap));
        for (int i = 0; i < 3; ++i) {
            // Three lines at 0.50, 0.65 and 0.80 of the card's height; the last stops earlier,
            // like the end of a paragraph.
            const qreal y = c.top() + c.height() * (0.5 + 0.15 * i);
            p.drawLine(QPointF(c.left() + c.width() * 0.1, y),
                       QPointF(c.right() - c.width() * (i == 2 ? 0.42 : 0.1), y));
        }
    }
    p.setBrush(Qt::NoBrush);
    // The outline comes last, over the edges of the header and the gradient.
    p.setPen(QPen(colore.darker(fronte ? 135 : 150), std::max(0.8, r.width() * 0.012)));
    p.drawPath(forma);
    p.restore();
}

} // namespace

namespace Disegni {

QPixmap Icona(const QString &nome, QSize misura) {
    QPixmap pixmap(misura);
    pixmap.fill(Qt::transparent);
    QSvgRenderer svg(QStringLiteral(":/icone/%1.svg").arg(nome));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // The drawing keeps its proportions and is centred: a square icon asked for at 100 x 60 is
    // drawn 60 x 60 with 20 transparent pixels on each side.
    const QSize interna = svg.defaultSize().scaled(misura, Qt::KeepAspectRatio);
    svg.render(&p, QRectF(QPointF((misura.width() - interna.width()) / 2.0, (misura.height() - interna.height()) / 2.0),
                          interna));
    return pixmap;
}

void DisegnaEmblema(QPainter &p, qreal l) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QRectF carta(l * 0.14, l * 0.31, l * 0.70, l * 0.52);
    // From back to front: each card covers part of the one before, and only the last shows its
    // face.
    scheda(p, carta.translated(-l * 0.04, -l * 0.1), -15, QColor(0xF2C14E), false);
    scheda(p, carta.translated(l * 0.0, -l * 0.04), -6, QColor(0x8FCBEF), false);
    scheda(p, carta.translated(l * 0.04, l * 0.06), 3, QColor(0xFDFDFD), true);
}

QImage Emblema(int lato) {
    QImage immagine(lato, lato, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    DisegnaEmblema(p, lato);
    return immagine;
}

QImage LogoProdotto(QSize misura, bool conPannello) {
    QImage immagine(misura, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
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
        // The half pixel inset puts the 1 pixel border on pixel centres, so it stays sharp and is
        // not cut at the edge.
        p.drawRoundedRect(area.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        area.adjust(misura.height() * 0.06, misura.height() * 0.06, -misura.height() * 0.06, -misura.height() * 0.06);
    }
    // Less than three times as wide as high puts the text under the emblem: 300 x 200 does, 600 x
    // 100 sets it beside.
    const bool alto = misura.width() < misura.height() * 3;
    const int lato = int(alto ? area.height() * 0.78 : area.height() * 1.08);
    const QImage emblema = Emblema(lato);
    const QString nome = QStringLiteral("Varnelio");
    const QString motto = QStringLiteral("L'archivio personale in un minuto");
    // Text beside the emblem (a banner) or under it, the whole group centred.
    const qreal larghezzaTesto = alto ? area.width() : area.width() - lato;
    const qreal altezzaTesto = alto ? area.height() - lato * 0.72 : area.height();
    // The name is sized first because the motto depends on it: at most 34 percent of its size, so
    // 40 gives 13, though the limit never drops below 9.
    const QFont fNome = adatta(font("Arial", 10, true), nome, int(larghezzaTesto * 0.9), int(altezzaTesto * 0.62));
    const QFont fMotto = adatta(font("DejaVu Sans", 10, false, true), motto, int(larghezzaTesto * 0.9),
                                std::max(9, int(fNome.pixelSize() * 0.34)));
    const QFontMetricsF mNome(fNome), mMotto(fMotto);
    const qreal testoLargo = std::max(mNome.horizontalAdvance(nome), mMotto.horizontalAdvance(motto));
    QRectF testo;
    if (alto) {
        p.drawImage(QPointF(area.center().x() - lato / 2.0, area.top() - lato * 0.08), emblema);
        testo = QRectF(area.left(), area.top() + lato * 0.72, area.width(), altezzaTesto);
    } else {
        // Emblem, gap and the wider of the two texts are centred as one group; the gap is 2
        // percent of the emblem's side.
        const qreal x0 = area.center().x() - (lato * 1.02 + testoLargo) / 2;
        p.drawImage(QPointF(x0, area.center().y() - lato / 2.0), emblema);
        testo = QRectF(x0 + lato * 1.02, area.top(), testoLargo, area.height());
    }
    // The name counts only for its ascent, the motto for its full height and a little space; the
    // block is then centred on this sum.
    const qreal altezza = mNome.ascent() + mMotto.height() * 1.1;
    const qreal y0 = testo.center().y() - altezza / 2;
    QLinearGradient inchiostro(0, y0, 0, y0 + mNome.ascent());
    inchiostro.setColorAt(0, QColor(0x2F6FB3));
    inchiostro.setColorAt(1, QColor(0x173D6B));
    QPainterPath percorso;
    const qreal xNome = alto ? testo.center().x() - mNome.horizontalAdvance(nome) / 2 : testo.left();
    percorso.addText(QPointF(xNome, y0 + mNome.ascent()), fNome, nome);
    p.fillPath(percorso, inchiostro);
    p.setFont(fMotto);
    p.setPen(QColor(0x4E6378));
    p.drawText(QRectF(testo.left(), y0 + mNome.ascent() + mMotto.height() * 0.15, testo.width(), mMotto.height()),
               (alto ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop, motto);
    return immagine;
}

QImage ImmaginePredefinita() {
    // Painting runs pixel by pixel, so it is done once, at the first call; later calls return the
    // same picture, whose pixels QImage shares until someone changes them.
    static const QImage immagine = [] {
        QImage i = dipingiPaesaggio(QSize(912, 409), Giorno);
        QPainter p(&i);
        p.setFont(font("Arial", 20, true));
        scriviConAlone(p, QPointF(18, 34), QStringLiteral("Immagine sostituibile dalle Impostazioni"), QColor(0xD0101E),
                       QColor(255, 255, 255, 220));
        return i;
    }();
    return immagine;
}

QImage ImmagineInstallazione() { return dipingiPaesaggio(QSize(912, 409), Tramonto); }

QImage ImmagineAutore(QSize misura) {
    QImage immagine(misura, QImage::Format_RGB32);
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
        // The second argument of hash2 picks the property, here radius, then opacity and the two
        // coordinates, so they vary independently. The circles are the same at each call, with
        // radii from 0.12 to 0.21 of the height.
        const qreal r = H * (0.12 + 0.09 * hash2(i, 1, 5));
        p.setBrush(QColor(255, 255, 255, 10 + int(14 * hash2(i, 2, 5))));
        p.drawEllipse(QPointF(W * hash2(i, 3, 5), H * hash2(i, 4, 5)), r, r);
    }
    p.setPen(QPen(QColor(255, 255, 255, 28), 1));
    for (int i = 0; i < 14; ++i)
        p.drawLine(QPointF(W * 0.45 + i * 18, H), QPointF(W * 0.75 + i * 18, 0));
    const int lato = int(H * 0.56);
    p.drawImage(QPointF(W * 0.05, H * 0.16), Emblema(lato));
    const qreal x = W * 0.05 + lato * 1.02;
    p.setFont(font("Arial", int(H * 0.17), true));
    p.setPen(Qt::white);
    p.drawText(QPointF(x, H * 0.42), QStringLiteral("Varnelio"));
    p.setFont(font("DejaVu Sans", int(H * 0.045), false, true));
    p.setPen(QColor(0xA9D2F5));
    p.drawText(QPointF(x + 3, H * 0.52), QStringLiteral("L'archivio personale in un minuto."));
    p.setPen(QPen(QColor(0xF2C14E), 2));
    p.drawLine(QPointF(x + 3, H * 0.58), QPointF(W * 0.93, H * 0.58));
    p.setFont(font("DejaVu Sans", int(H * 0.04)));
    p.setPen(QColor(0xDCE8F3));
    p.drawText(QPointF(x + 3, H * 0.66), QStringLiteral("Versione ") + Programma::Versione);
    p.drawText(QPointF(x + 3, H * 0.73), Programma::NomeAutore);
    p.setFont(font("DejaVu Sans", int(H * 0.034)));
    p.setPen(QColor(0x9FB6CB));
    p.drawText(QRectF(0, H * 0.86, W, H * 0.1), Qt::AlignCenter,
               QStringLiteral("© 2026 ") + Programma::NomeAutore + QStringLiteral(" – Tutti i diritti riservati"));
    return immagine;
}

QImage LineaSitoWeb(QSize misura) {
    QImage immagine(misura, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QString nome = Programma::NomeAutore + QStringLiteral("  ·  ");
    QString sito = Programma::SitoWeb;
    sito.remove(QStringLiteral("https://"));
    // setPixelSize takes only sizes above zero, so misura must be more than 8 pixels high.
    QFont fNome = font("Tahoma", misura.height() - 8, true);
    QFont fSito = font("Tahoma", misura.height() - 8);
    // Name and address have different weights, so each is measured with its own font. The sum
    // centres the pair, and the address starts where the name's width ends.
    const int larghezza = QFontMetrics(fNome).horizontalAdvance(nome) + QFontMetrics(fSito).horizontalAdvance(sito);
    int x = (misura.width() - larghezza) / 2;
    const int base = misura.height() - 6;
    p.setFont(fNome);
    p.setPen(QColor(0x33475B));
    p.drawText(x, base, nome);
    x += QFontMetrics(fNome).horizontalAdvance(nome);
    p.setFont(fSito);
    p.setPen(QColor(0x1D5FA8));
    p.drawText(x, base, sito);
    return immagine;
}

QImage Intestazione(QSize misura, const QString &titolo) {
    QImage immagine(misura, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    // The title may take up to 96 percent of the width and 62 percent of the height, whichever
    // limit is met first.
    const QFont f = adatta(font("Arial", 10, true), titolo, int(misura.width() * 0.96), int(misura.height() * 0.62));
    const QFontMetricsF m(f);
    const qreal base = misura.height() * 0.5 + m.ascent() * 0.42;
    // The gradient runs from the top of the letters to the baseline, so its full range falls on
    // the text and not on the empty margins.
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
    // The ends are the middle's orange with zero opacity (240, 138, 12 is 0xF08A0C), so the bar
    // fades out without changing hue.
    accento.setColorAt(0, QColor(240, 138, 12, 0));
    accento.setColorAt(0.5, QColor(0xF08A0C));
    accento.setColorAt(1, QColor(240, 138, 12, 0));
    p.fillRect(QRectF(x - larghezza * 0.1, base + misura.height() * 0.1, larghezza * 1.2, 3), accento);
    return immagine;
}

QImage Spiegazione(QSize misura, const QString &icona, const QStringList &frasi) {
    QImage immagine(misura, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::transparent);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const int lato = misura.height();
    p.drawPixmap(0, 0, Icona(icona, QSize(lato, lato)));
    // Each sentence gets an equal band of the height, so frasi must hold at least one.
    const qreal altezza = qreal(misura.height()) / frasi.size();
    const QRectF spazio(lato + 8, 0, misura.width() - lato - 8, misura.height());
    QFont f = font("DejaVu Sans", 12);
    // At 40 pixels of height, two sentences allow min(13, 16) = 13 and three allow 10.
    const int massimo = std::min(13, int(altezza * 0.8));
    // Each sentence is fitted alone and the smallest size is kept, so they share one font in which
    // the longest fits. The start at 12 is also the upper limit of the result.
    for (const QString &frase : frasi)
        f = std::min(f, adatta(f, frase, int(spazio.width()), massimo),
                     [](const QFont &a, const QFont &b) { return a.pixelSize() < b.pixelSize(); });
    p.setFont(f);
    p.setPen(QColor(0x1C3D63));
    for (int i = 0; i < frasi.size(); ++i)
        p.drawText(QRectF(spazio.left(), i * altezza, spazio.width(), altezza), Qt::AlignLeft | Qt::AlignVCenter,
                   frasi[i]);
    return immagine;
}

QImage CartellaReport() {
    QImage immagine(82, 68, QImage::Format_RGB32);
    // This format has no transparency, so the ground must be filled before the icon's clear parts
    // are drawn over it.
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.drawPixmap(0, 0, Icona(QStringLiteral("cartella"), immagine.size()));
    return immagine;
}

namespace {

// A reader holding an open book, drawn from simple shapes to match the icons.
void lettore(QPainter &p, const QRectF &r) {
    // Widths and heights are both counted in tenths of the width, so r is meant to be square, as
    // the caller passes it. Body, head, hair and book are painted in this order, each over the
    // last.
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
    p.drawEllipse(QPointF(r.center().x(), r.top() + 2.6 * u), 1.9 * u, 2.1 * u);
    p.setBrush(QColor(0x5A3A22));
    p.setPen(Qt::NoPen);
    // Qt measures these angles in sixteenths of a degree, anticlockwise from the right: from 0 for
    // 180 * 16 is the upper half, the hair.
    p.drawChord(QRectF(r.center().x() - 2.1 * u, r.top() + 0.3 * u, 4.2 * u, 3.6 * u), 0, 180 * 16);
    // The open book, held in front.
    const QRectF libro(r.left() + 1.8 * u, r.top() + 6.6 * u, 6.4 * u, 2.6 * u);
    p.setPen(QPen(QColor(0x99201A), u * 0.2));
    p.setBrush(QColor(0xD9362B));
    p.drawRoundedRect(libro.adjusted(-0.3 * u, 0.3 * u, 0.3 * u, 0.4 * u), u * 0.3, u * 0.3);
    p.setBrush(Qt::white);
    p.setPen(QPen(QColor(0x6E8AA8), u * 0.15));
    p.drawRect(QRectF(libro.left(), libro.top(), libro.width() / 2, libro.height()));
    p.drawRect(QRectF(libro.center().x(), libro.top(), libro.width() / 2, libro.height()));
    p.setPen(QPen(QColor(0x9DB3CA), u * 0.15));
    for (int i = 1; i <= 3; ++i) {
        // Dividing by 4.5 puts the lines at 0.22, 0.44 and 0.67 of the page, clear of its top and
        // bottom edges.
        const qreal y = libro.top() + libro.height() * i / 4.5;
        p.drawLine(QPointF(libro.left() + 0.4 * u, y), QPointF(libro.center().x() - 0.4 * u, y));
        p.drawLine(QPointF(libro.center().x() + 0.4 * u, y), QPointF(libro.right() - 0.4 * u, y));
    }
}

} // namespace

QImage SpiegazioneStampa(QSize misura, bool anteprima) {
    QImage immagine(misura, QImage::Format_ARGB32_Premultiplied);
    immagine.fill(Qt::white);
    QPainter p(&immagine);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal W = misura.width(), H = misura.height();
    QLinearGradient testata(0, 0, 0, H * 0.17);
    testata.setColorAt(0, QColor(0x3F86D4));
    testata.setColorAt(1, QColor(0x1D4E8A));
    p.setPen(Qt::NoPen);
    p.setBrush(testata);
    p.drawRoundedRect(QRectF(0, 0, W, H * 0.17), 5, 5);
    p.setFont(font("Arial", int(H * 0.095), true));
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 0, W, H * 0.17), Qt::AlignCenter,
               anteprima ? QStringLiteral("ANTEPRIMA DI STAMPA") : QStringLiteral("STAMPA SCHEDA"));
    p.setFont(font("DejaVu Sans", int(H * 0.058)));
    p.setPen(QColor(0x1C2B3A));
    p.drawText(QRectF(W * 0.04, H * 0.19, W * 0.92, H * 0.2), Qt::AlignCenter | Qt::TextWordWrap,
               anteprima ? QStringLiteral("Anteprima dei dati che appariranno nella stampa della scheda corrente.")
                         : QStringLiteral("Stampa su carta della scheda corrente con i dati inseriti dall'utente."));
    lettore(p, QRectF(W * 0.16, H * 0.40, H * 0.40, H * 0.40));
    const qreal lato = H * 0.36;
    const QRectF stampante(W * 0.56, H * 0.42, lato, lato);
    p.drawPixmap(stampante.toRect(), Icona(QStringLiteral("stampa"), stampante.size().toSize()));
    if (anteprima) {
        // A magnifier over the printer: the document seen before it is printed.
        const qreal r = lato * 0.26;
        const QPointF centro(stampante.right() - r * 0.6, stampante.center().y() + r * 0.1);
        p.setPen(QPen(QColor(0x3B2A1A), r * 0.5, Qt::SolidLine, Qt::RoundCap));
        // The handle starts at the rim (0.7 of the radius on both axes is 0.99 along the diagonal)
        // and is drawn before the lens, whose ring covers the joint.
        p.drawLine(centro + QPointF(r * 0.7, r * 0.7), centro + QPointF(r * 1.6, r * 1.6));
        p.setPen(QPen(QColor(0x1A4F91), r * 0.3));
        // Partly transparent, so the printer stays visible through the glass.
        p.setBrush(QColor(191, 227, 255, 170));
        p.drawEllipse(centro, r, r);
    }
    p.setFont(font("DejaVu Sans", int(H * 0.055), true));
    p.setPen(QColor(0x1D4E8A));
    p.drawText(QRectF(W * 0.03, H * 0.82, W * 0.94, H * 0.18), Qt::AlignCenter | Qt::TextWordWrap,
               anteprima ? QStringLiteral("Premere Mostra anteprima per vedere il documento sullo schermo prima "
                                          "di stamparlo su carta.")
                         : QStringLiteral("Premere Stampa per stampare o Annulla per annullare."));
    return immagine;
}

QPixmap PulsanteConTesto(QSize misura, const QString &icona, const QString &testo) {
    QPixmap pixmap(misura);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // One more pixel is left free at the right and the bottom than at the top and the left, for
    // the shadow shifted by 1.
    const QRectF area = QRectF(pixmap.rect()).adjusted(0.5, 0.5, -1.5, -1.5);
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
    p.drawPixmap(10, (misura.height() - latoIcona) / 2, Icona(icona, QSize(latoIcona, latoIcona)));
    // The text starts 8 pixels after the icon and ends 10 before the right edge: at 200 x 40 the
    // icon is 28 wide and the text runs from 46 to 190.
    const QRectF spazio(18 + latoIcona, 0, misura.width() - 28 - latoIcona, misura.height() - 1);
    p.setFont(adatta(font("Verdana", 14, true), testo, int(spazio.width()), 15));
    p.setPen(QColor(0x1C3D63));
    p.drawText(spazio, Qt::AlignCenter, testo);
    return pixmap;
}

} // namespace Disegni

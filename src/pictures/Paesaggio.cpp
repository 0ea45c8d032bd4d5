/*
 * Computes a landscape pixel by pixel from hashed noise, with no random state, so equal sizes and
 * scenes repeat the same picture. Dipingi chooses one of two constant scenes; dipingiPaesaggio
 * first stores the crest height of four ridges for each column, then colours the pixels. Above the
 * waterline a pixel shows the nearest ridge covering it, or else the sky. Below it, the same
 * function is sampled at a mirrored, rippled point and tinted with water.
 */
#include "Paesaggio.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// --- deterministic value noise ------------------------------------------------------------

float hash2(int x, int y, unsigned seme) {
    // Unsigned arithmetic wraps around by definition, so large products and negative coordinates
    // are well defined here.
    unsigned h = unsigned(x) * 374761393u + unsigned(y) * 668265263u + seme * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Keeps 24 bits, which a float holds exactly, so the result stays strictly below 1.
    return float((h ^ (h >> 16)) & 0xFFFFFF) / float(0x1000000);
}

// Maps 0 to 0 and 1 to 1 with a flat slope at both ends, which hides the cell borders in rumore;
// 0.25 becomes 0.156.
float liscia(float t) { return t * t * (3 - 2 * t); }

float rumore(float x, float y, unsigned seme) {
    // floor, not a plain cast, keeps the fraction within 0..1 for negative coordinates, which the
    // light samples near the left edge produce.
    const int xi = int(std::floor(x)), yi = int(std::floor(y));
    const float fx = liscia(x - float(xi)), fy = liscia(y - float(yi));
    const float a = hash2(xi, yi, seme), b = hash2(xi + 1, yi, seme);
    const float c = hash2(xi, yi + 1, seme), d = hash2(xi + 1, yi + 1, seme);
    return (a + (b - a) * fx) * (1 - fy) + (c + (d - c) * fx) * fy;
}

// Sums octaves of half the strength and about twice the detail, each with its own seed. Dividing
// by the total weight, 0.875 for three octaves, brings the sum back to 0..1; ottave must be at
// least 1.
float frattale(float x, float y, int ottave, unsigned seme) {
    float somma = 0, ampiezza = 0.5f, totale = 0;
    for (int i = 0; i < ottave; ++i) {
        somma += ampiezza * rumore(x, y, seme + unsigned(i) * 101u);
        totale += ampiezza;
        x *= 2.03f;
        y *= 2.03f;
        ampiezza *= 0.5f;
    }
    return somma / totale;
}

// Channels run from 0 to 255 but may leave that range during the calculations; inRgb clamps them
// at the end.
struct Colore {
    float r, g, b;
};
Colore operator+(Colore a, Colore b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
Colore operator*(Colore a, float k) { return {a.r * k, a.g * k, a.b * k}; }
Colore mescola(Colore a, Colore b, float t) { return a * (1 - t) + b * t; }
Colore daEsadecimale(unsigned rgb) { return {float((rgb >> 16) & 255), float((rgb >> 8) & 255), float(rgb & 255)}; }
QRgb inRgb(Colore c) {
    auto canale = [](float v) { return int(std::clamp(v, 0.f, 255.f)); };
    return qRgb(canale(c.r), canale(c.g), canale(c.b));
}

// --- landscape ------------------------------------------------------------------------------

struct Scena {
    // Base seed: each layer adds its own offset, so that clouds, snow and waves do not share a
    // pattern.
    unsigned seme;
    Colore cieloAlto, cieloMedio, orizzonte, sole, acqua;
    // From the farthest ridge to the nearest, in the same order as the crests.
    Colore monti[4];
    float soleX, soleY; // fractions of the picture
    float nuvole;       // amount of cloud, 0..1
};

// The values are matched to the fields of Scena by position, so a change of field order must be
// repeated in both scenes.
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

QImage dipingiPaesaggio(QSize misura, const Scena &s) {
    const int W = misura.width(), H = misura.height();
    const float acquaY = 0.68f * float(H);
    // Ridges per column, far to near: sharp peaks far away, rounded hills, then a treeline.
    const float base[4] = {0.40f, 0.50f, 0.58f, 0.645f};
    const float ampiezza[4] = {0.22f, 0.13f, 0.08f, 0.04f};
    const float frequenza[4] = {0.0042f, 0.0060f, 0.0090f, 0.0160f};
    std::vector<float> cresta[4];
    for (int l = 0; l < 4; ++l) {
        cresta[l].resize(std::size_t(W));
        for (int x = 0; x < W; ++x) {
            float n = frattale(float(x) * frequenza[l], float(l) * 17.3f, 6, s.seme + unsigned(l));
            // Folds the noise around its middle: 0.5 becomes 1, while 0.3 and 0.7 both become 0.6,
            // which makes a sharp crest.
            if (l <= 1) // ridged: peaks instead of bumps
                n = 1.f - std::abs(2.f * n - 1.f);
            if (l == 3) // a treeline: little spikes of conifers
                n += 0.35f * std::pow(rumore(float(x) * 0.16f, 3.f, s.seme + 9u), 3.f);
            // y grows downwards, so more noise means a higher crest. For the farthest ridge with H
            // = 400, n = 0.3 gives 160 and n = 0.8 gives about 81.
            cresta[l][std::size_t(x)] = (base[l] - ampiezza[l] * (n - 0.3f) * 1.8f) * float(H);
        }
    }
    const float nevi = 0.24f * float(H);

    auto cielo = [&](float x, float y) {
        const float t = y / acquaY;
        Colore c = t < 0.55f ? mescola(s.cieloAlto, s.cieloMedio, t / 0.55f)
                             : mescola(s.cieloMedio, s.orizzonte, std::pow((t - 0.55f) / 0.45f, 0.8f));
        const float dx = (x - s.soleX * float(W)) / float(W), dy = (y - s.soleY * float(H)) / float(H);
        const float d = std::sqrt(dx * dx * 1.6f + dy * dy);
        c = mescola(c, s.sole, std::clamp(0.9f * std::exp(-d * 6.f), 0.f, 1.f));
        // Measured in pixels over the height alone, so the disc is round in any format, while the
        // glow above stretches with the picture. The edge fades over the last 0.011.
        const float disco = std::hypot(x - s.soleX * float(W), y - s.soleY * float(H)) / float(H);
        if (disco < 0.045f)
            c = mescola(c, daEsadecimale(0xFFFFF4), std::clamp((0.045f - disco) * 90.f, 0.f, 1.f));
        // Clouds, stretched sideways, thinning out towards the horizon.
        const float n = frattale(x * 0.0045f, y * 0.018f, 6, s.seme + 40u);
        // Only noise above a threshold becomes cloud: with nuvole 0.6 it is 0.64, so 0.74 gives a
        // cover of 0.3, reduced to a fifth at the waterline.
        const float copertura = std::clamp((n - (1.f - s.nuvole * 0.6f)) * 3.f, 0.f, 1.f) * (1.f - t * 0.8f);
        const float ombra = frattale(x * 0.012f, y * 0.04f, 3, s.seme + 50u);
        const Colore nuvola =
            mescola(daEsadecimale(0xFFFFFF), mescola(s.cieloMedio, s.orizzonte, 0.5f), 0.15f + 0.45f * ombra);
        return mescola(c, nuvola, copertura * 0.9f);
    };

    auto scena = [&](float x, float y) -> Colore {
        // The ripple can push x outside the picture, so the column is clamped before it indexes
        // the crests.
        const int xi = std::clamp(int(x), 0, W - 1);
        // Goes from near to far and returns at the first ridge covering the point, so nearer
        // ridges hide the farther ones.
        for (int l = 3; l >= 0; --l) {
            const float top = cresta[l][std::size_t(xi)];
            if (y < top)
                continue;
            const float f = 0.007f * float(l + 1);
            // Light from the sun's side on a rough surface.
            const float h0 = frattale((x - 2.f) * f, y * f * 1.2f, 5, s.seme + 70u + unsigned(l));
            const float h1 = frattale((x + 2.f) * f, y * f * 1.2f, 5, s.seme + 70u + unsigned(l));
            const float verso = s.soleX < 0.5f ? -1.f : 1.f;
            // The difference of two samples 4 pixels apart acts as a slope, its sign turned
            // towards the sun. At h0 = 0.5, a rise of 0.02 gives 1.07 with the sun at the right
            // and 0.87 at the left.
            const float luce = std::clamp(0.97f + verso * (h1 - h0) * 5.f + 0.12f * (h0 - 0.5f), 0.72f, 1.22f);
            const float profondita = std::clamp((y - top) / (acquaY - top + 1.f), 0.f, 1.f);
            Colore c = s.monti[l] * (luce * (1.f - 0.22f * profondita));
            if (l == 0) {
                // Snow on the peaks, running down the gullies in streaks.
                const float striscia = frattale(x * 0.045f, y * 0.011f, 4, s.seme + 80u);
                const float quota = (nevi - y) / (0.06f * float(H));
                // Streaks shift the snowline by up to 1.25 bands of 6% of the height. With H =
                // 400, y = 84 gives quota 0.5, and a streak of 0.6 raises the snow to 0.75.
                const float neve = std::clamp(quota + (striscia - 0.5f) * 2.5f, 0.f, 1.f);
                c = mescola(c, daEsadecimale(0xEEF3F9) * luce, 0.9f * neve);
            }
            const float foschia = 0.30f - 0.09f * float(l);
            return mescola(c, s.orizzonte, std::max(0.f, foschia * (1.f - profondita * 0.6f)));
        }
        return cielo(x, y);
    };

    QImage immagine(misura, QImage::Format_RGB32);
    for (int y = 0; y < H; ++y) {
        auto *riga = reinterpret_cast<QRgb *>(immagine.scanLine(y));
        for (int x = 0; x < W; ++x) {
            Colore c;
            const float fx = float(x), fy = float(y);
            if (fy < acquaY) {
                c = scena(fx, fy);
            } else {
                const float d = fy - acquaY;
                // Sideways shift in pixels: at most 0.5 at the shore, growing to about 2.1 at the
                // bottom edge.
                const float increspatura = 2.5f
                                           * std::sin(fy * 0.8f + 6.f * rumore(fx * 0.02f, fy * 0.25f, s.seme + 90u))
                                           * (0.2f + 2.f * d / float(H));
                // The mirrored point moves 1.1 times as fast, squeezing the reflection slightly.
                // With H = 400 the last row reads y = 131, still inside the picture.
                const Colore riflesso = scena(fx + increspatura, acquaY - d * 1.1f - 1.f);
                const float scuro = std::clamp(d / (float(H) - acquaY), 0.f, 1.f);
                c = mescola(riflesso * 0.8f, s.acqua, 0.2f + 0.5f * scuro);
                // The sun's glitter on the water.
                const float scia = std::exp(-std::pow((fx - s.soleX * float(W)) / (10.f + d * 0.5f), 2.f));
                // The fifth power leaves only the noise peaks as sparks: 0.5 drops to 0.03, 0.9 to
                // 0.59.
                const float scintilla = std::pow(rumore(fx * 0.18f, fy * 0.9f, s.seme + 95u), 5.f);
                c = mescola(c, s.sole, std::clamp(scia * scintilla * 2.5f, 0.f, 0.85f));
            }
            // One value for all three channels, between -3 and 3, changes the brightness without
            // tinting.
            const float grana = (hash2(x, y, s.seme + 200u) - 0.5f) * 6.f; // film grain
            riga[x] = inRgb(c + Colore{grana, grana, grana});
        }
    }
    return immagine;
}

} // namespace

namespace Paesaggio {

QImage Dipingi(QSize misura, Luce luce) { return dipingiPaesaggio(misura, luce == Luce::Giorno ? Giorno : Tramonto); }

float Caso(int x, int y, unsigned seme) { return hash2(x, y, seme); }

} // namespace Paesaggio

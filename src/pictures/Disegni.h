#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>

class QPainter;

// The program's own pictures, drawn in code so they stay crisp and consistent, and the
// icons of resources/icone.
namespace Disegni {

// A canvas of misura logical pixels at the screens' pixel ratio, filled with fondo: what is
// drawn on it in logical coordinates stays sharp at 1.5x and 2x, and is the same at 1x.
QImage Tela(QSize misura, const QColor &fondo = Qt::transparent);

// An icon of the icon set by name, rendered at the given size.
QPixmap Icona(const QString &nome, QSize misura);

// The product emblem: three fanned index cards, on a painter (a picture, or the
// scalable icon of the installation) or as a picture.
void DisegnaEmblema(QPainter &painter, qreal lato);
QImage Emblema(int lato);

// The product picture: emblem, name and tagline. With a panel of its own, or on a
// transparent background for a white band.
QImage LogoProdotto(QSize misura, bool conPannello);

// The built-in default start-screen picture, 912 x 409: a landscape with a red caption
// saying it can be replaced.
QImage ImmaginePredefinita();
// The installation's first "Logo.bmp": a lake at golden hour, without caption.
QImage ImmagineInstallazione();

// The maker's picture of the splash window.
QImage ImmagineAutore(QSize misura);
// One line with the maker's name and web site address.
QImage LineaSitoWeb(QSize misura);

// A heading picture: the title in capitals, in the program's blue, centred over a thin
// accent line, on a transparent background.
QImage Intestazione(QSize misura, const QString &titolo);

// A short explanation: an icon at the left and one sentence per line beside it.
QImage Spiegazione(QSize misura, const QString &icona, const QStringList &frasi);

// The card report's picture: a yellow folder, 82 x 68, on white.
QImage CartellaReport();

// The explanatory panel of the print window (or of the preview window): the window's
// name, what it does, a person with a book beside a printer (a magnifier over it for the
// preview), and which button to press.
QImage SpiegazioneStampa(QSize misura, bool anteprima);
// Its words: the name, what it does, which button to press.
QStringList FrasiStampa(bool anteprima);

// A picture button with an icon and a caption on a raised, softly graded plate.
QPixmap PulsanteConTesto(QSize misura, const QString &icona, const QString &testo);

} // namespace Disegni

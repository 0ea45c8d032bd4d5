/*
 * Builds the painted pieces that windows are laid out with: a widget for graded shapes, one for
 * pictures scaled to fit, and functions that assemble them into heading bands, dialog sheets,
 * working frames and row lists. The setters store what to draw and ask for a repaint; the drawing
 * itself waits for paintEvent. Widgets created here get a Qt parent, which deletes them, so a
 * returned pointer is not the caller's to free. Siblings stack in order of creation, so a
 * background is made before what lies on it.
 */
#include "Forme.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Suggerimenti.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

// Without a valid basso both ends of the gradient take alto, which gives a plain fill through the
// same painting code.
Rettangolo::Rettangolo(QWidget *genitore, const char *nome, const QRect &area, const QColor &alto, const QColor &basso,
                       int raggio)
    : QWidget(genitore), m_alto(alto), m_basso(basso.isValid() ? basso : alto), m_raggio(raggio) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(area);
    // Only square corners cover the whole widget. With a radius the corner pixels stay unpainted,
    // so Qt must first draw what lies behind them.
    setAttribute(Qt::WA_OpaquePaintEvent, raggio == 0);
}

void Rettangolo::impostaBordo(const QColor &colore, qreal spessore) {
    m_bordo = colore;
    m_spessore = spessore;
    update();
}

void Rettangolo::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, m_raggio > 0);
    QLinearGradient sfumatura(0, 0, 0, height());
    sfumatura.setColorAt(0, m_alto);
    sfumatura.setColorAt(1, m_basso);
    // A pen is centred on its line, so the outline moves inwards by half the thickness or its
    // outer half would be clipped. At thickness 1, a shape 100 wide is outlined from 0.5 to 99.5.
    const qreal mezzo = m_spessore / 2;
    const QRectF bordo = QRectF(rect()).adjusted(mezzo, mezzo, -mezzo, -mezzo);
    if (m_raggio == 0) {
        // Square corners: every pixel is painted, as an opaque widget must.
        p.fillRect(rect(), sfumatura);
        p.setBrush(Qt::NoBrush);
    } else {
        // Here drawRoundedRect fills and strokes in one go, leaving the pixels outside the curve
        // alone.
        p.setBrush(sfumatura);
    }
    // A painter starts with a pen of its own: with no border it must be taken away, or an outline
    // would still appear.
    if (m_spessore > 0)
        p.setPen(QPen(m_bordo, m_spessore, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    if (m_raggio == 0)
        p.drawRect(bordo);
    else
        p.drawRoundedRect(bordo, m_raggio, m_raggio);
}

Immagine::Immagine(QWidget *genitore, const char *nome, const QRect &area) : QWidget(genitore) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(area);
}

void Immagine::impostaImmagine(const QImage &immagine) {
    m_immagine = immagine;
    update();
}

void Immagine::impostaSpiegazione(const QImage &immagine, const QStringList &frasi) {
    impostaImmagine(immagine);
    setAccessibleName(QStringLiteral("Spiegazione"));
    setAccessibleDescription(frasi.join(u' '));
}

// Null image, empty rectangle. Otherwise the largest size that keeps the proportions, centred: a
// 200 x 100 image in a 48 x 48 area becomes 48 x 24 at (0, 12).
QRect Immagine::areaDisegnata() const {
    if (m_immagine.isNull())
        return QRect();
    const QSize misura = m_immagine.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    return QRect(QPoint((width() - misura.width()) / 2, (height() - misura.height()) / 2), misura);
}

void Immagine::paintEvent(QPaintEvent *) {
    if (m_immagine.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(areaDisegnata(), m_immagine);
}

Rettangolo *FasciaIntestazione(QWidget *genitore, const QRect &area, const QString &titolo, const QString &nomeIcona) {
    auto *fascia = new Rettangolo(genitore, "bkgIntestazione", area, Qt::white, QColor(0xEEF3F8), 6);
    fascia->impostaBordo(QColor(0xA9BFD4));
    // The icon is a square with 6 pixels free above and below. In a 975 x 52 band lato is 40: the
    // title picture runs from x 12 for 899 pixels, the icon starts at 923, and 12 pixels stay free
    // on each side of both.
    const int lato = area.height() - 12;
    auto *immagine = new Immagine(fascia, "imgTitolo", QRect(12, 6, area.width() - lato - 36, lato));
    immagine->impostaImmagine(Disegni::Intestazione(immagine->size(), titolo));
    auto *icona = new Immagine(fascia, "icoImposta", QRect(area.width() - lato - 12, 6, lato, lato));
    icona->impostaImmagine(Disegni::Icona(nomeIcona, icona->size()).toImage());
    return fascia;
}

FoglioConIcona FoglioDialogo(QWidget *pannello, const QRect &area, const char *nomeIcona, const QString &icona,
                             const QString &titolo, const QRect &areaTitolo, int punti) {
    FoglioConIcona f;
    f.foglio = new Rettangolo(pannello, "shpSfondo", area, Qt::white, QColor(0xE6EEF6), 8);
    f.foglio->impostaBordo(QColor(0x8EACC9));
    // Icon and title are children of the panel, not of the sheet, so their coordinates are the
    // panel's: hence the offset by the sheet's corner, while areaTitolo is used as given.
    f.icona = new Immagine(pannello, nomeIcona, QRect(area.x() + 14, area.y() + 14, 48, 48));
    f.icona->impostaImmagine(Disegni::Icona(icona, QSize(48, 48)).toImage());
    f.titolo = Controlli::Etichetta(pannello, "lblTitolo", titolo, areaTitolo, Caratteri::Verdana(punti, true),
                                    Controlli::Istruzioni);
    return f;
}

QTableView *GrigliaElenco(QWidget *genitore, const char *nome, const QRect &area, QAbstractItemModel *modello,
                          const QString &nomeLetto) {
    auto *g = new QTableView(genitore);
    g->setObjectName(QString::fromLatin1(nome));
    g->setGeometry(area);
    // The view does not take ownership of the model, which must be kept alive by whoever made it.
    g->setModel(modello);
    g->setAccessibleName(nomeLetto);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setTabKeyNavigation(false);
    g->setAlternatingRowColors(true);
    g->setWordWrap(false);
    g->setFont(Caratteri::Verdana(11));
    g->verticalHeader()->hide();
    g->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    g->verticalHeader()->setDefaultSectionSize(21);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

Telaio TelaioLavoro(QWidget *finestra, QWidget *pannello, const QString &titolo, const QString &icona,
                    const QString &testoStato, int altezzaFoglio) {
    Telaio t;
    t.area = new Rettangolo(pannello, "shpSfondo", pannello->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);
    // The bar ends at y 684 on the 692 high panel. The sheet starts at 68, so an altezzaFoglio
    // above 584 would run into the bar at 652.
    t.suggerimenti = RigaSuggerimenti::Barra(pannello, QRect(10, 652, 975, 32), QColor(0xFF3030DD), testoStato);
    t.fascia = FasciaIntestazione(pannello, QRect(10, 8, 975, 52), titolo, icona);
    t.foglio = new Rettangolo(pannello, "shpSezione", QRect(10, 68, 975, altezzaFoglio), Qt::white, Qt::white, 6);
    t.foglio->impostaBordo(QColor(0x9DB7D1));
    // The casts give the list a single element type, which a braced list in a range for needs. The
    // bar must already exist here, as it is the one told about each background.
    for (QWidget *sfondo : {finestra, pannello, static_cast<QWidget *>(t.area), static_cast<QWidget *>(t.fascia),
                            static_cast<QWidget *>(t.foglio)})
        t.suggerimenti->azzeraSopra(sfondo);
    return t;
}

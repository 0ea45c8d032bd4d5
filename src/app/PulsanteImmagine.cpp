/*
 * Draws a picture as a button and adds hover, pressed, disabled and focus looks to
 * QAbstractButton, which keeps the click logic. The mouse and focus events only record or pass on
 * a change and ask for a repaint; paintEvent then builds the whole look from the current state.
 */
#include "PulsanteImmagine.h"

#include <QKeyEvent>
#include <QPainter>

PulsanteImmagine::PulsanteImmagine(QWidget *genitore, const char *nome, const QRect &area, const QPixmap &immagine,
                                   const QString &nomeAccessibile)
    : QAbstractButton(genitore), m_immagine(immagine) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(area);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setAccessibleName(nomeAccessibile);
}

void PulsanteImmagine::impostaImmagine(const QPixmap &immagine) {
    m_immagine = immagine;
    update();
}

void PulsanteImmagine::enterEvent(QEnterEvent *evento) {
    m_sopra = true;
    update();
    QAbstractButton::enterEvent(evento);
}

void PulsanteImmagine::leaveEvent(QEvent *evento) {
    m_sopra = false;
    update();
    QAbstractButton::leaveEvent(evento);
}

void PulsanteImmagine::keyPressEvent(QKeyEvent *evento) {
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && evento->modifiers() == Qt::NoModifier) {
        // Shows the button pressed for a moment and then clicks it, so a key gives the same
        // visible answer as the mouse.
        animateClick();
        return;
    }
    QAbstractButton::keyPressEvent(evento); // Space
}

void PulsanteImmagine::focusInEvent(QFocusEvent *evento) {
    QAbstractButton::focusInEvent(evento);
    update();
}

void PulsanteImmagine::focusOutEvent(QFocusEvent *evento) {
    QAbstractButton::focusOutEvent(evento);
    update();
}

void PulsanteImmagine::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Fits the picture whole and centres it: 200 x 100 in a button of 80 x 60 becomes 80 x 40,
    // drawn from (0, 10). The device-independent size keeps a high-density picture from counting
    // as larger than it is.
    const QSize misura = m_immagine.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    QRect area(QPoint((width() - misura.width()) / 2, (height() - misura.height()) / 2), misura);
    // One pixel right and down makes the picture look pushed in.
    if (isDown())
        area.translate(1, 1);
    if (!isEnabled())
        p.setOpacity(0.4);
    p.drawPixmap(area, m_immagine);
    if (m_sopra && isEnabled() && !isDown()) {
        // A soft glow says "this reacts".
        p.setCompositionMode(QPainter::CompositionMode_Screen);
        p.setOpacity(0.18);
        p.drawPixmap(area, m_immagine);
    }
    if (hasFocus()) {
        // Blue inside white: seen on the light panels and on the dark bands alike.
        p.setOpacity(1);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen straddles its line, so the frame is drawn inside the edge or half its width would
        // be cut off. The blue pen over the wider white one leaves (3.5 - 2.4) / 2 = 0.55 of white
        // on each side.
        const QRectF cornice = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
        p.setPen(QPen(Qt::white, 3.5));
        p.drawRoundedRect(cornice, 4, 4);
        p.setPen(QPen(QColor(0x0B5ED7), 2.4));
        p.drawRoundedRect(cornice, 4, 4);
    }
}

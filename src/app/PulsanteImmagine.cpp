#include "PulsanteImmagine.h"

#include <QPainter>

PulsanteImmagine::PulsanteImmagine(QWidget *genitore, const char *nome, const QRect &area, const QPixmap &immagine,
                                   const QString &nomeAccessibile)
    : QAbstractButton(genitore), m_immagine(immagine) {
    setObjectName(QString::fromLatin1(nome));
    setGeometry(area);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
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

void PulsanteImmagine::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSize misura = m_immagine.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    QRect area(QPoint((width() - misura.width()) / 2, (height() - misura.height()) / 2), misura);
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
}

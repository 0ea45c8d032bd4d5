/*
 * Makes a label act as a link, with mouse events on the text and on an attached icon going through
 * one handler. A left press changes the colour, and the release restores it and reports a click if
 * it falls inside the widget pressed.
 */
#include "Collegamento.h"

#include "Caratteri.h"

#include <QMouseEvent>

const QColor TestoCollegamento::ColoreRiposo = QColor(0xFF00008B);
const QColor TestoCollegamento::ColorePremuto = QColor(0xFFFFA500);

TestoCollegamento::TestoCollegamento(QWidget *genitore, const char *nome, const QString &testo, const QPoint &posizione)
    : QLabel(testo, genitore) {
    setObjectName(QString::fromLatin1(nome));
    setTextFormat(Qt::PlainText);
    setFont(Caratteri::Tahoma(14, true));
    setCursor(Qt::PointingHandCursor);
    impostaColore(ColoreRiposo);
    move(posizione);
    adjustSize();
}

void TestoCollegamento::impostaColore(const QColor &colore) {
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::WindowText, colore);
    setPalette(tavolozza);
}

void TestoCollegamento::agganciaIcona(QWidget *icona) {
    icona->setCursor(Qt::PointingHandCursor);
    icona->installEventFilter(this);
}

// Callers pass only presses and releases, which makes the cast valid. Other buttons are left
// unhandled.
bool TestoCollegamento::gestisci(QWidget *bersaglio, QEvent *evento) {
    auto *mouse = static_cast<QMouseEvent *>(evento);
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (evento->type() == QEvent::MouseButtonPress) {
        impostaColore(ColorePremuto);
        return true;
    }
    impostaColore(ColoreRiposo);
    // The position is relative to bersaglio, text or icon, so dragging off it before the release
    // cancels the click.
    if (bersaglio->rect().contains(mouse->position().toPoint()))
        Q_EMIT cliccato();
    return true;
}

bool TestoCollegamento::eventFilter(QObject *oggetto, QEvent *evento) {
    if (evento->type() == QEvent::MouseButtonPress || evento->type() == QEvent::MouseButtonRelease)
        return gestisci(static_cast<QWidget *>(oggetto), evento);
    return false;
}

void TestoCollegamento::mousePressEvent(QMouseEvent *evento) { gestisci(this, evento); }
void TestoCollegamento::mouseReleaseEvent(QMouseEvent *evento) { gestisci(this, evento); }

/*
 * Gives a window's shortcuts precedence over the edit box in focus. Precedenza filters the boxes'
 * events and holds back Qt's question whether the box wants the key. EscCome adds one more
 * shortcut, so a box gives up Escape too once PrimaDelleCaselle has run.
 */
#include "Scorciatoie.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QShortcut>
#include <QWidget>

namespace {

class Precedenza : public QObject {
public:
    explicit Precedenza(QWidget *finestra) : QObject(finestra), m_finestra(finestra) {}

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override {
        if (evento->type() != QEvent::ShortcutOverride)
            return QObject::eventFilter(oggetto, evento);
        // Left unaccepted, the key goes on to be the window's shortcut.
        const QKeySequence tasto(static_cast<QKeyEvent *>(evento)->keyCombination());
        // Looked up at each key, so shortcuts made later count, and a disabled one leaves its key
        // to the box.
        for (const QShortcut *s : m_finestra->findChildren<QShortcut *>())
            if (s->isEnabled() && s->keys().contains(tasto))
                return true;
        return false;
    }

private:
    QWidget *m_finestra;
};

} // namespace

namespace Scorciatoie {

void PrimaDelleCaselle(QWidget *finestra) {
    auto *precedenza = new Precedenza(finestra);
    for (QLineEdit *casella : finestra->findChildren<QLineEdit *>())
        casella->installEventFilter(precedenza);
}

void EscCome(QWidget *finestra, const QList<QAbstractButton *> &pulsanti) {
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), finestra);
    QObject::connect(esc, &QShortcut::activated, finestra, [pulsanti] {
        // One key press clicks one button: the click may show or hide others, so the search ends
        // there.
        for (QAbstractButton *pulsante : pulsanti)
            if (pulsante->isVisible() && pulsante->isEnabled()) {
                pulsante->click();
                return;
            }
    });
}

} // namespace Scorciatoie

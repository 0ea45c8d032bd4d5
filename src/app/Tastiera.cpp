/*
 * Watches the events of the whole application through one filter. A key press may become a click
 * on the focused button; a window's Show records the control that had the focus elsewhere, and its
 * Hide gives the focus back. m_aperta joins the two, with the opened window as key and the
 * opener's control as value.
 */
#include "Tastiera.h"

#include "Accessibilita.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace {

class Filtro : public QObject {
protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress:
            return invio(oggetto, static_cast<QKeyEvent *>(evento));
        case QEvent::Show:
            ricordaChiApre(oggetto);
            break;
        case QEvent::Hide:
            restituisci(oggetto);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Menus and tooltips are windows too for Qt, but of other types: they must not count as opened
    // windows.
    static bool finestra(QObject *oggetto) {
        auto *w = qobject_cast<QWidget *>(oggetto);
        return w && w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog);
    }

    static bool invio(QObject *oggetto, QKeyEvent *tasto) {
        auto *pulsante = qobject_cast<QPushButton *>(oggetto);
        if (!pulsante || !pulsante->hasFocus() || !pulsante->isEnabled() || tasto->modifiers() != Qt::NoModifier ||
            (tasto->key() != Qt::Key_Return && tasto->key() != Qt::Key_Enter))
            return false;
        // The click comes a moment later, once the button has been shown pressed. Answering true
        // keeps the key from a dialog, which could press its default button as well.
        pulsante->animateClick();
        return true;
    }

    void ricordaChiApre(QObject *oggetto) {
        if (!finestra(oggetto))
            return;
        QWidget *fuoco = QApplication::focusWidget();
        if (fuoco && fuoco->window() != oggetto)
            m_aperta[oggetto] = fuoco;
    }

    void restituisci(QObject *oggetto) {
        if (!finestra(oggetto))
            return;
        // Taken out, not just read, so a window shown again starts with a new record. The QPointer
        // is null when the control has been deleted.
        const QPointer<QWidget> fuoco = m_aperta.take(oggetto);
        if (!fuoco)
            return;
        // After the closing is done, and only if the opener is still there to take it. The
        // code that opened the window may have moved the opener's focus meanwhile (to the
        // box a warning is about): then that is where it goes.
        QTimer::singleShot(0, fuoco, [fuoco] {
            QWidget *apertura = fuoco->window();
            // Another modal window still open keeps the input, so the focus is left alone.
            if (!apertura->isVisible() || (QApplication::activeModalWidget() &&
                                           QApplication::activeModalWidget() != apertura))
                return;
            apertura->activateWindow();
            QWidget *scelto = apertura->focusWidget() && apertura->focusWidget() != fuoco ? apertura->focusWidget()
                                                                                          : fuoco.data();
            if (scelto->isVisible() && scelto->isEnabled())
                scelto->setFocus(Qt::OtherFocusReason);
        });
    }

    QHash<QObject *, QPointer<QWidget>> m_aperta;
};

} // namespace

namespace Tastiera {

void Prepara() {
    static Filtro *filtro = nullptr;
    if (filtro)
        return;
    filtro = new Filtro;
    qApp->installEventFilter(filtro);
    Accessibilita::Prepara();
}

} // namespace Tastiera

#include "LavoroInCorso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <QWindow>

#include <thread>

namespace {

// Only the progress window takes input while the work goes on; painting goes on everywhere.
class SoloIlDialogo : public QObject {
public:
    explicit SoloIlDialogo(QWidget *dialogo) : m_dialogo(dialogo) { qApp->installEventFilter(this); }
    ~SoloIlDialogo() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override {
        switch (evento->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::Wheel:
        case QEvent::Shortcut:
        case QEvent::ShortcutOverride:
        case QEvent::Close:
            break;
        default:
            return false;
        }
        // Input reaches a widget through its top-level window first: the progress window's
        // own must let it through, or its "Interrompi" never hears a click or a key.
        if (auto *finestra = qobject_cast<QWindow *>(oggetto))
            return finestra != m_dialogo->windowHandle();
        // A shortcut is the progress window's when its owner is (Escape is one of them).
        while (oggetto && !oggetto->isWidgetType())
            oggetto = oggetto->parent();
        auto *w = static_cast<QWidget *>(oggetto);
        return !(w && (w == m_dialogo || m_dialogo->isAncestorOf(w)));
    }

private:
    QWidget *m_dialogo;
};

} // namespace

namespace LavoroInCorso {

namespace {
int &inCorso() {
    static int n = 0;
    return n;
}
} // namespace

bool InCorso() { return inCorso() > 0; }

bool Esegui(QWidget *proprietario, const QString &titolo, const QString &testo,
            const std::function<void(Stato &)> &lavoro) {
    Stato stato;
    QEventLoop attesa;
    std::atomic<bool> finito{false};
    struct Conta {
        Conta() { ++inCorso(); }
        ~Conta() { --inCorso(); }
    } conta;
    std::thread filo([&] {
        lavoro(stato);
        finito = true;
        QMetaObject::invokeMethod(&attesa, &QEventLoop::quit, Qt::QueuedConnection);
    });

    QProgressDialog dialogo(testo, QStringLiteral("Interrompi"), 0, 1000, proprietario);
    dialogo.setWindowTitle(titolo);
    dialogo.setWindowModality(Qt::WindowModal);
    dialogo.setAutoReset(false);
    dialogo.setAutoClose(false);
    dialogo.setMinimumWidth(460); // the whole title, not "Varnelio - Importa s..."
    dialogo.setMinimumDuration(400);
    dialogo.setValue(0);
    const SoloIlDialogo filtro(&dialogo);
    auto ferma = [&] {
        if (stato.fermato.exchange(true))
            return;
        dialogo.setLabelText(QStringLiteral("Interruzione in corso..."));
        dialogo.show(); // Escape hides a dialog: this one stays until the work has stopped
    };
    QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, ferma);
    QObject::connect(&dialogo, &QDialog::rejected, &dialogo, ferma);
    QTimer passo;
    QObject::connect(&passo, &QTimer::timeout, &dialogo, [&] {
        const qint64 totale = stato.totale, fatto = stato.fatto;
        if (stato.fermato)
            return;
        if (totale < 0 && dialogo.maximum() != 0) // a wait of unknown length
            dialogo.setRange(0, 0);
        else if (totale >= 0)
            dialogo.setValue(totale > 0 ? int(std::min<qint64>(fatto, totale) * 999 / totale) : 0);
    });
    passo.start(50);
    if (!finito)
        attesa.exec();
    filo.join();
    return !stato.fermato;
}

} // namespace LavoroInCorso

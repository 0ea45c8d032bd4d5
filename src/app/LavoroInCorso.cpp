#include "LavoroInCorso.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>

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
        auto *w = qobject_cast<QWidget *>(oggetto);
        return !(w && (w == m_dialogo || m_dialogo->isAncestorOf(w)));
    }

private:
    QWidget *m_dialogo;
};

} // namespace

namespace LavoroInCorso {

bool Esegui(QWidget *proprietario, const QString &titolo, const QString &testo,
            const std::function<void(Stato &)> &lavoro) {
    Stato stato;
    QEventLoop attesa;
    std::atomic<bool> finito{false};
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
    QObject::connect(&dialogo, &QProgressDialog::canceled, &dialogo, [&] {
        stato.fermato = true;
        dialogo.setLabelText(QStringLiteral("Interruzione in corso..."));
    });
    QTimer passo;
    QObject::connect(&passo, &QTimer::timeout, &dialogo, [&] {
        const qint64 totale = stato.totale, fatto = stato.fatto;
        if (!stato.fermato)
            dialogo.setValue(totale > 0 ? int(std::min<qint64>(fatto, totale) * 999 / totale) : 0);
    });
    passo.start(50);
    if (!finito)
        attesa.exec();
    filo.join();
    return !stato.fermato;
}

} // namespace LavoroInCorso

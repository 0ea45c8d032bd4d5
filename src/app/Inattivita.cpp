#include "Inattivita.h"

#include "ChiaviArchivio.h"
#include "CartellaProgramma.h"
#include "LavoroInCorso.h"
#include "Profilo.h"
#include "Programma.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>

namespace Inattivita {

namespace {

const QString Sezione = QStringLiteral("Protezione");
const QString Chiave = QStringLiteral("Blocca dopo minuti");
constexpr int MinutiCifrato = 10;

class Sorveglianza : public QObject {
public:
    Sorveglianza() {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (LavoroInCorso::InCorso()) {
                m_timer.start(); // the work is the user's: the time starts again after it
                return;
            }
            Ferma();
            if (m_blocca)
                m_blocca();
        });
        qApp->installEventFilter(this);
    }
    void avvia(std::function<void()> blocca, int ms) {
        m_blocca = std::move(blocca);
        m_attiva = ms > 0;
        if (m_attiva) {
            m_timer.setInterval(ms);
            m_timer.start();
        } else {
            m_timer.stop();
        }
    }
    void ferma() {
        m_attiva = false;
        m_timer.stop();
    }
    bool attiva() const { return m_attiva; }
    int millisecondi = 0;

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override {
        switch (evento->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::TouchBegin:
            if (m_attiva)
                m_timer.start();
            break;
        default:
            break;
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    QTimer m_timer;
    std::function<void()> m_blocca;
    bool m_attiva = false;
};

Sorveglianza &sorveglianza() {
    static Sorveglianza *s = new Sorveglianza; // lives with the application
    return *s;
}

int intervallo() {
    if (sorveglianza().millisecondi > 0)
        return sorveglianza().millisecondi;
    return Minuti() * 60 * 1000;
}

} // namespace

int Minuti() {
    bool ok = false;
    const int minuti = FileProfilo(Programma::Cartella().file(NomiFile::Archivio)).leggi(Sezione, Chiave).toInt(&ok);
    if (ok && minuti >= 0)
        return minuti;
    return ChiaviArchivio::Cifrato(Programma::Cartella().file(NomiFile::Database)) ? MinutiCifrato : 0;
}

void ImpostaMinuti(int minuti) {
    FileProfilo(Programma::Cartella().file(NomiFile::Archivio)).scrivi(Sezione, Chiave, QString::number(minuti));
    if (sorveglianza().attiva() || minuti > 0)
        Avvia({});
}

void Avvia(std::function<void()> blocca) {
    Sorveglianza &s = sorveglianza();
    static std::function<void()> ultima;
    if (blocca)
        ultima = std::move(blocca);
    s.avvia(ultima, intervallo());
}

void Ferma() { sorveglianza().ferma(); }
bool Attiva() { return sorveglianza().attiva(); }

void PerProva(int millisecondi) { sorveglianza().millisecondi = millisecondi; }

} // namespace Inattivita

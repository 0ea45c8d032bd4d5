/*
 * Locks the archive after a time without input, through one application-wide event filter that
 * restarts a single-shot timer. Avvia takes the interval from the settings, or from the test value
 * when that is above zero, and arms the timer; when it runs out the stored callback is called,
 * unless a work is under way. ImpostaMinuti writes the setting first and then goes through Avvia,
 * which reads it back.
 */
#include "Inattivita.h"

#include "ChiaviArchivio.h"
#include "FormatoSchede.h"
#include "Sigillo.h"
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
const QString ChiaveMai = QStringLiteral("Mai");
constexpr int MinutiCifrato = 10, MinutiMassimi = 480; // as the window offers

class Sorveglianza : public QObject {
public:
    Sorveglianza() {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (LavoroInCorso::InCorso()) {
                m_timer.start(); // the work is the user's: the time starts again after it
                return;
            }
            // Disarmed before the callback runs, so input arriving during it does not start the
            // timer again; the next Avvia arms it.
            Ferma();
            if (m_blocca)
                m_blocca();
        });
        qApp->installEventFilter(this);
    }
    // An interval of 0 keeps the callback but leaves the watch off, and input then restarts
    // nothing.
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
    // Only watches: the events go on to their targets whether or not they restart the timer.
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

// The largest setting, 480 minutes, gives 28,800,000 ms, well within an int.
int intervallo() {
    if (sorveglianza().millisecondi > 0)
        return sorveglianza().millisecondi;
    return Minuti() * 60 * 1000;
}

// The mark that "mai" was chosen in the window of an encrypted archive: keyed, so that a
// line written into the settings by anyone cannot take the lock away. Empty without the key.
QString marcaMai() {
    FormatoSchede formato;
    FormatoSchede::DelFile(Programma::Cartella().file(NomiFile::Database), formato);
    const auto chiave = formato.chiave();
    return chiave ? QString::fromLatin1(Sigillo::Marca(*chiave, "Blocca dopo minuti=0").toHex()) : QString();
}

} // namespace

int Minuti() {
    FileProfilo profilo(Programma::Cartella().file(NomiFile::Archivio));
    bool ok = false;
    // A text that is no number also converts to 0, so ok is what tells a chosen 0 from an
    // unreadable value.
    const int minuti = profilo.leggi(Sezione, Chiave).toInt(&ok);
    // For a plain archive 600 becomes 480, while -3 or an unreadable value means never. For an
    // encrypted one 600 also becomes 480, but -3 or an unreadable value gives 10.
    if (!ChiaviArchivio::Cifrato(Programma::Cartella().file(NomiFile::Database)))
        return ok && minuti >= 0 ? std::min(minuti, MinutiMassimi) : 0;
    // An encrypted archive always locks, unless "mai" was chosen with its key open.
    if (ok && minuti == 0) {
        const QString marca = marcaMai();
        return !marca.isEmpty() && profilo.leggi(Sezione, ChiaveMai) == marca ? 0 : MinutiCifrato;
    }
    return ok && minuti > 0 ? std::min(minuti, MinutiMassimi) : MinutiCifrato;
}

void ImpostaMinuti(int minuti) {
    FileProfilo profilo(Programma::Cartella().file(NomiFile::Archivio));
    profilo.scrivi(Sezione, Chiave, QString::number(minuti));
    // The mark is kept only beside a 0 written with the key available. In the other cases it is
    // removed, so that a 0 appearing later without it counts as 10 minutes in an encrypted
    // archive.
    if (minuti == 0 && !marcaMai().isEmpty())
        profilo.scrivi(Sezione, ChiaveMai, marcaMai());
    else
        profilo.togli(Sezione, ChiaveMai);
    // The empty function keeps the callback given earlier. A running watch is refreshed for 0 too,
    // since that is how it gets stopped.
    if (sorveglianza().attiva() || minuti > 0)
        Avvia({});
}

void Avvia(std::function<void()> blocca) {
    Sorveglianza &s = sorveglianza();
    // Remembers the last callback across calls. It stays empty until one is given, which is why
    // the timeout checks before calling.
    static std::function<void()> ultima;
    if (blocca)
        ultima = std::move(blocca);
    s.avvia(ultima, intervallo());
}

void Ferma() { sorveglianza().ferma(); }
bool Attiva() { return sorveglianza().attiva(); }

// Takes effect at the next Avvia; a timer already running keeps its interval.
void PerProva(int millisecondi) { sorveglianza().millisecondi = millisecondi; }

} // namespace Inattivita

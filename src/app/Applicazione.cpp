/*
 * Prepares the process and its windows, and ends the program. Prepara calls Presenta itself, so a
 * program with windows needs only the former, while Presenta also serves one with a plain
 * QCoreApplication. The wait for another copy's import is a function handed to TArchivio, which
 * acts differently on the window thread and on others. Quitting is left to Termina, because
 * closing the last window does not end the event loop.
 */
#include "Applicazione.h"

#include "AllegatiAperti.h"
#include "Archivio.h"
#include "Caratteri.h"
#include "Convenzioni.h"
#include "CopieDelProgramma.h"
#include "Disegni.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Tastiera.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QThread>
#include <QTranslator>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The Fusion look, without the dated icons on the buttons of dialogs, and with a focus
// ring one sees: 2 pixels in the program's blue (the picture buttons' frame) on every
// control that has the keyboard's focus.
class Stile : public QProxyStyle {
public:
    Stile() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *opzione, const QWidget *widget,
                  QStyleHintReturn *ritorno) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, opzione, widget, ritorno);
    }
    void drawPrimitive(PrimitiveElement elemento, const QStyleOption *opzione, QPainter *p,
                       const QWidget *widget) const override {
        // The ring takes the place of Fusion's own focus frame, so the base style is not called.
        if (elemento == PE_FrameFocusRect) {
            anello(p, opzione->rect);
            return;
        }
        QProxyStyle::drawPrimitive(elemento, opzione, p, widget);
    }
    void drawControl(ControlElement elemento, const QStyleOption *opzione, QPainter *p,
                     const QWidget *widget) const override {
        QProxyStyle::drawControl(elemento, opzione, p, widget);
        // Drawn after the control, or the button's own painting would cover the ring.
        if (elemento == CE_PushButton && conFuoco(opzione))
            anello(p, opzione->rect);
    }
    void drawComplexControl(ComplexControl controllo, const QStyleOptionComplex *opzione, QPainter *p,
                            const QWidget *widget) const override {
        QProxyStyle::drawComplexControl(controllo, opzione, p, widget);
        if (controllo == CC_ComboBox && conFuoco(opzione))
            anello(p, opzione->rect);
    }

private:
    // Both flags are needed: focus that came by a mouse click does not draw the ring on buttons
    // and combo boxes.
    static bool conFuoco(const QStyleOption *opzione) {
        return (opzione->state & State_HasFocus) && (opzione->state & State_KeyboardFocusChange);
    }
    static void anello(QPainter *p, const QRect &area) {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(QColor(0x0B5ED7), 2));
        p->setBrush(Qt::NoBrush);
        // A 2 pixel pen reaches 1 pixel to each side of its path. Moving the path in by 1 keeps
        // the whole stroke inside the area, where it is not clipped.
        p->drawRoundedRect(QRectF(area).adjusted(1, 1, -1, -1), 3, 3);
        p->restore();
    }
};

} // namespace

namespace Applicazione {

// The zero limit stops core files and is inherited by child processes. Clearing the dumpable flag
// also covers cores piped to a handler, which the limit does not govern, and keeps ordinary
// processes of the same user from attaching.
void ProteggiProcesso() {
    const rlimit nessuno{0, 0};
    ::setrlimit(RLIMIT_CORE, &nessuno);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    // With the signal ignored, a write beyond the file size limit fails with an error the caller
    // can handle, instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
}

void Presenta(QCoreApplication &applicazione) {
    applicazione.setApplicationName(QStringLiteral("Varnelio"));
    applicazione.setApplicationVersion(Programma::Versione);
    auto *traduzione = new QTranslator(&applicazione);
    // Qt's own texts are asked for in Italian whatever the system's language; when the translation
    // is not found they stay in English.
    if (traduzione->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        applicazione.installTranslator(traduzione);
}

void Prepara(QApplication &applicazione) {
    Presenta(applicazione);
    QGuiApplication::setDesktopFileName(QStringLiteral("it.varnelio.Varnelio"));
    applicazione.setQuitOnLastWindowClosed(false);
    QApplication::setStyle(new Stile);
    Caratteri::Registra();
    Tastiera::Prepara();
    Convenzioni::ImpostaFormatiDiProcesso();
    QIcon icona;
    for (int lato : {16, 32, 48, 64, 128})
        icona.addPixmap(QPixmap::fromImage(Disegni::Emblema(lato)));
    applicazione.setWindowIcon(icona);
}

// The function returns true once prova has succeeded and false when the user interrupts the wait.
// Between tries it sleeps 50 ms.
void AttendiImportazioniAltrui() {
    TArchivio::AttendiCon([](const std::function<bool()> &prova) {
        bool preso = false;
        // Windows may be used only on the application's thread. Elsewhere there is no way to
        // interrupt, and the loop ends only when prova succeeds.
        if (QThread::currentThread() != qApp->thread()) { // no window to show: the wait alone
            while (!(preso = prova()))
                ::usleep(50000);
            return true;
        }
        LavoroInCorso::Esegui(QApplication::activeWindow(), QStringLiteral("Varnelio - Salvataggio in attesa"),
                              QStringLiteral("Un'importazione è in corso in un'altra copia del programma (o "
                                             "un'unione di schede)…\n\nLa scheda sarà salvata appena finisce; con "
                                             "Interrompi "
                                             "non viene salvata e resta nella finestra com'è."),
                              [&](LavoroInCorso::Stato &stato) {
                                  stato.totale = -1;
                                  // fermato is tested first, so prova is not tried again after an
                                  // interruption and cannot succeed for a save already given up.
                                  while (!stato.fermato && !(preso = prova()))
                                      ::usleep(50000);
                              });
        return preso;
    });
}

void Termina() {
    // Quitting closes every window, and the start screen's closing asks for the ending
    // again: one closing copy, one failure said.
    static bool terminando = false;
    if (terminando)
        return;
    // Set before the steps below, so that a call arriving while they run returns at once.
    terminando = true;
    AllegatiAperti::Rimuovi(); // the copies in the clear of opened attachments
    CopieDelProgramma::AllaChiusura();
    QCoreApplication::quit();
    // Cleared again because a window can refuse to close and so cancel the quit; a later request
    // must then work.
    terminando = false;
}

} // namespace Applicazione

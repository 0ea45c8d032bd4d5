#include "Applicazione.h"

#include "Caratteri.h"
#include "Convenzioni.h"
#include "CopieDelProgramma.h"
#include "Disegni.h"
#include "ImportazioneInterrotta.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Tastiera.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTranslator>

#include <csignal>
#include <sys/prctl.h>
#include <sys/resource.h>

namespace {

// The Fusion look, without the dated icons on the buttons of dialogs.
class Stile : public QProxyStyle {
public:
    Stile() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int styleHint(StyleHint hint, const QStyleOption *opzione, const QWidget *widget,
                  QStyleHintReturn *ritorno) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, opzione, widget, ritorno);
    }
};

} // namespace

namespace Applicazione {

void ProteggiProcesso() {
    const rlimit nessuno{0, 0};
    ::setrlimit(RLIMIT_CORE, &nessuno);
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
    std::signal(SIGXFSZ, SIG_IGN);
}

void Presenta(QCoreApplication &applicazione) {
    applicazione.setApplicationName(QStringLiteral("Varnelio"));
    applicazione.setApplicationVersion(Programma::Versione);
    auto *traduzione = new QTranslator(&applicazione);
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

void AvvisaImportazioniInterrotte() {
    ImportazioneInterrotta::AvvisaCon([] {
        // Called where the card file was opened, perhaps in another thread.
        QMetaObject::invokeMethod(
            qApp,
            [] {
                Messaggi::Avviso(QStringLiteral(
                    "Attenzione: un'importazione di schede era stata interrotta prima della fine (per esempio da "
                    "un'interruzione di corrente o dalla chiusura forzata del programma).\n\nL'archivio è stato "
                    "riportato esattamente com'era prima di quell'importazione: nessuna delle sue schede è stata "
                    "conservata. Per importarle, ripetere l'importazione."));
            },
            Qt::QueuedConnection);
    });
}

void Termina() {
    CopieDelProgramma::AllaChiusura();
    QCoreApplication::quit();
}

} // namespace Applicazione

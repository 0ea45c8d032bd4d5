#include "Applicazione.h"

#include "Caratteri.h"
#include "Convenzioni.h"
#include "Disegni.h"

#include <QApplication>
#include <QIcon>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace Applicazione {

void Prepara(QApplication &applicazione) {
    applicazione.setApplicationName(QStringLiteral("Varnelio"));
    applicazione.setQuitOnLastWindowClosed(false);
    Caratteri::Registra();
    Convenzioni::ImpostaFormatiDiProcesso();
    auto *traduzione = new QTranslator(&applicazione);
    if (traduzione->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        applicazione.installTranslator(traduzione);
    QIcon icona;
    for (int lato : {16, 32, 48, 64, 128})
        icona.addPixmap(QPixmap::fromImage(Disegni::Emblema(lato)));
    applicazione.setWindowIcon(icona);
}

void Termina() { QCoreApplication::quit(); }

} // namespace Applicazione

#include "Applicazione.h"
#include "CartellaArchivio.h"
#include "CartellaProgramma.h"
#include "ImportazioneInterrotta.h"
#include "Password.h"
#include "Programma.h"
#include "Registro.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QMessageBox>

namespace {

// The command line, read before any window system is needed: --help and --version
// answer in a terminal and end the program.
QString cartellaRichiesta(int argc, char **argv) {
    QCoreApplication riga(argc, argv);
    Applicazione::Presenta(riga);
    QCommandLineParser opzioni;
    opzioni.setApplicationDescription(QStringLiteral("Varnelio: l'archivio personale in un minuto."));
    const QCommandLineOption aiuto({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra questo aiuto ed esce."));
    opzioni.addOption(aiuto);
    opzioni.addVersionOption();
    opzioni.addPositionalArgument(QStringLiteral("CARTELLA"),
                                  QStringLiteral("La cartella dell'archivio (se manca: la cartella del programma, "
                                                 "se contiene un archivio, altrimenti ~/Varnelio)."),
                                  QStringLiteral("[CARTELLA]"));
    opzioni.process(riga);
    if (opzioni.isSet(aiuto))
        opzioni.showHelp(0);
    return opzioni.positionalArguments().value(0);
}

} // namespace

int main(int argc, char **argv) {
    Applicazione::ProteggiProcesso();
    const QString richiesta = cartellaRichiesta(argc, argv);
    QApplication applicazione(argc, argv);
    Applicazione::Prepara(applicazione);

    const QString eseguibile = QCoreApplication::applicationDirPath();
    const QString cartella = CartellaArchivio::Scegli(richiesta, eseguibile, QDir::homePath());
    bool solaLettura = false;
    if (!CartellaArchivio::Prepara(cartella, CartellaArchivio::Modelli(eseguibile), nullptr, &solaLettura)) {
        QMessageBox::critical(nullptr, QStringLiteral("Varnelio"),
                              QStringLiteral("Attenzione: la cartella dell'archivio\n\n%1\n\nnon può essere creata o "
                                             "non è scrivibile.\n\nIl programma verrà chiuso senza modificare nulla.")
                                  .arg(QDir::toNativeSeparators(cartella)));
        return 1;
    }
    Programma::ImpostaCartella(CartellaProgramma(cartella));
    Applicazione::AvvisaImportazioniInterrotte();
    ImportazioneInterrotta::Ripara(Programma::Cartella().file(NomiFile::Database));
    CreaFinestre();
    frmPassword()->show();
    const int esito = applicazione.exec();
    DistruggiFinestre();
    return esito;
}

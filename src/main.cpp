/*
 * Starts the program, either as a one-shot backup in a terminal or as the windowed application.
 * The command line is read first, and --help, --version and --copia end the process there.
 * Otherwise main chooses and prepares the archive folder, sets it as the program's folder, repairs
 * what was left unfinished, and only then creates the windows and runs the event loop. The
 * read-only flag filled in while the folder is prepared decides which later steps are skipped. On
 * the way out, background work and open attachments are dealt with before the windows are
 * destroyed.
 */
#include "AllegatiAperti.h"
#include "Applicazione.h"
#include "Archivio.h"
#include "CartellaArchivio.h"
#include "CartellaProgramma.h"
#include "Copie.h"
#include "IdentitaArchivio.h"
#include "CopieDelProgramma.h"
#include "Password.h"
#include "PresenzaArchivio.h"
#include "Programma.h"
#include "Registro.h"
#include "Unione.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <cstdlib>
#include <QMessageBox>

namespace {

// "--copia": one verified backup copy, without windows; 0 only when it exists.
int copiaDallaRigaDiComando(const QStringList &cartelle) {
    QTextStream errori(stderr);
    // Exit code 2 means a missing or wrong folder, 1 a copy that failed; this test comes before
    // the program's folder is set, so a mistyped path changes nothing.
    if (cartelle.isEmpty() || !QFileInfo(cartelle[0]).isDir()) {
        errori << "varnelio --copia: indicare la cartella di un archivio esistente.\n";
        return 2;
    }
    // Set first, because the repair on the next line asks Programma for the folder.
    Programma::ImpostaCartella(CartellaProgramma(cartelle[0]));
    Copie::RiparaRipristino(Programma::Cartella().percorso());
    Copie::Richiesta r = CopieDelProgramma::Richiesta(Copie::Motivo::DallaRigaDiComando);
    // A second argument replaces the copies folder the request came with, for this run only.
    if (cartelle.size() > 1)
        r.cartellaCopie = cartelle[1];
    const Copie::Esito esito = Copie::Crea(r);
    if (!esito.riuscito()) {
        errori << CopieDelProgramma::Spiega(esito, QStringLiteral("la copia di sicurezza")) << "\n";
        return 1;
    }
    // Reached only after the new copy has succeeded, and on the same folder, time and identity the
    // copy was made with.
    Copie::Conserva(r.cartellaCopie, r.adesso, r.identita);
    // Attachments left out are only warnings on stderr: the exit code stays 0.
    for (const QString &nome : esito.tralasciati)
        errori << "Attenzione: l'allegato " << nome << " è un collegamento a un file altrove e non è nella copia.\n";
    QTextStream(stdout) << "Copia creata e verificata: " << esito.percorso << " ("
                        << (esito.manifesto.schede == 0 ? QStringLiteral("l'archivio non contiene schede")
                                                        : QStringLiteral("%1 schede").arg(esito.manifesto.schede))
                        << ")\n";
    return 0;
}

// The command line, read before any window system is needed: --help, --version and
// --copia answer in a terminal and end the program.
QString cartellaRichiesta(int argc, char **argv) {
    // Lives only in this function: Qt allows one application object at a time, so this one must be
    // gone before main builds the QApplication.
    QCoreApplication riga(argc, argv);
    Applicazione::Presenta(riga);
    QCommandLineParser opzioni;
    opzioni.setApplicationDescription(QStringLiteral("Varnelio: l'archivio personale in un minuto."));
    // An option added by hand is not acted on by process(), hence the explicit test for it further
    // down.
    const QCommandLineOption aiuto({QStringLiteral("h"), QStringLiteral("help")},
                                   QStringLiteral("Mostra questo aiuto ed esce."));
    opzioni.addOption(aiuto);
    const QCommandLineOption copia(QStringLiteral("copia"),
                                   QStringLiteral("Crea e verifica una copia di sicurezza dell'archivio nella "
                                                  "CARTELLA, senza finestre, nella cartella delle copie indicata "
                                                  "dopo di essa o in quella impostata; esce con 0 solo se la copia "
                                                  "verificata esiste."));
    opzioni.addOption(copia);
    opzioni.addVersionOption();
    opzioni.addPositionalArgument(QStringLiteral("CARTELLA"),
                                  QStringLiteral("La cartella dell'archivio (se manca: la cartella del programma, "
                                                 "se contiene un archivio, altrimenti ~/Varnelio)."),
                                  QStringLiteral("[CARTELLA]"));
    // Ends the program by itself for --version and for an unknown option.
    opzioni.process(riga);
    if (opzioni.isSet(aiuto))
        opzioni.showHelp(0);
    if (opzioni.isSet(copia))
        std::exit(copiaDallaRigaDiComando(opzioni.positionalArguments()));
    // Empty when no folder was given; the choice is then up to CartellaArchivio::Scegli.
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
    // On failure the program leaves before the folder is set or any repair is run.
    if (!CartellaArchivio::Prepara(cartella, CartellaArchivio::Modelli(eseguibile), nullptr, &solaLettura)) {
        QMessageBox::critical(nullptr, QStringLiteral("Varnelio"),
                              QStringLiteral("Attenzione: la cartella dell'archivio\n\n%1\n\nnon può essere creata o "
                                             "non è scrivibile.\n\nIl programma verrà chiuso senza modificare nulla.")
                                  .arg(QDir::toNativeSeparators(cartella)));
        return 1;
    }
    Programma::ImpostaCartella(CartellaProgramma(cartella));
    Copie::RiparaRipristino(cartella);
    if (!solaLettura)
        IdentitaArchivio::Assicura(cartella);
    PresenzaArchivio::Annuncia(cartella);
    AllegatiAperti::Riordina(); // what a program killed with attachments open left in the clear
    Applicazione::AvvisaRiparazioni();
    Applicazione::AttendiImportazioniAltrui();
    // Run before the windows exist.
    TArchivio::Ripara(Programma::Cartella().file(NomiFile::Database));
    // Needs a writable folder and no other running copy on the same archive, whose merge could
    // still be using what this tidies.
    if (!solaLettura && !PresenzaArchivio::AltreCopie(cartella))
        Unione::Riordina(cartella);
    CreaFinestre();
    frmPassword()->show();
    const int esito = applicazione.exec();
    TArchivio::FermaPreparazione(); // at once: the index being made is not needed any more
    AllegatiAperti::Rimuovi();
    // Widgets must be destroyed while the QApplication still exists, so this cannot be left to
    // happen after main returns.
    DistruggiFinestre();
    return esito;
}

/*
 * Shows the archive's cards in a grid and exports them, either to a fixed spreadsheet file or to a
 * format and place the user picks. FormShow loads the model and sets m_caricata, without which
 * both export commands refuse to start. Each command then has the user accept an unencrypted copy
 * if the archive is encrypted, and runs its writer on the model inside conAvanzamento. The
 * writer's result selects the message, and a completed export ends with an offer to open the file.
 * A later read failure in the model clears m_caricata again, which blocks exports until FormShow
 * loads successfully.
 */
#include "ExpDatabase.h"

#include "AltriFormati.h"
#include "ChiaviArchivio.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "DatabaseXls.h"
#include "DialogoFile.h"
#include "Disegni.h"
#include "Forme.h"
#include "Guida.h"
#include "Messaggi.h"
#include "OpenURL.h"
#include "Profilo.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"
#include "TabellaSchede.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QProgressDialog>
#include <QTableView>

TfrmExpDatabase::TfrmExpDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Esporta database in Microsoft Excel"), QSize(862, 560),
              Collocamento::CentroSchermo, QSize(837, 533)) {
    setObjectName(QStringLiteral("frmExpDatabase"));
    impostaSfondo(QColor(0xEEEDED), QColor(0xEEEDED));
    QWidget *p = pannello();
    auto *sfondo = new Rettangolo(p, "shpSfondo", QRect(8, 8, 821, 65), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(13, 13, 505, 55));
    imgLogo->impostaImmagine(Disegni::Intestazione(imgLogo->size(), QStringLiteral("ESPORTAZIONE IN EXCEL")));
    icoHand = new Immagine(p, "icoHand", QRect(528, 32, 31, 25));
    icoHand->impostaImmagine(Disegni::Icona(QStringLiteral("mano"), icoHand->size()).toImage());
    // The icon is drawn at the size of the button's own rectangle, so changing a rectangle below
    // also rescales its picture.
    auto pulsante = [&](const char *nome, const QRect &area, const char *icona, const QString &testo) {
        auto *b = new PulsanteImmagine(p, nome, area, Disegni::Icona(QString::fromLatin1(icona), area.size()), testo);
        b->setToolTip(testo);
        return b;
    };
    cmdEsporta = pulsante("cmdEsporta", QRect(566, 15, 49, 50), "esporta",
                          QStringLiteral("Esporta l'archivio in formato Microsoft Excel."));
    // Beyond the described commands: the other formats, in the strip's room between the
    // export and the guide.
    cmdAltroFormato = pulsante("cmdAltroFormato", QRect(620, 15, 45, 50), "formati",
                               QStringLiteral("Esporta l'archivio in un altro formato: cartella di lavoro Excel "
                                              "(.xlsx), foglio OpenDocument (.ods) o testo CSV."));
    cmdGuida = pulsante("cmdGuida", QRect(670, 13, 50, 55), "guida",
                        QStringLiteral("Visualizza la pagina della guida sensibile al contesto."));
    cmdEsci = pulsante("cmdEsci", QRect(766, 15, 40, 50), "esci", QStringLiteral("Esci da questo ambiente di lavoro."));

    // Only created here; the cards are read in FormShow, where a failure can be reported and
    // remembered in m_caricata.
    tabella = new TabellaSchede(this);
    grdRecords = new QTableView(p);
    grdRecords->setObjectName(QStringLiteral("grdRecords"));
    grdRecords->setGeometry(8, 80, 821, 409);
    grdRecords->setModel(tabella);
    grdRecords->setAlternatingRowColors(true);
    grdRecords->verticalHeader()->hide();
    grdRecords->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed); // no per-row measuring
    grdRecords->verticalHeader()->setDefaultSectionSize(21);
    grdRecords->horizontalHeader()->setHighlightSections(false);
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        grdRecords->setColumnWidth(c, TabellaSchede::Larghezza(c));
    grdRecords->setAccessibleName(QStringLiteral("Schede dell'archivio"));
    grdRecords->setTabKeyNavigation(false); // the arrows move between cells; Tab leaves the grid

    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(8, 493, 821, 32), QColor(0x6A5ACD),
                                                 QStringLiteral("Esportazione archivio in Microsoft Excel."));
    panInfo = suggerimenti->panInfo();
    // The accessible name doubles as the line shown in the hint bar, so the two cannot drift
    // apart.
    for (PulsanteImmagine *b : {cmdEsporta, cmdAltroFormato, cmdGuida, cmdEsci})
        suggerimenti->suggerisci(b, b->accessibleName());
    // The grid is registered through its viewport, because a Qt item view receives its mouse
    // events there and not on the view itself.
    for (QWidget *w : {static_cast<QWidget *>(this), p, static_cast<QWidget *>(sfondo), grdRecords->viewport()})
        suggerimenti->azzeraSopra(w);

    connect(cmdEsporta, &QAbstractButton::clicked, this, &TfrmExpDatabase::cmdEsportaClick);
    connect(cmdAltroFormato, &QAbstractButton::clicked, this, &TfrmExpDatabase::cmdAltroFormatoClick);
    connect(cmdGuida, &QAbstractButton::clicked, this, &TfrmExpDatabase::cmdGuidaClick);
    connect(cmdEsci, &QAbstractButton::clicked, this, &TfrmExpDatabase::cmdEsciClick);
    Scorciatoie::EscCome(this, {cmdEsci});
    // Reading can also fail after FormShow has returned. The flag is cleared before the message
    // appears, so a grid with cards missing is not exported as if it were whole.
    connect(tabella, &TabellaSchede::letturaFallita, this, [this] {
        m_caricata = false;
        Messaggi::Errore(Messaggi::AccessoArchivio);
    });
}

void TfrmExpDatabase::FormShow() {
    // A grid that cannot show the whole archive says so, here and when it is exported.
    try {
        tabella->carica(Programma::Cartella().file(NomiFile::Database));
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        QStringList titoli;
        // The keys are numbered from 1 with two digits: n = 1 reads "Campo 01", n = 12 reads
        // "Campo 12". The titles are appended in that order, so their place in the list is n - 1.
        for (int n = 1; n <= NumeroCampiTesto; ++n)
            titoli << archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n));
        tabella->impostaTitoli(titoli);
        // Set last, so that an ErroreArchivio from any step above leaves the exports refused.
        m_caricata = true;
    } catch (const ErroreArchivio &) {
        m_caricata = false;
        Messaggi::Errore(Messaggi::AccessoArchivio);
    }
}

// Called after a writer has reported unreadable cards. It reads the index anew to find out whether
// damaged cards are the cause.
QString TfrmExpDatabase::Illeggibile() {
    // Damaged sealed cards cannot be written to a file: they are named.
    const auto indice = TArchivio::LeggiIndice(Programma::Cartella().file(NomiFile::Database)).indice;
    // A missing index and an index without damaged cards both leave the cause unknown, so the
    // general access message is used.
    if (!indice || indice->danneggiate().empty())
        return Messaggi::AccessoArchivio;
    return QStringLiteral("Attenzione: queste schede sono danneggiate e non si possono leggere: %1. L'esportazione non "
                          "è stata fatta.\n\nSalvarle di nuovo, o riportarne una versione precedente (Ctrl+H nella "
                          "finestra delle schede), e ripetere l'esportazione.")
        .arg(Messaggi::NumeriDiSchede(indice->danneggiate(), 20));
}

// True means the export may go on. For an archive that is not encrypted the first operand already
// decides, and the question is not asked.
bool TfrmExpDatabase::InChiaroConfermato() {
    // The cards are encrypted in the archive, not in a spreadsheet.
    return !ChiaviArchivio::Cifrato(Programma::Cartella().file(NomiFile::Database))
           || Messaggi::Conferma(QStringLiteral(
               "Attenzione: le schede di questo archivio sono cifrate, ma il file esportato non lo sarà: chi lo apre "
               "può leggerle tutte. Conservarlo in un posto sicuro, ed eliminarlo quando non serve più.\n\n"
               "Esportare comunque?"));
}

void TfrmExpDatabase::cmdEsportaClick() {
    if (!m_caricata) { // an empty grid is not the archive: the old file stays
        Messaggi::Errore(Messaggi::AccessoArchivio);
        return;
    }
    if (!Messaggi::Conferma(QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a seconda "
                                           "del numero di schede presenti in archivio.\r\n\r\nSi vuole esportare i "
                                           "dati adesso?")))
        return;
    if (!InChiaroConfermato())
        return;
    // This export writes into the program's own folder, so read-only mode stops it;
    // cmdAltroFormatoClick writes where the user chooses and does not ask.
    if (Messaggi::SolaLettura())
        return;
    const QString percorso = Programma::Cartella().file(NomiFile::Esportazione);
    // The lambda captures by reference, which holds because conAvanzamento calls it before
    // returning and does not store it.
    const DatabaseXls::Esito esito = conAvanzamento([&](const AvanzamentoEsportazione &avanzamento) {
        return DatabaseXls::Scrivi(percorso, *tabella, nullptr, avanzamento);
    });
    // Whatever went wrong, the previous file stays whole.
    switch (esito) {
    // The user stopped the export, so no message is needed.
    case DatabaseXls::Esito::Interrotto:
        return;
    case DatabaseXls::Esito::ArchivioIlleggibile:
        Messaggi::Errore(Illeggibile());
        return;
    case DatabaseXls::Esito::NonScritto:
        Messaggi::Semplice(QStringLiteral("Attenzione: il sistema non permette di esportare i dati.\n\r\n\rAccertarsi "
                                          "che il file di Excel non sia già aperto."));
        return;
    case DatabaseXls::Esito::Scritto:
        break;
    }
    if (Messaggi::Conferma(QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi vuole "
                                          "aprire il file di Excel?")))
        TMisc::Open(u'"' + percorso + u'"');
}

// Runs esporta to its end on the calling thread and hands back its result unchanged. The callback
// given to it takes the rows done so far and returns false once "Interrompi" was pressed; the
// writer has to call it regularly and stop on false. The scale is the grid's row count: with 5000
// rows, a value of 2500 shows half.
EsitoEsportazione
TfrmExpDatabase::conAvanzamento(const std::function<EsitoEsportazione(const AvanzamentoEsportazione &)> &esporta) {
    QProgressDialog avanzamento(QStringLiteral("Esportazione delle schede in corso..."), QStringLiteral("Interrompi"),
                                0, tabella->rowCount(), this);
    avanzamento.setWindowTitle(windowTitle());
    avanzamento.setWindowModality(Qt::WindowModal);
    avanzamento.setMinimumDuration(500); // a quick export shows no progress at all
    const EsitoEsportazione esito = esporta([&](int righe) {
        // For a modal progress dialog setValue also processes pending events. That is how the
        // click on "Interrompi" arrives while the writer keeps this thread busy, so it has to come
        // before wasCanceled.
        avanzamento.setValue(righe);
        return !avanzamento.wasCanceled();
    });
    // Hides the dialog even when the writer ended before the last row, so it does not stay under
    // the messages that follow.
    avanzamento.reset();
    return esito;
}

namespace {

// Whether a chosen name is one of the archive's own files, which an export must never
// replace (the card file saved over as CSV would lose every card).
bool fileDellArchivio(const QString &percorso) {
    const QFileInfo scelto(percorso);
    // The default export file, NomiFile::Esportazione, is not in the list: a new export may
    // replace an earlier one.
    for (const char *nome : {NomiFile::Database, NomiFile::Archivio, NomiFile::Logo, NomiFile::Password,
                             NomiFile::Guida, NomiFile::Storico, NomiFile::Chiavi}) {
        const QFileInfo suo(Programma::Cartella().file(nome));
        // Comparing absolute paths also protects a file that does not exist yet; comparing
        // canonical paths catches a symbolic link leading to one of them. The exists test matters
        // because Qt returns an empty canonical path for a missing file: without it, a new name
        // and an absent archive file would match as two empty strings, and a good name would be
        // refused.
        if (scelto.absoluteFilePath() == suo.absoluteFilePath()
            || (scelto.exists() && scelto.canonicalFilePath() == suo.canonicalFilePath()))
            return true;
    }
    return false;
}

} // namespace

void TfrmExpDatabase::cmdAltroFormatoClick() {
    if (!m_caricata) {
        Messaggi::Errore(Messaggi::AccessoArchivio);
        return;
    }
    if (!InChiaroConfermato())
        return;
    // Filled in the order of Formati, because tipo, the filter's position set by the dialog, is
    // later used as an index into Formati. It is clamped there: with three filters, 5 would become
    // 2 and -1 would become 0.
    QStringList filtri;
    for (AltriFormati::Formato f : AltriFormati::Formati)
        filtri.append(AltriFormati::Filtro(f));
    int tipo = 0;
    const QString percorso =
        DialogoFile::SalvaConTipo(this, QStringLiteral("Esporta in un altro formato"),
                                  QDir::homePath() + QStringLiteral("/Database.xlsx"), filtri, tipo);
    if (percorso.isEmpty())
        return;
    // Tested before any writer runs, since a completed export would already have replaced the
    // file.
    if (fileDellArchivio(percorso)) {
        Messaggi::Avviso(QStringLiteral("Attenzione: «%1» è un file dell'archivio e non può essere sostituito da "
                                        "un'esportazione. Scegliere un altro nome.")
                             .arg(QFileInfo(percorso).fileName()));
        return;
    }
    // The type chosen, unless the name typed ends in another type's extension: that one.
    AltriFormati::Formato formato = AltriFormati::Formati[std::clamp(tipo, 0, int(filtri.size()) - 1)];
    // With the .xlsx filter chosen and a path ending in ".CSV", the loop switches to CSV, as case
    // is ignored. A path that matches no known extension keeps the chosen type.
    if (!percorso.endsWith(AltriFormati::Estensione(formato), Qt::CaseInsensitive))
        for (AltriFormati::Formato f : AltriFormati::Formati)
            if (percorso.endsWith(AltriFormati::Estensione(f), Qt::CaseInsensitive)) {
                formato = f;
                break;
            }
    QString errore;
    const EsitoEsportazione esito = conAvanzamento([&](const AvanzamentoEsportazione &avanzamento) {
        return AltriFormati::Scrivi(percorso, formato, *tabella, &errore, avanzamento);
    });
    const QString nome = QFileInfo(percorso).fileName();
    switch (esito) {
    case EsitoEsportazione::Interrotto:
        return;
    case EsitoEsportazione::ArchivioIlleggibile:
        Messaggi::Errore(Illeggibile());
        return;
    case EsitoEsportazione::NonScritto:
        // Both texts go into a single arg call, so a file name that itself contains %2 is not
        // mistaken for the second placeholder.
        Messaggi::Avviso(QStringLiteral("Attenzione: non è stato possibile scrivere il file «%1».\n\n%2\n\nUn file "
                                        "con lo stesso nome che c'era già è rimasto com'era.")
                             .arg(nome, errore));
        return;
    case EsitoEsportazione::Scritto:
        break;
    }
    // Native separators are for the message only; the file is opened with the path as the dialog
    // gave it.
    if (Messaggi::Conferma(QStringLiteral("Le schede in archivio sono state esportate con successo nel file "
                                          "«%1».\r\n\r\nSi vuole aprire il file?")
                               .arg(QDir::toNativeSeparators(percorso))))
        TMisc::Open(u'"' + percorso + u'"');
}

void TfrmExpDatabase::cmdGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Esportazione); }
void TfrmExpDatabase::cmdEsciClick() { chiudi(); }

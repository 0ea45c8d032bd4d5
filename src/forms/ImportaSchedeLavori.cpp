// The import window's work on the file: choosing it, its preview, the check and the
// writing, each reading done beside the window.
#include "ImportaSchede.h"

#include "Archivio.h"
#include "DialogoFile.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "Programma.h"
#include "VerificaImportazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {

// Number of card rows in the preview, not counting a row of names.
constexpr int RigheAnteprima = 100;
// The notices a check shows; the list saved to a file holds them all.
constexpr int AvvisiMostrati = 10000;
const QString TitoloImporta = QStringLiteral(" Varnelio - Importa schede");

// Writes numbers with Italian grouping, so 12345 is shown as "12.345".
QString numero(qint64 n) { return QLocale(QLocale::Italian).toString(n); }

QString nomeFile(const QString &percorso) { return QFileInfo(percorso).fileName(); }

} // namespace

// Cancelling the dialog gives an empty path and leaves the file chosen earlier, with its settings,
// as it was.
void TfrmImportaSchede::btnSfogliaClick() {
    const QString scelto = DialogoFile::Apri(
        this, QStringLiteral("Selezionare il file delle schede da importare"),
        {QStringLiteral("File di schede (*.csv *.txt *.tsv *.xls *.xlsx *.ods)"), QStringLiteral("Tutti i file (*)")});
    if (!scelto.isEmpty())
        apri(scelto);
}

// Returns true after showing a message, so a caller can put it in the condition that ends its
// work. The message takes the file's name from m_file, which must therefore still be set. riga is
// used only for an unclosed quote.
bool TfrmImportaSchede::problema(FileImportato::Problema problema, qint64 riga) {
    using FileImportato::Problema;
    QString testo;
    switch (problema) {
    case Problema::Nessuno:
        return false;
    case Problema::Cartella:
        testo = QStringLiteral("Attenzione: «%1» è una cartella. Scegliere un file.");
        break;
    case Problema::NonRegolare:
        testo = QStringLiteral("Attenzione: «%1» non è un file ordinario (è per esempio una pipe o un dispositivo) e "
                               "non può essere importato. Scegliere un file.");
        break;
    case Problema::Illeggibile:
        testo = QStringLiteral("Attenzione: il file «%1» non esiste più o non può essere letto.");
        break;
    case Problema::Vuoto:
        testo = QStringLiteral("Attenzione: il file «%1» è vuoto.");
        break;
    case Problema::SenzaValori:
        testo = QStringLiteral("Attenzione: il file «%1» non contiene alcun valore: non c'è nessuna scheda da "
                               "importare.");
        break;
    case Problema::NonTesto:
        testo = QStringLiteral("Attenzione: il file «%1» non è un file di testo con le schede (CSV), né una "
                               "cartella di lavoro (.xlsx, .ods), né un Database.xls esportato da Varnelio.");
        break;
    case Problema::NonCartellaDiLavoro:
        testo = QStringLiteral("Attenzione: il file «%1» è un archivio compresso ma non una cartella di lavoro "
                               "di Excel (.xlsx) o di OpenDocument (.ods) con almeno un foglio.");
        break;
    case Problema::XlsBinario:
        testo = QStringLiteral("Attenzione: il file «%1» è un foglio di calcolo nel vecchio formato binario .xls, "
                               "che non può essere letto.\n\nAprirlo con il programma di fogli di calcolo e "
                               "salvarlo come cartella di lavoro .xlsx o .ods, poi importare quel file.");
        break;
    case Problema::Cifrato:
        testo = QStringLiteral("Attenzione: il file «%1» è protetto da una password.\n\nAprirlo con il programma "
                               "di fogli di calcolo, togliere la password, salvarlo e importarlo di nuovo.");
        break;
    case Problema::TroppoGrande:
        testo = QStringLiteral("Attenzione: il file «%1» contiene una parte che, decompressa, sarebbe molto più "
                               "grande di qualsiasi foglio di schede: non viene letto.");
        break;
    case Problema::Danneggiato:
        testo = QStringLiteral("Attenzione: la cartella di lavoro «%1» è danneggiata e il foglio non può essere "
                               "letto.");
        break;
    // The text has two markers, but the file name is filled in at the end for all cases. This call
    // puts "%1" back in its own place while the row number takes "%2": with row 12 the text still
    // holds «%1» and already says "riga 12". A call with the number alone would have filled the
    // lowest marker, the one for the name.
    case Problema::VirgoletteAperte:
        testo = QStringLiteral("Attenzione: nel file «%1» il valore tra virgolette che inizia alla riga %2 non viene "
                               "mai chiuso.\n\nCorreggere il file, oppure, se le virgolette fanno parte dei valori, "
                               "scegliere «Virgolette: nessuna».")
                    .arg(QStringLiteral("%1"), numero(riga));
        break;
    }
    Messaggi::Avviso(testo.arg(nomeFile(m_file)));
    return true;
}

// Detects the type and settings of the file, shows them in the controls, and leaves the reading of
// the rows to caricaAnteprima.
void TfrmImportaSchede::apri(const QString &percorso) {
    // Set before the detection, because problema names the file from it.
    m_file = percorso;
    FileImportato::Rilevato r;
    if (!LavoroInCorso::Esegui(this, TitoloImporta, QStringLiteral("Lettura del file in corso..."),
                               [&](LavoroInCorso::Stato &s) { r = FileImportato::Rileva(percorso, &s.fermato); })
        || problema(r.problema)) {
        m_file.clear();
        return;
    }
    txtFile->setText(QFileInfo(percorso).absoluteFilePath());
    txtFile->setCursorPosition(0);
    m_tipo = r.formato.tipo;
    // The user's answer about the first row belongs to the previous file; for the new one the
    // guess counts again.
    m_intestazioniScelte.reset();
    // Clearing, filling and selecting all fire the lists' change signal. Without the flag each
    // change would read the file again with half-set options; with it there is a single reading,
    // at the end.
    m_aggiornando = true;
    cmbFoglio->clear();
    cmbFoglio->addItems(r.fogli);
    // Must follow the filling of the sheet list, because it counts the entries to decide whether
    // there is a sheet to choose.
    mostraSceltePerTesto(!FileImportato::FoglioDiCalcolo(m_tipo));
    cmbCodifica->setCurrentIndex(cmbCodifica->findData(int(r.formato.codifica)));
    cmbSeparatore->setCurrentIndex(cmbSeparatore->findData(int(r.formato.separatore)));
    cmbVirgolette->setCurrentIndex(0);
    // A Database.xls is a table: it has no separator or quoting to choose.
    cmbSeparatore->setEnabled(m_tipo == FileImportato::Tipo::Delimitato);
    cmbVirgolette->setEnabled(m_tipo == FileImportato::Tipo::Delimitato);
    m_aggiornando = false;
    caricaAnteprima();
}

// Reads the first rows with the settings on screen, decides whether the first one holds names, and
// then fills the grid and the column lists. A reading that is stopped or fails returns before
// m_primaRiga, the grid or the lists are touched, so the earlier preview stays.
void TfrmImportaSchede::caricaAnteprima() {
    if (m_file.isEmpty())
        return;
    Importazione::Anteprima a;
    // Taken before the work starts: the reading runs beside the window, and Qt allows widgets to
    // be used only from the thread of the interface. The function below works on this copy.
    const FileImportato::Formato f = formato();
    if (!LavoroInCorso::Esegui(this, TitoloImporta, QStringLiteral("Lettura del file in corso..."),
                               [&](LavoroInCorso::Stato &s) {
                                   // One row more than the preview holds, so that 100 cards remain
                                   // even if the first row turns out to be names.
                                   a = Importazione::LeggiAnteprima(m_file, f, RigheAnteprima + 1, &s.fermato);
                               }))
        return;
    // An unclosed quote may lie far beyond the preview: the check says where.
    if (a.problema != FileImportato::Problema::VirgoletteAperte && problema(a.problema))
        return;
    // A lack of values among the first rows proves nothing unless they were the whole file. In a
    // longer file, values may still follow.
    if (!a.valori && a.tutto) {
        problema(FileImportato::Problema::SenzaValori);
        return;
    }
    std::vector<QStringList> &righe = a.righe;
    // Copied before the row may be removed from the preview below. offriColonne and
    // btnVerificaClick go on using it for the column names.
    m_primaRiga = righe.empty() ? QStringList() : righe.front();
    QStringList titoli;
    // Matching uses the titles as they are shown, so a file whose columns bear the user's own
    // field names is recognised too.
    for (QLabel *t : titDestinazione)
        titoli.append(t->text());
    Importazione::Mappatura m = Importazione::MappaturaAutomatica(m_primaRiga, titoli);
    // Kept aside because no drop-down can hold it; mappatura() adds it back when the columns have
    // names.
    m_colonnaNumero = m.colonnaNumero;
    // The first row is the columns' names when some of them are names of the card's parts
    // (always in a Database.xls), unless the user says otherwise.
    const bool intestazioni =
        m_tipo == FileImportato::Tipo::TabellaHtml || m_intestazioniScelte.value_or(m.intestazioni);
    m.intestazioni = intestazioni;
    // Without the flag, ticking the box would be taken for the user's decision and would start
    // this reading again. The box has to be set before offriColonne, which reads it.
    m_aggiornando = true;
    chkIntestazioni->setChecked(intestazioni);
    m_aggiornando = false;
    // One name for each column, even where the first row is shorter or blank: column 2 without a
    // name becomes "Colonna 3".
    QStringList nomi;
    for (int c = 0; c < a.colonne; ++c)
        nomi.append(intestazioni && !m_primaRiga.value(c).trimmed().isEmpty()
                        ? m_primaRiga.value(c)
                        : QStringLiteral("Colonna %1").arg(c + 1));
    if (intestazioni && !righe.empty())
        righe.erase(righe.begin());
    // Of 101 rows read, taking the names away leaves 100 and nothing more is dropped. Without
    // names the last one goes. A file of 40 rows loses none here.
    if (int(righe.size()) > RigheAnteprima)
        righe.pop_back();
    // The rows are moved into the model, so a.righe must not be read after this; the column counts
    // in a are still valid.
    m_anteprima->imposta(nomi, std::move(righe));
    offriColonne(a.colonne);
    mostraMappatura(m);
    if (a.colonneInTutto > a.colonne)
        Messaggi::Informazione(QStringLiteral("Il file ha %1 colonne: ai campi della scheda si possono abbinare "
                                              "soltanto le prime %2.")
                                   .arg(numero(a.colonneInTutto), numero(FileImportato::ColonneTenute)));
}

// Checks the whole file, shows the result in a window of its own, and writes only if the user
// confirms there. Everything before the final call to scrivi leaves the archive unchanged.
void TfrmImportaSchede::btnVerificaClick() {
    if (Messaggi::SolaLettura())
        return;
    if (m_file.isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: scegliere prima il file da importare."));
        btnSfoglia->setFocus();
        return;
    }
    // The mapping and the format are read once and the same values serve for the check, the saved
    // list and the writing, so what is written follows the settings that were checked.
    const Importazione::Mappatura m = mappatura();
    // An unassigned part holds -1. The column of the cards' numbers does not count as a field, so
    // that column alone is not enough to import.
    if (std::all_of(m.colonna.begin(), m.colonna.end(), [](int c) { return c < 0; })) {
        Messaggi::Avviso(QStringLiteral("Attenzione: per importare le schede è necessario indicare la colonna del "
                                        "file di almeno un campo della scheda."));
        cmbDestinazione.front()->setFocus();
        return;
    }
    const FileImportato::Formato f = formato();
    std::vector<Importazione::Avviso> avvisi;
    Importazione::Esame esame;
    // The conditions are tested from left to right: after a stop, problema is not reached and no
    // message appears. Otherwise it reports what is wrong, with the row for an unclosed quote.
    if (!LavoroInCorso::Esegui(this, TitoloImporta, QStringLiteral("Verifica del file in corso..."),
                               [&](LavoroInCorso::Stato &s) {
                                   esame = Importazione::Esamina(
                                       m_file, f, m,
                                       [&](const Importazione::Avviso &a) {
                                           // Notices beyond the limit are dropped from memory
                                           // only; the check itself goes on to the end of the
                                           // file.
                                           if (int(avvisi.size()) < AvvisiMostrati)
                                               avvisi.push_back(a);
                                       },
                                       s.avanzamento());
                               })
        || esame.interrotto || problema(esame.problema, esame.rigaProblema))
        return;
    // Rows longer than the first ones bring columns of their own to choose from.
    if (esame.colonne > cmbDestinazione.front()->count() - 1)
        offriColonne(esame.colonne);
    if (esame.schede == 0) {
        Messaggi::Informazione(
            QStringLiteral("Il file «%1» non contiene nessuna scheda da importare.").arg(nomeFile(m_file)));
        return;
    }
    // Number the first new card would get, for display in the check window: an archive of 250
    // cards gives 251. The archive is closed again before that window opens. The final message
    // takes its numbers from the writing itself, not from this one.
    int prossima = 1;
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        prossima = archivio.NumeroSchede() + 1;
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        Messaggi::Errore(Messaggi::AccessoArchivio);
        return;
    }
    // One entry for each column the check found, so the positions match the column indexes.
    // Entries are empty when the file has no names or the first row ends earlier.
    QStringList intestazioni;
    for (int c = 0; c < esame.colonne; ++c)
        intestazioni.append(m.intestazioni ? m_primaRiga.value(c).trimmed() : QString());
    bool confermata = false;
    // A copy that receives the user's answers on missing codes and dates. m stays as it was
    // checked, and the saved list is made from it.
    Importazione::Mappatura riempita = m;
    // The window is modal, so this call returns only when it closes. That is why the functions
    // inside can capture the local variables by reference and confermata can be read right after.
    ApriModale<TfrmVerificaImportazione>(this, [&](TfrmVerificaImportazione &v) {
        v.mostra(esame, prossima, avvisi, intestazioni, [&](const QString &destinazione) {
            bool salvato = false;
            // The list is produced from the file and its settings rather than from avvisi, which
            // is cut at its limit. salvato starts as false and tells the check window how the
            // saving went.
            LavoroInCorso::Esegui(&v, TitoloImporta, QStringLiteral("Salvataggio dell'elenco in corso..."),
                                  [&](LavoroInCorso::Stato &) {
                                      salvato = Importazione::SalvaElenco(destinazione, m_file, f, m, intestazioni);
                                  });
            return salvato;
        });
        // The answers are copied while the check window still exists. Closing it in another way
        // leaves confermata false, and nothing is written.
        connect(&v, &TfrmVerificaImportazione::confermata, this, [&] {
            confermata = true;
            riempita.codiceMancante = v.codiceMancante();
            riempita.dataMancante = v.dataMancante();
        });
    });
    if (confermata)
        scrivi(f, riempita, esame.impronta);
}

// Reads the file again with the checked settings and adds its cards to the archive. The
// fingerprint taken during the check goes along, so that a file changed since then is refused with
// FileCambiato. Only success closes the window; after the other outcomes it stays open with its
// choices, ready for another attempt.
void TfrmImportaSchede::scrivi(const FileImportato::Formato &f, const Importazione::Mappatura &m,
                               const FileImportato::Impronta &verificato) {
    Importazione::Scrittura s;
    // The value returned by Esegui is not needed: a stop also arrives as an outcome in s.esito.
    LavoroInCorso::Esegui(this, TitoloImporta, QStringLiteral("Importazione delle schede in corso..."),
                          [&](LavoroInCorso::Stato &stato) {
                              s = Importazione::Scrivi(Programma::Cartella().file(NomiFile::Database), m_file, f, m,
                                                       verificato, stato.avanzamento());
                          });
    switch (s.esito) {
    case Importazione::EsitoScrittura::Scritte:
        // Both ends are included, so cards 251 to 260 make 260 - 251 + 1 = 10. The cast makes the
        // subtraction run in 64 bits. Equal ends mean one card, which has its own wording.
        Messaggi::Informazione(
            s.ultimo == s.primo
                ? QStringLiteral("È stata importata 1 scheda, con il numero %1.").arg(numero(s.primo))
                : QStringLiteral("Sono state importate %1 schede, dalla numero %2 alla numero %3.")
                      .arg(numero(qint64(s.ultimo) - s.primo + 1), numero(s.primo), numero(s.ultimo)));
        close();
        return;
    case Importazione::EsitoScrittura::Interrotta:
        Messaggi::Informazione(QStringLiteral("Importazione interrotta: nessuna scheda è stata importata."));
        return;
    case Importazione::EsitoScrittura::FileCambiato:
        Messaggi::Avviso(QStringLiteral("Attenzione: il file «%1» è cambiato dopo la verifica. Nessuna scheda è stata "
                                        "importata: verificare di nuovo il file con «Verifica e importa».")
                             .arg(nomeFile(m_file)));
        return;
    case Importazione::EsitoScrittura::Occupato:
        Messaggi::Avviso(QStringLiteral("Attenzione: l'archivio è in uso da un'altra copia del programma aperta sulla "
                                        "stessa cartella. Nessuna scheda è stata importata: riprovare tra qualche "
                                        "istante."));
        return;
    case Importazione::EsitoScrittura::FileIlleggibile:
        Messaggi::Avviso(QStringLiteral("Attenzione: il file «%1» non può più essere letto fino alla fine. Nessuna "
                                        "scheda è stata importata.")
                             .arg(nomeFile(m_file)));
        return;
    // Leaves the switch for the general error below, which concerns the archive's folder and disk
    // rather than the imported file.
    case Importazione::EsitoScrittura::NonScritte:
        break;
    }
    Messaggi::Errore(QStringLiteral("Attenzione: il sistema non permette di scrivere le schede nell'archivio. Nessuna "
                                    "scheda è stata importata.\n\r\n\rAccertarsi di possedere i privilegi di "
                                    "scrittura nella cartella dell'archivio e che il disco non sia pieno."));
}

// The card window's browsing and its writing of cards: first, last, back, forward, new,
// save and duplicate.
#include "Database.h"

#include "Archivio.h"
#include "Blocco.h"
#include "CartellaProgramma.h"
#include "ChiaviArchivio.h"
#include "CopieDelProgramma.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>

namespace {

const QString ArchivioVuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");

} // namespace

// --- browsing ----------------------------------------------------------------------------------

void TfrmDatabase::mostraDanneggiata(int numero) {
    // Shown empty with its number: a version of it can be brought back, or it can be typed
    // again and saved over.
    conservaBozza();
    // The draft had to be taken first: conservaBozza reads both the controls and lblPosizione, and
    // these lines overwrite them.
    m_scheda.svuota();
    lblPosizione->setText(QString::number(numero));
    // The emptied card becomes the baseline, so leaving it untouched produces no draft.
    ricordaMostrata();
    Messaggi::Avviso(QStringLiteral(
        "Attenzione: la scheda %1 è danneggiata e non si può leggere: il suo contenuto cifrato è stato cambiato "
        "fuori dal programma, o da un guasto del disco. Le altre schede si leggono e si salvano come sempre.\n\n"
        "Una sua versione precedente, se c'è, si ritrova con «Versioni precedenti» (Ctrl+H); altrimenti la si può "
        "scrivere di nuovo e salvare.")
                         .arg(numero));
}

// Runs lavoro on an archive opened for this one call. A text that lavoro returns is shown as
// information, an empty one shows nothing. The result is false when one of the handled exceptions
// ended the work, and by then the user has already been told, so callers only need to stop.
bool TfrmDatabase::usaArchivio(const std::function<QString(TArchivio &)> &lavoro) {
    panInfo->clear(); // what the line said was about what came before
    QString messaggio;
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        messaggio = lavoro(archivio);
        // Closed inside the try, so that an ErroreArchivio raised while closing is reported too
        // and the success message is not shown.
        archivio.Chiudi();
    } catch (const AttesaInterrotta &) {
        Messaggi::Informazione(QStringLiteral("La scheda non è stata salvata: un'importazione è in corso in un'altra "
                                              "copia del programma.\n\nLa scheda resta nella finestra com'è: premere "
                                              "Salva quando l'importazione è finita."));
        return false;
    } catch (const SchedaDanneggiata &e) {
        // The exception carries the card's number, which becomes the current position. Browsing
        // can therefore go past a damaged card: after card 7 fails, forward asks for 8 and back
        // for 6.
        mostraDanneggiata(e.numero());
        return false;
    } catch (const ErroreArchivio &e) {
        if (e.codice() == ENOKEY || e.codice() == ESTALE) {
            // Another copy of the program encrypted or replaced the archive meanwhile.
            Messaggi::Avviso(QStringLiteral(
                "Attenzione: l'archivio è stato cifrato o sostituito (da un'altra copia del programma, o da una copia "
                "di sicurezza ripristinata), e la sua chiave non è aperta qui. Nulla è stato salvato.\n\nIl programma "
                "torna alla finestra di accesso: accedere di nuovo per continuare."));
            BloccaArchivio();
            return false;
        }
        // EBADMSG gets its own explanation only while the archive is encrypted; the same code on a
        // plain archive falls to the general access message, like the remaining errors.
        if (e.codice() == EBADMSG && ChiaviArchivio::Cifrato(Programma::Cartella().file(NomiFile::Database)))
            Messaggi::Avviso(CopieDelProgramma::SchedeNonCifrate());
        else
            Messaggi::Errore(Messaggi::AccessoArchivio);
        return false;
    }
    // Shown after the try block, when the archive is already closed, so it is not held open while
    // the message waits for the user.
    if (!messaggio.isEmpty())
        Messaggi::Informazione(messaggio);
    return true;
}

void TfrmDatabase::cmdPrimoClick() {
    usaArchivio([this](TArchivio &archivio) {
        if (archivio.NumeroSchede() == 0)
            return ArchivioVuoto;
        mostraNumero(archivio, 1);
        return QString();
    });
}

void TfrmDatabase::cmdUltimoClick() {
    usaArchivio([this](TArchivio &archivio) {
        // Cards are numbered from 1, so the count is also the number of the last card.
        const int schede = archivio.NumeroSchede();
        if (schede == 0)
            return ArchivioVuoto;
        mostraNumero(archivio, schede);
        return QString();
    });
}

void TfrmDatabase::cmdAvantiClick() {
    usaArchivio([this](TArchivio &archivio) {
        // A card not yet in the archive has no number and counts as 0, so forward from it leads to
        // card 1.
        if (Testo::Rifila(lblPosizione->text()).isEmpty())
            lblPosizione->setText(QStringLiteral("0"));
        const int numero = Testo::Rifila(lblPosizione->text()).toInt();
        const int schede = archivio.NumeroSchede();
        if (schede == 0) {
            // Takes back the "0" written above. cmdSalvaClick recognises a new card by its empty
            // position; with "0" left there it would try to write card 0 instead of appending.
            lblPosizione->clear();
            return ArchivioVuoto;
        }
        if (numero < schede) // at the last card, or beyond: nothing changes
            mostraNumero(archivio, numero + 1);
        return QString();
    });
}

void TfrmDatabase::cmdIndietroClick() {
    usaArchivio([this](TArchivio &archivio) {
        const QString posizione = Testo::Rifila(lblPosizione->text());
        if (posizione == QLatin1String("1")) // at the first card: not even counted
            return QString();
        if (archivio.NumeroSchede() == 0)
            return ArchivioVuoto;
        // Back from a card without a number opens card 1; from 7 it opens 6.
        mostraNumero(archivio, posizione.isEmpty() ? 1 : posizione.toInt() - 1);
        return QString();
    });
}

// --- new, save, duplicate ----------------------------------------------------------------------

void TfrmDatabase::cmdNuovoClick() {
    // Cleared before conservaBozza and not after, because that call may put its draft notice on
    // this line.
    panInfo->clear();
    conservaBozza();
    m_scheda.svuota();
    // Without a new baseline the emptied boxes would differ from the previous card, and the next
    // conservaBozza would keep a blank card as a draft.
    ricordaMostrata();
    txtCampo.front()->setFocus();
}

// Stops at the first required box found empty, in the order of the table, and puts the cursor
// there. After that the position decides: a number overwrites that card, an empty position appends
// a new one.
void TfrmDatabase::cmdSalvaClick() {
    const struct {
        QLineEdit *casella;
        const char *avviso;
    } obbligatori[] = {
        {txtCampo.front(), "Attenzione: per salvare la scheda è necessario compilare il primo campo del database."},
        {txtCodice, "Attenzione: per salvare la scheda è necessario compilare il campo Codice."},
        {txtData, "Attenzione: per salvare la scheda è necessario compilare il campo Data."},
    };
    for (const auto &o : obbligatori)
        if (Testo::Rifila(o.casella->text()).isEmpty()) {
            Messaggi::Avviso(QString::fromUtf8(o.avviso));
            o.casella->setFocus();
            return;
        }
    if (Messaggi::SolaLettura())
        return;
    usaArchivio([this](TArchivio &archivio) {
        const TScheda scheda = m_scheda.scheda();
        const QString posizione = Testo::Rifila(lblPosizione->text());
        if (!posizione.isEmpty()) {
            const int numero = posizione.toInt();
            archivio.ScriviScheda(numero, scheda);
            // Writes the number back in plain form: a position of "007" is shown as 7.
            lblPosizione->setText(QString::number(numero));
            // Reached only when the write did not throw. After a failure the baseline stays the
            // old one, so the edits still count as unsaved and can be kept as a draft.
            ricordaMostrata();
            return QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
        }
        // Showing the number given by AccodaScheda ties the window to the new card: a second Salva
        // overwrites it instead of adding another.
        lblPosizione->setText(QString::number(archivio.AccodaScheda(scheda)));
        ricordaMostrata();
        return QStringLiteral("La scheda corrente è stata inserita in archivio.");
    });
}

void TfrmDatabase::cmdDuplicaClick() {
    if (Testo::Rifila(lblPosizione->text()).isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                        "questa è stata inserita in archivio."));
        return;
    }
    for (QLabel *etichetta : lblFile + lblDesc)
        etichetta->clear();
    // Dropping the number is what makes the copy: the typed text stays in the controls, and the
    // next Salva finds no position and appends.
    lblPosizione->clear();
    m_mostrata = m_vuota; // a duplicate left unsaved is typed content: none of it is in the archive yet
    // Opening and closing only makes sure the archive can be reached.
    if (!usaArchivio([](TArchivio &) { return QString(); }))
        return;
    txtCampo.front()->setFocus();
    Messaggi::Informazione(
        QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                       "Al termine premere Salva per inserire la scheda in archivio."));
}

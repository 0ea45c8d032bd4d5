// The restores of the backup copies window: over this archive, or into a new folder.
#include "CopieSicurezza.h"

#include "CartellaProgramma.h"
#include "CopieDelProgramma.h"
#include "DialogoFile.h"
#include "FormatoSchede.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Scheda.h"

#include <QDir>
#include <QFileInfo>
#include <QTableView>

using CopieDelProgramma::Quando;
using CopieDelProgramma::Schede;

namespace {
// The count comes from the size of the file: DelFile fills in the format from the card file, and
// the format turns the byte size into a number of cards. No card is read for it.
qint64 schedeDi(const QString &carte) {
    FormatoSchede formato;
    FormatoSchede::DelFile(carte, formato);
    return formato.schede(QFileInfo(carte).size());
}
} // namespace

// An empty result means that the user cancelled or that the manifest could not be read. The
// callers then just return, because a failed read has already been reported here. The manifest is
// filled in whenever a path is returned.
QString TfrmCopieSicurezza::copiaScelta(Copie::Manifesto *manifesto) {
    const int riga = grdCopie->currentIndex().row();
    // With no current row the index is invalid and row() gives -1, which leads to the file dialog.
    // The list and m_copie must stay in the same order, since the row number is used directly as
    // the position in the vector.
    if (riga >= 0 && std::size_t(riga) < m_copie.size()) {
        *manifesto = m_copie[std::size_t(riga)].manifesto;
        return m_copie[std::size_t(riga)].percorso;
    }
    const QString percorso = DialogoFile::Apri(this, QStringLiteral("Scegliere la copia da ripristinare"),
                                               {QStringLiteral("Copie di sicurezza (*.zip)")}, false,
                                               CopieDelProgramma::Leggi().cartella);
    // A cancelled dialog gives an empty path, which skips the reading and is returned as it is.
    if (!percorso.isEmpty()) {
        // What it is, for the question; the restore checks it whole before anything changes.
        const Copie::Esito letto = Copie::LeggiManifesto(percorso);
        if (!letto.riuscito()) {
            Messaggi::Avviso(CopieDelProgramma::Spiega(letto, QStringLiteral("la lettura della copia")));
            return {};
        }
        *manifesto = letto.manifesto;
    }
    return percorso;
}

// A copy of this archive takes one question, a copy of another archive takes two. Refusing either
// one gives false, and nothing has been touched by then.
bool TfrmCopieSicurezza::confermaRipristino(const Copie::Manifesto &m) {
    if (!Messaggi::Conferma(QStringLiteral("Ripristinare la copia del %1 (%2)?\n\nTutte le schede, le "
                                           "impostazioni, la password e gli allegati attuali verranno sostituiti da "
                                           "quelli della copia. Prima viene creata una copia dello stato attuale, "
                                           "così anche il ripristino si può annullare.")
                                .arg(Quando(m.creata), Schede(m.schede))))
        return false;
    if (CopieDelProgramma::DiQuestoArchivio(m))
        return true;
    // Two archives may have the same name: their folders and cards tell them apart.
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    const QString nome = CopieDelProgramma::NomeArchivio();
    // A copy without an archive name is called by its folder, so the question then shows the same
    // text for both %1 and %2.
    const QString copia = m.archivio.isEmpty() ? m.cartella : m.archivio;
    // The six values go in with a single arg() call, which replaces all the markers in one pass.
    // With chained calls, an archive name that contains "%2" would itself be taken for a marker.
    return Messaggi::ConfermaPrudente(
        QStringLiteral("Attenzione: la copia scelta è di un altro archivio.\n\nLa copia: «%1», cartella %2, %3.\n"
                       "Questo archivio: «%4», cartella %5, %6.\n\nRipristinandola, questo archivio diventa l'altro: "
                       "le sue schede, le impostazioni e gli allegati verranno sostituiti, e la password diventerà "
                       "quella dell'altro archivio. Ripristinare comunque la copia dell'altro archivio?")
            .arg(copia, m.cartella, Schede(m.schede), nome, QDir(Programma::Cartella().percorso()).dirName(),
                 Schede(schedeDi(carte))));
}

void TfrmCopieSicurezza::btnRipristinaClick() {
    if (Messaggi::SolaLettura())
        return;
    Copie::Manifesto m;
    const QString copia = copiaScelta(&m);
    if (copia.isEmpty())
        return;
    if (!confermaRipristino(m))
        return;
    // Describes the present archive before the work starts. It serves twice below: its path is the
    // target of the restore, and the whole request is what the copy of the current state is made
    // from.
    const Copie::Richiesta attuale = CopieDelProgramma::Richiesta(Copie::Motivo::PrimaDelRipristino);
    Copie::Esito esito;
    LavoroInCorso::Esegui(this, CopieDelProgramma::Titolo, QStringLiteral("Ripristino della copia in corso..."),
                          [&](LavoroInCorso::Stato &s) {
                              // Ripristina receives a function that makes the copy, not a finished
                              // copy, so the copy promised in the question is made from within the
                              // restore. The lambdas capture local variables by reference, so the
                              // work must be over when Esegui returns; esito is read straight
                              // after it.
                              esito = Copie::Ripristina(copia, attuale.archivio, s.avanzamento(),
                                                        [&] { return Copie::Crea(attuale); });
                          });
    // A failed restore may still have made the copy of the current state, so the list is refreshed
    // before the message. m_ripristinato stays false and the window stays open.
    if (!esito.riuscito()) {
        aggiorna();
        Messaggi::Avviso(CopieDelProgramma::Spiega(esito, QStringLiteral("il ripristino della copia")));
        return;
    }
    // Set only after a successful restore and before close(), because whoever opened the window
    // reads ripristinato() to decide whether to go back to the login.
    m_ripristinato = true;
    Messaggi::Semplice(QStringLiteral("È stata ripristinata la copia del %1, con %2.\n\nIl programma "
                                          "torna ora alla finestra di accesso, perché la password dell'archivio "
                                          "può essere cambiata.")
                               .arg(Quando(m.creata), Schede(m.schede)));
    close();
}

// The present archive is not replaced on this path, so confermaRipristino is not asked,
// m_ripristinato stays false and the window remains open afterwards.
void TfrmCopieSicurezza::btnRipristinaAltroveClick() {
    Copie::Manifesto m;
    const QString copia = copiaScelta(&m);
    if (copia.isEmpty())
        return;
    const QString cartella = DialogoFile::Cartella(this, QStringLiteral("Scegliere la cartella del nuovo archivio"),
                                                   QDir::homePath());
    if (cartella.isEmpty())
        return;
    Copie::Esito esito;
    LavoroInCorso::Esegui(this, CopieDelProgramma::Titolo, QStringLiteral("Ripristino della copia in corso..."),
                          [&](LavoroInCorso::Stato &s) {
                              esito = Copie::RipristinaAltrove(copia, cartella, s.avanzamento());
                          });
    if (!esito.riuscito()) {
        Messaggi::Avviso(CopieDelProgramma::Spiega(esito, QStringLiteral("il ripristino della copia")));
        return;
    }
    // %3 occurs twice in the text, and the one argument fills both places.
    Messaggi::Semplice(QStringLiteral("La copia del %1, con %2, è stata ripristinata nella cartella\n\n"
                                          "%3\n\nPer aprire quell'archivio, avviare il programma con la cartella: "
                                          "varnelio \"%3\".")
                               .arg(Quando(m.creata), Schede(m.schede), QDir::toNativeSeparators(cartella)));
}


// The work of the "Protezione dei dati" window: encrypting the archive, taking its
// encryption away, deleting the backup copies left in the clear.
#include "ProtezioneDati.h"

#include "Annunci.h"
#include "ArchivioPassword.h"
#include "CartellaProgramma.h"
#include "ChiaveRecupero.h"
#include "ChiediPassword.h"
#include "CopieDelProgramma.h"
#include "Inattivita.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "PasswordNormalizzata.h"
#include "PresenzaArchivio.h"
#include "Programma.h"
#include "Protezione.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLocale>
#include <QRandomGenerator>

namespace {

// Heads the progress window for both directions, since ConversioneConCopia serves encrypting and
// decrypting alike.
const QString TitoloProtezione = QStringLiteral("Varnelio - Protezione dei dati");

} // namespace

// Each case puts only the reason into perche, and the shared frame at the end adds what was not
// done and that nothing changed. cosa needs its article and must be feminine singular, because the
// frame goes on with "non è stata fatta": "la cifratura" with GiaCifrato gives "Attenzione: la
// cifratura non è stata fatta: l'archivio è già cifrato." There is no default, so a new Errore
// value without a case would reach the frame with an empty reason.
QString SpiegaConversione(const Protezione::Esito &e, const QString &cosa) {
    QString perche;
    switch (e.errore) {
    // These two return a whole sentence that never uses cosa, which is why the click handlers can
    // pass an empty one for an interruption.
    case Protezione::Errore::Nessuno:
    case Protezione::Errore::Interrotta:
        return QStringLiteral("Operazione interrotta: nulla è stato cambiato.");
    case Protezione::Errore::GiaCifrato:
        perche = QStringLiteral("l'archivio è già cifrato.");
        break;
    case Protezione::Errore::NonCifrato:
        perche = QStringLiteral("l'archivio non è cifrato.");
        break;
    case Protezione::Errore::SenzaChiave:
        perche = QStringLiteral("la chiave delle schede non è aperta: accedere di nuovo all'archivio e riprovare.");
        break;
    case Protezione::Errore::ArchivioInUso:
        perche = QStringLiteral("un'altra copia del programma ha aperto questo archivio (anche su un altro computer, "
                                "in una cartella condivisa). Chiuderla e riprovare.");
        break;
    // The cause lies in the nested result e.copia, so CopieDelProgramma words it as a full message
    // of its own. It skips the frame and only adds that the conversion did not go ahead without
    // its copy.
    case Protezione::Errore::Copia:
        return CopieDelProgramma::Spiega(e.copia, QStringLiteral("la copia di sicurezza prima della conversione"))
               + QStringLiteral("\n\nSenza la copia %1 non è stata fatta: nulla è stato cambiato.").arg(cosa);
    case Protezione::Errore::SchedeDanneggiate:
        perche = QStringLiteral("queste schede sono danneggiate e non si possono leggere: %1. Togliendo la cifratura "
                                "andrebbero perse. Salvarle di nuovo, o riportarne una versione precedente (Ctrl+H "
                                "nella finestra delle schede), e riprovare.")
                     .arg(Messaggi::NumeriDiSchede(e.schede, 20));
        break;
    case Protezione::Errore::FileDanneggiati:
        perche = QStringLiteral("questi file non si possono leggere interi: %1. Ripristinarli da una copia di "
                                "sicurezza, oppure (lo storico) svuotare lo storico in «Copie di sicurezza», e "
                                "riprovare.")
                     .arg(e.file.join(QStringLiteral(", ")));
        break;
    case Protezione::Errore::DiscoPieno:
        perche = QStringLiteral("lo spazio sul disco non basta: durante la conversione servono circa altrettanti byte "
                                "quanti ne occupa l'archivio.");
        break;
    case Protezione::Errore::Lettura:
        perche = QStringLiteral("un file dell'archivio non si può leggere (%1).").arg(e.dettaglio);
        break;
    case Protezione::Errore::Scrittura:
        perche = QStringLiteral("non è stato possibile scrivere nella cartella dell'archivio (%1).").arg(e.dettaglio);
        break;
    }
    // Both values go in with a single arg call. Chained calls would search the text already
    // inserted, and a file name or system detail containing "%2" would then be taken for a
    // placeholder.
    return QStringLiteral("Attenzione: %1 non è stata fatta: %2\n\nNulla è stato cambiato: l'archivio è com'era.")
        .arg(cosa, perche);
}

// The result comes out through esito, which the lambda fills by reference, so this relies on
// Esegui returning only after the work has ended. If the work never ran, the caller would get a
// default-built Esito.
Protezione::Esito ConversioneConCopia(
    QWidget *finestra, const QString &testo, Copie::Motivo motivo,
    const std::function<Protezione::Esito(const std::function<Copie::Esito()> &, const Protezione::Avanzamento &)>
        &lavoro) {
    Protezione::Esito esito;
    LavoroInCorso::Esegui(finestra, TitoloProtezione, testo, [&](LavoroInCorso::Stato &s) {
        // The request is built here but the copy is not made yet: lavoro receives a function and
        // decides when to call it, so it can do its own checks first. The request is captured by
        // value, and it reports to the same progress window as the conversion.
        Copie::Richiesta copia = CopieDelProgramma::Richiesta(motivo);
        copia.avanzamento = s.avanzamento();
        esito = lavoro([copia] { return Copie::Crea(copia); }, s.avanzamento());
    });
    return esito;
}

// On true, password holds the typed text and the caller has to clear it as soon as it is no longer
// needed. A cancelled question returns false without a word, a refused password returns false
// after a message, so callers just return. recupero is there only because Chiedi wants the
// argument; its value is not read.
bool TfrmProtezioneDati::passwordConfermata(const QString &perche, QString &password) {
    bool recupero = false;
    if (!TfrmChiediPassword::Chiedi(this, QStringLiteral("Conferma della password"), perche, false, password, recupero))
        return false;
    // Whatever verifica answers other than Accettata is treated as a wrong password. The check
    // goes against the password file of the current archive folder.
    if (ArchivioPassword(Programma::Cartella().file(NomiFile::Password)).verifica(password)
        != ArchivioPassword::Esito::Accettata) {
        // Cleared ahead of the message, so the refused text is not held for as long as the message
        // is open.
        Cancella(password);
        Messaggi::Semplice(QStringLiteral("Attenzione: password errata."));
        return false;
    }
    return true;
}

// The questions run from the cheapest to the most demanding: read-only, initial password, other
// open copies, password, recovery key. All of them come before ConversioneConCopia, so leaving at
// any of these points leaves the archive's cards as they were.
void TfrmProtezioneDati::btnCifraClick() {
    if (Messaggi::SolaLettura())
        return;
    const QString cartella = Programma::Cartella().percorso();
    // Both answers end in the return below: encryption never goes on with the initial password,
    // and a yes only decides where the user is led next.
    if (ArchivioPassword(Programma::Cartella().file(NomiFile::Password)).iniziale()) {
        if (Messaggi::Conferma(QStringLiteral(
                "Attenzione: la password dell'archivio è ancora quella iniziale dell'installazione, che la guida "
                "indica a tutti: con essa chiunque aprirebbe anche le schede cifrate. Prima di cifrare l'archivio "
                "occorre cambiare la password.\n\nPassare ora alla finestra «Cambia password»? Dopo il cambio si "
                "accede con la nuova password e si torna qui."))) {
            // Set before close(), so that whoever opened this window finds the flag through
            // cambiaPassword() once it is shut.
            m_cambiaPassword = true;
            close();
        }
        return;
    }
    // Asked before the password, so the user does not type it for a conversion that cannot start.
    // The Esito is made by hand with only its error filled in, which is all SpiegaConversione
    // reads for ArchivioInUso.
    if (PresenzaArchivio::AltreCopie(cartella)) {
        Messaggi::Avviso(SpiegaConversione({Protezione::Errore::ArchivioInUso, {}, {}, {}, {}}, QStringLiteral("la cifratura")));
        return;
    }
    QString digitata;
    if (!passwordConfermata(QStringLiteral("Per cifrare l'archivio, immettere la password con cui si accede."),
                            digitata))
        return;
    // The typed text is turned into the form Cifra takes and cleared at once, because the recovery
    // key window comes next and stays open for as long as the user needs.
    const PasswordNormalizzata password(digitata);
    Cancella(digitata);
    // The recovery key first: once the cards are encrypted, it must already be kept.
    const ChiaviArchivio::CodiceRecupero codice = ChiaviArchivio::CodiceRecupero::Nuovo();
    {
        // bounded excludes its upper end, so the random group index runs from 0 to Gruppi - 1:
        // with six groups, 0 to 5. The enclosing braces destroy this window before the conversion
        // starts, so the key is not kept on screen during the work.
        TfrmChiaveRecupero finestra(this, codice.inGruppi(),
                                    int(QRandomGenerator::system()->bounded(ChiaviArchivio::CodiceRecupero::Gruppi)),
                                    CopieDelProgramma::NomeArchivio());
        finestra.exec();
        // Without the confirmation nothing has been encrypted with this key yet, so it can simply
        // be dropped. The next attempt draws a new one, and a key noted down from a cancelled
        // attempt will not open the archive.
        if (!finestra.confermata()) {
            Annunci::Stato(panInfo, QStringLiteral("Cifratura annullata: nulla è cambiato."));
            return;
        }
    }
    // The lambda holds cartella, password and codice by reference. That works because the call
    // returns only when the conversion is over, while all three are still alive here.
    const Protezione::Esito esito = ConversioneConCopia(
        this,
        QStringLiteral("Cifratura dell'archivio in corso...\n\nPrima una copia di sicurezza verificata, poi le schede, "
                       "le versioni precedenti e gli allegati."),
        Copie::Motivo::PrimaDellaCifratura, [&](const auto &copia, const auto &avanzamento) {
            return Protezione::Cifra(cartella, password, codice, copia, avanzamento);
        });
    // Refreshed before the outcome is looked at, so the window behind the next message already
    // shows the state the archive is really in, after a failure too.
    aggiorna();
    if (!esito.riuscito()) {
        // An interruption is the user's own choice and gets a quiet line in panInfo; the other
        // failures need a message that must be answered.
        if (esito.errore == Protezione::Errore::Interrotta)
            Annunci::Stato(panInfo, SpiegaConversione(esito, {}));
        else
            Messaggi::Avviso(SpiegaConversione(esito, QStringLiteral("la cifratura")));
        return;
    }
    Inattivita::Avvia({}); // an encrypted archive locks itself after its minutes
    Annunci::Stato(panInfo, QStringLiteral("L'archivio è cifrato."));
    // The lock's time may have changed with the encryption (from never to its minimum): said.
    const int minuti = Inattivita::Minuti();
    // Zero stands for no automatic lock and 1 needs the singular; 10 gives "dopo 10 minuti". The
    // sentence has no full stop, because the message below adds the words in brackets and the stop
    // after it.
    const QString blocco =
        minuti == 0   ? QStringLiteral("L'archivio non si blocca da solo")
        : minuti == 1 ? QStringLiteral("L'archivio si blocca da solo dopo 1 minuto senza attività")
                      : QStringLiteral("L'archivio si blocca da solo dopo %1 minuti senza attività").arg(minuti);
    Messaggi::Informazione(QStringLiteral(
        "L'archivio è cifrato: le schede, le versioni precedenti e gli allegati si leggono soltanto con la password "
        "o con la chiave di recupero, e così anche le copie di sicurezza fatte da ora in poi.\n\nLa copia fatta prima "
        "della cifratura, come le precedenti, è in chiaro: conservarla in un posto sicuro oppure eliminarla con "
        "«Elimina le copie in chiaro...».\n\n")
                           + blocco + QStringLiteral(" (si può cambiare in «Blocca dopo» di questa finestra)."));
}

// Shorter than encrypting: there is no recovery key to hand out, and an initial password is no
// obstacle because nothing will be protected by it. The conversion starts only after both the
// password and a separate confirmation.
void TfrmProtezioneDati::btnTogliCifraturaClick() {
    if (Messaggi::SolaLettura())
        return;
    const QString cartella = Programma::Cartella().percorso();
    if (PresenzaArchivio::AltreCopie(cartella)) {
        Messaggi::Avviso(SpiegaConversione({Protezione::Errore::ArchivioInUso, {}, {}, {}, {}},
                                QStringLiteral("la rimozione della cifratura")));
        return;
    }
    QString digitata;
    if (!passwordConfermata(QStringLiteral("Per togliere la cifratura, immettere la password con cui si accede."),
                            digitata))
        return;
    // The password served only to confirm who is asking. Decifra does not receive it, so it is
    // cleared before the next question.
    Cancella(digitata);
    // The last point at which the user can leave before the copy and the conversion begin.
    if (!Messaggi::ConfermaPrudente(QStringLiteral(
            "Togliere la cifratura dell'archivio?\n\nLe schede, le versioni precedenti e gli allegati tornano in "
            "chiaro "
            "nella cartella dell'archivio: chi apre la cartella, il disco o una copia di sicurezza fatta da ora in poi "
            "potrà leggerli. Prima viene creata una copia di sicurezza verificata, cifrata.")))
        return;
    const Protezione::Esito esito =
        ConversioneConCopia(this,
               QStringLiteral("Rimozione della cifratura in corso...\n\nPrima una copia di sicurezza verificata, poi "
                              "le schede, le versioni precedenti e gli allegati."),
               Copie::Motivo::PrimaDellaDecifratura, [&](const auto &copia, const auto &avanzamento) {
                   // No password is passed on: without an open key for the cards the work ends
                   // with SenzaChiave, whose message asks the user to log in again.
                   return Protezione::Decifra(cartella, copia, avanzamento);
               });
    aggiorna();
    if (!esito.riuscito()) {
        if (esito.errore == Protezione::Errore::Interrotta)
            Annunci::Stato(panInfo, SpiegaConversione(esito, {}));
        else
            Messaggi::Avviso(SpiegaConversione(esito, QStringLiteral("la rimozione della cifratura")));
        return;
    }
    // Called after this conversion as after encrypting, since the archive's state, on which the
    // lock depends, has just changed.
    Inattivita::Avvia({});
    Annunci::Stato(panInfo, QStringLiteral("La cifratura è stata tolta: le schede sono in chiaro."));
    Messaggi::Informazione(
        QStringLiteral("La cifratura è stata tolta: le schede, le versioni precedenti e gli "
                       "allegati sono di nuovo in chiaro, e la chiave di recupero non serve più. "
                       "Le copie di sicurezza fatte mentre l'archivio era cifrato restano cifrate."));
}

// The folder is read once, at the start, and that list serves the count in the question and the
// deletion alike. A copy made further down is therefore not among those to delete.
void TfrmProtezioneDati::btnEliminaCopieClick() {
    const CopieDellArchivio trovate = copieDellArchivio();
    const std::vector<QString> &copie = trovate.inChiaro;
    if (copie.empty())
        return;
    // The plain copies go only once an encrypted copy, checked whole, can take their place.
    std::size_t cifrate = trovate.cifrate;
    // With no encrypted copy found, one is made before the question is even asked, and a failure
    // ends here with the plain copies untouched. If the user then says no, the new copy simply
    // stays.
    if (cifrate == 0) {
        const Copie::Esito fatta = CopieDelProgramma::Crea(this, Copie::Motivo::AMano);
        if (!fatta.riuscito()) {
            Messaggi::Avviso(CopieDelProgramma::Spiega(fatta, QStringLiteral("la copia di sicurezza cifrata")) +
                             QStringLiteral("\n\nLe copie in chiaro non sono state eliminate."));
            return;
        }
        // Counts the copy just made without reading the folder again, so the question can
        // truthfully say what will remain.
        cifrate = 1;
    }
    // One copy needs its own sentence in Italian; three give "Eliminare le 3 copie di sicurezza in
    // chiaro di questo archivio, fatte prima della cifratura?".
    const QString domanda =
        copie.size() == 1 ? QStringLiteral("Eliminare la copia di sicurezza in chiaro di questo archivio, fatta prima "
                                           "della cifratura?")
                          : QStringLiteral("Eliminare le %1 copie di sicurezza in chiaro di questo archivio, fatte "
                                           "prima della cifratura?")
                                .arg(copie.size());
    // Used twice: in the question, and in lower case after the semicolon of the closing
    // announcement. It ends with its own full stop for both.
    const QString restano = cifrate == 1 ? QStringLiteral("Resta la copia di sicurezza cifrata.")
                                         : QStringLiteral("Restano le %1 copie di sicurezza cifrate.").arg(cifrate);
    if (!Messaggi::ConfermaPrudente(domanda + QStringLiteral("\n\n") + restano
                                    + QStringLiteral(" L'eliminazione non si può annullare.")))
        return;
    // A copy that cannot be removed does not stop the others. Its path is kept, in the system's
    // own notation, to be listed for the user.
    QStringList rimaste;
    for (const QString &copia : copie)
        if (!QFile::remove(copia))
            rimaste << QDir::toNativeSeparators(copia);
    // Refreshed before the warning, so the window already counts only the copies that are still
    // there. With leftovers the method ends at the warning, and the announcement of success is not
    // made.
    aggiorna();
    if (!rimaste.isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: queste copie non è stato possibile eliminarle:\n\n%1")
                             .arg(rimaste.join(u'\n')));
        return;
    }
    Annunci::Stato(panInfo, QStringLiteral("Le copie di sicurezza in chiaro sono state eliminate; ") + restano.toLower());
}

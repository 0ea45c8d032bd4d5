/*
 * Ties the general backup code in Copie to the archive this program has open. Crea takes its data
 * from Richiesta, runs the copy behind a progress window and returns a result that Spiega can put
 * into words. At closing, AllaChiusura skips the copy when the newest one already matches, and
 * otherwise keeps the time of a failure in the settings, where DaRicordare finds it for the start
 * screen. Searches among existing copies share one cached folder listing and rely on its order,
 * newest first; the settings are read from the profile again at each use.
 */
#include "CopieDelProgramma.h"

#include "Archivio.h"
#include "CartellaProgramma.h"
#include "IdentitaArchivio.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "Profilo.h"
#include "Programma.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace CopieDelProgramma {

namespace {

// Part of the stored format: under another name Leggi would find no values and fall back to the
// defaults.
const QString Sezione = QStringLiteral("Copie di sicurezza");

// Called only inside a try that catches ErroreProfilo, so an unreadable profile does not stop the
// callers.
FileProfilo profilo() { return FileProfilo(Programma::Cartella().file(NomiFile::Archivio)); }

// The copies in a folder, read again only when the folder changed (a copy made, renamed
// or deleted): the start screen asks each time it shows, and each copy is a ZIP to open.
const std::vector<Copie::CopiaTrovata> &copieIn(const QString &cartella) {
    // Callers get a reference into this static list: a later call that reads the folder again
    // invalidates it and any pointer to its elements. No lock guards the three variables, so calls
    // must not overlap.
    static QString letta;
    static QDateTime cambiata;
    static std::vector<Copie::CopiaTrovata> copie;
    // Taken before the listing, so that a copy added while the folder is being read leaves a newer
    // time behind and causes another reading at the next call.
    const QDateTime ora = QFileInfo(cartella).lastModified();
    // A folder that cannot be reached has no valid time and is listed at each call, so a disk
    // plugged in again is noticed.
    if (cartella != letta || !ora.isValid() || ora != cambiata) {
        copie = Copie::Elenca(cartella);
        letta = cartella;
        cambiata = ora;
    }
    return copie;
}

} // namespace

QString CartellaPredefinita() { return QDir::home().filePath(QStringLiteral("Varnelio - Copie di sicurezza")); }

// Does not let ErroreProfilo out: the folder then becomes the default one, and the other fields
// keep their initial values or what was read before the failure.
Impostazioni Leggi() {
    Impostazioni i;
    try {
        FileProfilo p = profilo();
        const QString cartella = p.leggi(Sezione, QStringLiteral("Cartella"));
        i.cartella = cartella.isEmpty() ? CartellaPredefinita() : cartella;
        // Only an explicit "0" turns the automatic copy off; a profile without this key leaves it
        // on.
        i.automatica = p.leggi(Sezione, QStringLiteral("Automatica")) != u"0";
        i.ultimoErrore = QDateTime::fromString(p.leggi(Sezione, QStringLiteral("Ultimo errore")), Qt::ISODate);
    } catch (const ErroreProfilo &) {
        i.cartella = CartellaPredefinita();
    }
    return i;
}

bool Scrivi(const Impostazioni &i) {
    try {
        FileProfilo p = profilo();
        // An empty folder stays empty here, and Leggi reads it back as the default one.
        p.scrivi(Sezione, QStringLiteral("Cartella"), QDir::cleanPath(i.cartella));
        p.scrivi(Sezione, QStringLiteral("Automatica"), i.automatica ? QStringLiteral("1") : QStringLiteral("0"));
        // No failure is stored as an empty text, which Leggi parses back into an invalid time;
        // this is how an old failure is cleared.
        p.scrivi(Sezione, QStringLiteral("Ultimo errore"),
                 i.ultimoErrore.isValid() ? i.ultimoErrore.toString(Qt::ISODate) : QString());
        return true;
    } catch (const ErroreProfilo &) {
        return false;
    }
}

QString NomeArchivio() {
    try {
        FileProfilo p = profilo();
        return p.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio"));
    } catch (const ErroreProfilo &) {
        return {};
    }
}

Copie::Richiesta Richiesta(Copie::Motivo motivo) {
    Copie::Richiesta r;
    r.archivio = Programma::Cartella().percorso();
    r.cartellaCopie = Leggi().cartella;
    r.nomeArchivio = NomeArchivio();
    // Assicura may create a missing identity, which writes into the archive, so a read-only run
    // just reads it.
    r.identita = Programma::SolaLettura() ? IdentitaArchivio::Leggi(r.archivio) : IdentitaArchivio::Assicura(r.archivio);
    r.motivo = motivo;
    r.adesso = QDateTime::currentDateTime();
    return r;
}

// The identity is only read, so comparing copies never creates one.
bool DiQuestoArchivio(const Copie::Manifesto &m) {
    const QString archivio = Programma::Cartella().percorso();
    return Copie::DiQuestoArchivio(m, IdentitaArchivio::Leggi(archivio), QDir(archivio).dirName());
}

QString PiuRecente(bool cifrata) {
    const QString cartella = Leggi().cartella;
    // Points into the cached listing, and stays valid because nothing below lists the folder
    // again.
    const Copie::CopiaTrovata *scelta = nullptr;
    // The first match is taken, then replaced at most once, by the first encrypted copy if the
    // choice so far is plain. With plain A, encrypted B, encrypted C, the result is B when cifrata
    // is true and A otherwise; with no encrypted copy, A stays.
    for (const Copie::CopiaTrovata &c : copieIn(cartella)) // newest first
        if (DiQuestoArchivio(c.manifesto) && (!scelta || (cifrata && c.manifesto.cifrata && !scelta->manifesto.cifrata)))
            scelta = &c;
    if (!scelta)
        return {};
    // A fragment without a full stop, since SchedeNonCifrate puts it inside a sentence. One arg
    // call fills all three places, so a "%1" in a file name is not taken for a placeholder.
    return QStringLiteral("la copia del %1, «%2», nella cartella %3")
        .arg(Quando(scelta->manifesto.creata), QFileInfo(scelta->percorso).fileName(), QDir::toNativeSeparators(cartella));
}

namespace {

// Which cards, as far as the header tells: the ones cut away or added, or that some are not
// the ones saved.
QString QualiSchede() {
    const TArchivio::Garanzia g = TArchivio::Garantite(Programma::Cartella().file(NomiFile::Database));
    // With 10 guaranteed cards and 8 in the file, the text names 9 to 10; with 9 in the file, only
    // card 10.
    if (g.nelFile < g.garantite)
        return g.garantite - g.nelFile == 1
                   ? QStringLiteral("Manca la scheda n. %1. ").arg(g.garantite)
                   : QStringLiteral("Mancano le schede dalla n. %1 alla n. %2. ").arg(g.nelFile + 1).arg(g.garantite);
    if (g.nelFile > g.garantite)
        return g.nelFile - g.garantite == 1
                   ? QStringLiteral("La scheda n. %1 non è stata salvata dal programma. ").arg(g.nelFile)
                   : QStringLiteral("Le schede dalla n. %1 alla n. %2 non sono state salvate dal programma. ")
                         .arg(g.garantite + 1)
                         .arg(g.nelFile);
    // The counts agree here, so the header shows that something differs but not which card.
    if (g.cambiate)
        return QStringLiteral("Almeno una delle %1 schede non è quella salvata dal programma. ").arg(g.nelFile);
    return {};
}

} // namespace

QString SchedeNonCifrate() {
    const QString copia = PiuRecente(true);
    return QStringLiteral("Attenzione: il file delle schede (Database.pro) è danneggiato (schede cambiate, rimesse a "
                          "una versione precedente, portate da un'altra copia o tagliate via fuori dal programma), "
                          "oppure non è cifrato come dovrebbe in questo archivio cifrato. ")
           + QualiSchede()
           + QStringLiteral("Le schede non vengono aperte, e nulla viene letto o scritto in chiaro.\n\n")
           + (copia.isEmpty()
                  ? QStringLiteral("Non è stata trovata alcuna copia di sicurezza di questo archivio: ripristinare il "
                                   "file da un'altra copia dell'archivio.")
                  : QStringLiteral("Ripristinare la copia di sicurezza più recente, %1: Impostazioni, «Copie di "
                                   "sicurezza», «Ripristina».")
                        .arg(copia));
}

Copie::Esito Crea(QWidget *proprietario, Copie::Motivo motivo) {
    Copie::Richiesta r = Richiesta(motivo);
    Copie::Esito esito;
    const bool finito = LavoroInCorso::Esegui(proprietario, Titolo, QStringLiteral("Copia di sicurezza in corso..."),
                                              [&](LavoroInCorso::Stato &s) {
                                                  r.avanzamento = s.avanzamento();
                                                  esito = Copie::Crea(r);
                                              });
    // A stop by the user becomes Interrotta only if no error was set; a real failure keeps its own
    // reason.
    if (!finito && esito.riuscito())
        esito.errore = Copie::Errore::Interrotta;
    if (esito.riuscito() && motivo != Copie::Motivo::AMano)
        Copie::Conserva(r.cartellaCopie, r.adesso, r.identita);
    return esito;
}

// Each perche is a clause that follows "perché", without capital or full stop. The closing
// sentence says the archive was not changed, so this suits only operations that leave it untouched
// when they fail.
QString Spiega(const Copie::Esito &e, const QString &cosa) {
    using Copie::Errore;
    QString perche;
    switch (e.errore) {
    case Errore::Nessuno:
        return {};
    case Errore::CartellaMancante:
        perche = QStringLiteral("la cartella delle copie non è raggiungibile (per esempio una chiavetta USB "
                                "scollegata o un disco non montato)");
        break;
    case Errore::CartellaNonScrivibile:
        perche = QStringLiteral("la cartella non permette di scrivere");
        break;
    case Errore::DiscoPieno:
        perche = QStringLiteral("il disco è pieno");
        break;
    case Errore::Lettura:
        perche = QStringLiteral("un file non può essere letto");
        break;
    case Errore::Scrittura:
        perche = QStringLiteral("la scrittura non è riuscita");
        break;
    case Errore::Interrotta:
        return QStringLiteral("Operazione interrotta: nulla è stato cambiato.");
    case Errore::NonUnaCopia:
        perche = QStringLiteral("il file non è una copia di sicurezza di Varnelio");
        break;
    case Errore::Danneggiata:
        perche = QStringLiteral("la copia è danneggiata o incompleta (un file manca, è in più o non corrisponde "
                                "al suo manifesto)");
        break;
    case Errore::NomeNonAmmesso:
        perche = QStringLiteral("la copia contiene un nome di file che porterebbe fuori dalla cartella "
                                "dell'archivio");
        break;
    case Errore::ArchivioInUso:
        perche = QStringLiteral("un'altra copia del programma sta usando questo archivio; chiuderla e riprovare");
        break;
    case Errore::CartellaOccupata:
        perche = QStringLiteral("la cartella scelta non è vuota; sceglierne una vuota, oppure crearne una nuova "
                                "dalla finestra di scelta della cartella");
        break;
    case Errore::NessunArchivio:
        perche = QStringLiteral("la cartella non contiene un archivio di Varnelio (né il file delle schede "
                                "Database.pro né le impostazioni Archivio.ini): un disco non collegato?");
        break;
    case Errore::SchedeNonValide:
        perche = QStringLiteral("il file delle schede non è integro e una copia non lo conserverebbe com'è");
        break;
    case Errore::CopieNellArchivio:
        perche = QStringLiteral("la cartella delle copie si trova dentro la cartella dell'archivio, e ogni copia "
                                "conterrebbe tutte le precedenti; scegliere un'altra cartella delle copie, per "
                                "esempio su un altro disco");
        break;
    }
    QString testo = QStringLiteral("Attenzione: impossibile completare %1, perché %2.").arg(cosa, perche);
    if (!e.dettaglio.isEmpty())
        testo += QStringLiteral("\n\n(%1)").arg(e.dettaglio);
    return testo + QStringLiteral("\n\nL'archivio non è stato modificato.");
}

QString Quando(const QDateTime &d) { return d.toString(QStringLiteral("dd/MM/yyyy hh:mm")); }

QString Schede(qint64 n) {
    // For example 1 gives "1 scheda", 0 gives "0 schede" and 12345 gives "12.345 schede".
    return n == 1 ? QStringLiteral("1 scheda") : QStringLiteral("%1 schede").arg(QLocale(QLocale::Italian).toString(n));
}

void AllaChiusura() {
    if (Programma::SolaLettura())
        return;
    Impostazioni i = Leggi();
    if (!i.automatica)
        return;
    const QByteArray impronta = Copie::Impronta(Programma::Cartella().percorso());
    // Only the newest copy of this archive counts: the loop ends at the first match, even if an
    // older copy has the same fingerprint.
    for (const Copie::CopiaTrovata &c : copieIn(i.cartella))
        if (DiQuestoArchivio(c.manifesto)) {
            // A remembered failure forces a new copy even when nothing changed, so that a success
            // can clear the reminder.
            if (c.manifesto.impronta == impronta && !i.ultimoErrore.isValid())
                return; // nothing changed since the newest copy of this archive
            break;
        }
    const Copie::Esito esito = Crea(nullptr, Copie::Motivo::AllaChiusura);
    if (esito.errore == Copie::Errore::Interrotta)
        return; // the user's choice, not a failure to remind of
    if (!esito.riuscito())
        Messaggi::Avviso(Spiega(esito, QStringLiteral("la copia di sicurezza automatica")));
    const QDateTime errore = esito.riuscito() ? QDateTime() : QDateTime::currentDateTime();
    // A good copy after a good one leaves the profile unwritten; a good one after a failure stores
    // the empty time.
    if (errore.isValid() != i.ultimoErrore.isValid()) {
        i.ultimoErrore = errore;
        Scrivi(i);
    }
}

// The first reason that applies wins: a failed automatic copy, then a newest copy that is too old,
// then no copy at all. The last two apply even with the automatic copy turned off.
Promemoria DaRicordare(const QDateTime &adesso) {
    const QString dove = QStringLiteral(" Le copie si gestiscono in Impostazioni, Copie di sicurezza.");
    const Impostazioni i = Leggi();
    if (i.ultimoErrore.isValid()) {
        const QString giorno = i.ultimoErrore.toString(QStringLiteral("dd/MM/yyyy"));
        return {QStringLiteral("Copia automatica non riuscita"),
                QStringLiteral("L'ultima copia di sicurezza automatica, il %1, non è riuscita.").arg(giorno) + dove};
    }
    for (const Copie::CopiaTrovata &c : copieIn(i.cartella))
        if (DiQuestoArchivio(c.manifesto)) {
            // Calendar days are counted, not hours: a copy of the 16th is still recent on the 23rd
            // (7) and brings the reminder on the 24th (8).
            if (c.manifesto.creata.daysTo(adesso) <= 7)
                return {};
            const QString giorno = c.manifesto.creata.toString(QStringLiteral("dd/MM/yyyy"));
            return {QStringLiteral("Ultima copia: %1").arg(giorno),
                    QStringLiteral("L'ultima copia di sicurezza dell'archivio risale al %1: conviene farne una "
                                   "nuova.")
                            .arg(giorno) +
                        dove};
        }
    // A new archive gets the same seven days before the reminder. An empty or missing card file
    // gives none, nor does a file system that does not record creation times.
    const QFileInfo carte(Programma::Cartella().file(NomiFile::Database));
    if (carte.size() > 0 && carte.birthTime().isValid() && carte.birthTime().daysTo(adesso) > 7)
        return {QStringLiteral("Nessuna copia di sicurezza"),
                QStringLiteral("Non esiste ancora una copia di sicurezza dell'archivio: conviene farne una.") + dove};
    return {};
}

} // namespace CopieDelProgramma

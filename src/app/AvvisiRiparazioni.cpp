// What the repairs after a crash or a power cut did, in the user's words.
#include "Applicazione.h"

#include "AvvisoRiparazioni.h"
#include "Messaggi.h"

#include <QApplication>

namespace Applicazione {

namespace {

using AvvisoRiparazioni::Esito;

// The switch has no default, so a compiler that warns about unhandled enum values can point out an
// Esito added without a text. The number reaches the text only in the two cases about a single
// card; the others ignore it.
QString Testo(Esito esito, int numero) {
    switch (esito) {
    case Esito::Annullata:
        return QStringLiteral(
            "Attenzione: un'importazione di schede era stata interrotta prima della fine (per esempio da "
            "un'interruzione di corrente o dalla chiusura forzata del programma).\n\nL'archivio è stato "
            "riportato esattamente com'era prima di quell'importazione: nessuna delle sue schede è stata "
            "conservata. Per importarle, ripetere l'importazione.");
    // Nothing was undone here, since another program changed the file in between, so the text
    // sends the user to the last cards instead of promising the earlier state.
    case Esito::Ignorata:
        return QStringLiteral(
            "Attenzione: un'importazione di schede era stata interrotta prima della fine, ma nel frattempo "
            "il file delle schede è stato cambiato da un altro programma.\n\nPer non perdere nulla "
            "l'archivio è stato lasciato com'è: le schede importate fino all'interruzione possono esservi "
            "ancora, in fondo all'archivio. Controllare le ultime schede.");
    case Esito::UnioneAnnullata:
        return QStringLiteral(
            "Attenzione: l'unione di un'altra copia dell'archivio era stata interrotta prima della fine "
            "(per esempio da un'interruzione di corrente o dalla chiusura forzata del programma).\n\n"
            "L'archivio è stato riportato esattamente com'era prima dell'unione, allegati compresi. Per "
            "unire quella copia, ripetere l'unione.");
    // Unlike Ignorata, this text does not place the leftovers at the end of the archive: it asks
    // for a check of the cards in general and names the copy made before the merge as the way
    // back.
    case Esito::UnioneIgnorata:
        return QStringLiteral(
            "Attenzione: l'unione di un'altra copia dell'archivio era stata interrotta prima della fine, "
            "ma nel frattempo il file delle schede è stato cambiato da un altro programma.\n\nPer non "
            "perdere nulla l'archivio è stato lasciato com'è. Controllare le schede, o ripristinare la "
            "copia di sicurezza creata prima dell'unione.");
    // Shared by imports and merges, so the text names both and points to any backup copy, not to
    // one made before a merge.
    case Esito::NonAnnullabile:
        return QStringLiteral(
            "Attenzione: un'importazione o un'unione di schede era stata interrotta prima della fine, ma non "
            "è stato possibile annullare l'importazione interrotta: la sua registrazione accanto al file delle "
            "schede è danneggiata.\n\nPer non perdere nulla l'archivio è stato lasciato com'è: le schede "
            "importate fino all'interruzione possono esservi ancora, in fondo all'archivio. Controllare le "
            "ultime schede, o ripristinare una copia di sicurezza (Impostazioni, «Copie di sicurezza», "
            "«Ripristina»).");
    case Esito::SchedaLasciata:
        return QStringLiteral(
                   "Attenzione: la scheda n. %1 non è né com'era prima dell'ultimo salvataggio né come è stata "
                   "salvata: il file delle schede sembra essere stato rimesso al suo posto o cambiato da un altro "
                   "programma.\n\nPer non perdere nulla la scheda è stata lasciata com'è; la versione di prima "
                   "resta in «Versioni precedenti». Controllare la scheda.")
            .arg(numero);
    case Esito::AggiuntaTolta:
        return QStringLiteral(
                   "Attenzione: l'aggiunta della scheda n. %1 era stata interrotta prima della fine (per esempio "
                   "da un'interruzione di corrente), e la scheda non era stata scritta per intero.\n\nLa scheda "
                   "incompleta è stata tolta. Per conservarla, inserirla di nuovo.")
            .arg(numero);
    }
    // Reached only by a value with no case above, which gives an empty text.
    return {};
}

} // namespace

void AvvisaRiparazioni() {
    // The handler only posts the message: Testo and the box run later in qApp's thread, from its
    // event loop, so the opening of the card file does not wait for the user's answer. Both values
    // are captured by copy because the handler has returned by then.
    AvvisoRiparazioni::AvvisaCon([](Esito esito, int numero) {
        // Called where the card file was opened, perhaps in another thread.
        QMetaObject::invokeMethod(
            qApp, [esito, numero] { Messaggi::Avviso(Testo(esito, numero)); }, Qt::QueuedConnection);
    });
}

} // namespace Applicazione

/*
 * Reads the card index for a caller that needs it at once, choosing between a direct read and one
 * behind a progress window, then warns about damaged cards. The choice depends on whether the
 * build lock is free. In the waiting case the read runs in the work's thread, while a second
 * thread carries progress to the window and the stop request back to the build.
 */
#include "IndiceInAttesa.h"

#include "LavoroInCorso.h"
#include "Messaggi.h"

#include <QStringList>

#include <chrono>
#include <thread>

namespace IndiceInAttesa {

namespace {

// Sealed cards that do not open are empty in every list: said once for each set of them.
void avvisaDanneggiate(const Letto &letto) {
    // Holds the last set seen: {3, 7} warns once and stays silent while it repeats. An index with
    // no damaged cards empties it, so {3, 7} would warn again afterwards. A null index leaves it
    // as it is.
    static std::vector<int> avvisate;
    if (!letto.indice.indice || letto.indice.indice->danneggiate() == avvisate)
        return;
    avvisate = letto.indice.indice->danneggiate();
    if (avvisate.empty())
        return;
    Messaggi::Avviso(QStringLiteral("Attenzione: queste schede dell'archivio cifrato sono danneggiate e non si possono "
                                    "leggere: %1. Nelle ricerche e negli elenchi risultano vuote; le altre schede si "
                                    "leggono e si salvano come sempre.\n\nNella finestra delle schede, «Versioni "
                                    "precedenti» (Ctrl+H) ne ritrova le versioni precedenti.")
                         .arg(Messaggi::NumeriDiSchede(avvisate, 20)));
}

} // namespace

static Letto leggiIndice(QWidget *proprietario, const QString &percorso) {
    Letto letto;
    // No index in the making: read here and now, as always (a kept index answers at once).
    if (RegistroIndice::Costruzione().try_lock()) {
        // The lock is only a probe and is given back before the read.
        RegistroIndice::Costruzione().unlock();
        letto.indice = TArchivio::LeggiIndice(percorso);
        return letto;
    }
    RegistroIndice::Progresso &progresso = RegistroIndice::InCorso();
    LavoroInCorso::Esegui(proprietario, QStringLiteral("Varnelio"),
                          QStringLiteral("Preparazione dell'indice delle schede..."), [&](LavoroInCorso::Stato &s) {
                              std::atomic<bool> finito{false};
                              // The read below blocks its own thread, so a separate one has to
                              // copy the counters and pass on a stop, about every 30 ms.
                              std::thread osserva([&] {
                                  while (!finito) {
                                      s.fatto = progresso.lette.load();
                                      s.totale = progresso.totale.load();
                                      if (s.fermato)
                                          progresso.ferma = true;
                                      std::this_thread::sleep_for(std::chrono::milliseconds(30));
                                  }
                              });
                              letto.indice = TArchivio::LeggiIndice(percorso);
                              // Must come before the join, or the loop would never end; the join
                              // must come before finito and the captured references go out of
                              // scope.
                              finito = true;
                              osserva.join();
                              letto.fermato = s.fermato;
                          });
    // The progress record is shared, so a stop left set would outlast this wait. The watcher has
    // already been joined and cannot set it again.
    progresso.ferma = false;
    return letto;
}

Letto Leggi(QWidget *proprietario, const QString &percorso) {
    Letto letto = leggiIndice(proprietario, percorso);
    avvisaDanneggiate(letto);
    return letto;
}

} // namespace IndiceInAttesa

/*
 * Reads the card index directly when nobody holds the index-making lock, and otherwise runs the
 * read inside LavoroInCorso::Esegui, where a second thread carries the card counts out to the
 * progress window and its stop request back in.
 */
#include "IndiceInAttesa.h"

#include "LavoroInCorso.h"

#include <chrono>
#include <thread>

namespace IndiceInAttesa {

Letto Leggi(QWidget *proprietario, const QString &percorso) {
    Letto letto;
    // No index in the making: read here and now, as always (a kept index answers at once).
    if (RegistroIndice::Costruzione().try_lock()) {
        RegistroIndice::Costruzione().unlock();
        letto.indice = TArchivio::LeggiIndice(percorso);
        return letto;
    }
    RegistroIndice::Progresso &progresso = RegistroIndice::InCorso();
    LavoroInCorso::Esegui(proprietario, QStringLiteral("Varnelio"),
                          QStringLiteral("Preparazione dell'indice delle schede..."), [&](LavoroInCorso::Stato &s) {
                              std::atomic<bool> finito{false};
                              // Every 30 ms the counts go from the registry to s, which moves the
                              // bar, and a press of "Interrompi" goes the other way.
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
                              // Set before the join: the watcher loops until it sees this, so
                              // joining first would wait for ever.
                              finito = true;
                              osserva.join();
                              letto.fermato = s.fermato;
                          });
    // The flag belongs to the registry and outlives this call, so a stop asked for here is taken
    // back once the read has ended.
    progresso.ferma = false;
    return letto;
}

} // namespace IndiceInAttesa

#pragma once

#include <functional>

// What the repairs made at an opening, after a crash or a power cut, tell the user: the
// storage only says what it did; the program's windows say it in words.
namespace AvvisoRiparazioni {

enum class Esito {
    Annullata, // the cards of the interrupted import are gone, the file is as it was
    Ignorata,  // the card file had been changed since: left as it is
    UnioneAnnullata, // the same for an interrupted merge
    UnioneIgnorata,
    NonAnnullabile,  // an interrupted import's record could not be read: the file left as it is
    SchedaLasciata,  // a save's card found neither as it was nor as saved: left as it is (numero)
    AggiuntaTolta,   // an added card never written whole (never reported): taken away (numero)
};

// Who tells the user (numero: the card, where one is meant; 0 otherwise). Called where the
// card file was opened, perhaps in another thread.
void AvvisaCon(std::function<void(Esito, int numero)> avviso);
void Avvisa(Esito esito, int numero = 0);

} // namespace AvvisoRiparazioni

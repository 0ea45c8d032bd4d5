#pragma once

// Memory that held cards is wiped when it is given back: once turned on (at the login of
// an encrypted archive), every block the program frees, or moves by growing it, is
// cleared first, so that what the lock drops (the windows' texts, the lists' rows, the
// cards read) leaves nothing readable in the program's memory. The system's allocator
// does the rest as ever.
namespace MemoriaCancellata {

void Attiva();
// Clears the stack below the caller: the frames that are gone (a save, a card read) keep
// their cards there until overwritten. Called from the top of the event loop.
void CancellaPila();

} // namespace MemoriaCancellata

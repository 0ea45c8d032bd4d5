#pragma once

#include <functional>

// The lock after a time without input: a timer that every key, click or movement of the
// mouse starts again, while the archive is open. Its minutes are the archive's setting
// ("Archivio.ini", section "Protezione", key "Blocca dopo minuti", at most 480); missing,
// 10 minutes for an encrypted archive and never for a plain one. An encrypted archive
// never stays open for ever by a line in its settings: "mai" holds only when chosen in
// the window with its key open (a keyed mark beside it, key "Mai"), else 10 minutes. A work under way (LavoroInCorso)
// holds it off until it ends.
namespace Inattivita {

// The setting, 0 for never.
int Minuti();
// Writes it (throws ErroreProfilo when "Archivio.ini" cannot be written) and applies it.
void ImpostaMinuti(int minuti);
// From the login on: blocca is called when the time runs out.
void Avvia(std::function<void()> blocca);
void Ferma();
bool Attiva();

// Test seam: the time in milliseconds instead of the setting's minutes (0: the setting).
void PerProva(int millisecondi);

} // namespace Inattivita

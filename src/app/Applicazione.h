#pragma once

class QApplication;
class QCoreApplication;

namespace Applicazione {

// For the whole process, before anything else: no core dump (a crash must not write a
// typed password to the disk, nor let another program read it from the process), and a
// write over a file-size limit fails and is reported instead of ending the program.
void ProteggiProcesso();

// Name, version and Qt's own Italian texts: enough to answer on the command line.
void Presenta(QCoreApplication &applicazione);

// Fonts, Italian texts of Qt's own dialogs, Italian conventions, the program's icon.
// Windows are hidden and shown as the user moves on; only the ending paths end the program.
void Prepara(QApplication &applicazione);

// From now on, what the repairs after a crash did (an interrupted import undone, a card
// found as no save left it) at any opening of the card file by this running copy is told
// to the user once, when the windows are free (AvvisiRiparazioni.cpp).
void AvvisaRiparazioni();

// From now on, a save that must wait for another running copy's import shows a progress
// window that says so, with "Interrompi" to stop waiting (nothing is saved then).
void AttendiImportazioniAltrui();

// Ends the program at once: the event loop stops, nothing is asked and nothing saved but
// the automatic copy at closing, made once however many windows ask for the ending.
void Termina();

} // namespace Applicazione

#pragma once

#include <QString>

class QPrinter;
class QWidget;

// How the program prints: the system's print dialog, on the default printer. Tests name
// a PDF file instead: then no dialog opens and every print goes to that file.
namespace Stampante {

// Readies the printer for one print; false when the user cancels the dialog.
bool Scegli(QPrinter &stampante, QWidget *proprietario);

// Test seam: an empty name restores the dialog.
void PerProva(const QString &filePdf);

} // namespace Stampante

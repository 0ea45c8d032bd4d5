#pragma once

#include <QString>

#include <functional>

class QPagedPaintDevice;
class QPrinter;
class QWidget;

// How the program prints: the system's print dialog, on the default printer. Tests name
// a PDF file instead: then no dialog opens and every print goes to that file.
namespace Stampante {

// Readies the printer for one print; false when the user cancels the dialog.
bool Scegli(QPrinter &stampante, QWidget *proprietario);

// Draws a print with disegna into a temporary file and hands it over only when disegna
// drew it to its end (answered true): to the printer chosen in the dialog, with the
// dialog's options, or to the file it named. A print stopped halfway sends nothing to
// the printer and leaves no file. False when stopped or when the hand-over failed.
bool StampaIntera(QPrinter &stampante, const std::function<bool(QPagedPaintDevice &)> &disegna);

// Test seam: an empty name restores the dialog.
void PerProva(const QString &filePdf);

} // namespace Stampante

#include "Stampante.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {
QString &fileDiProva() {
    static QString file;
    return file;
}
} // namespace

namespace Stampante {

bool Scegli(QPrinter &stampante, QWidget *proprietario) {
    if (!fileDiProva().isEmpty()) {
        stampante.setOutputFormat(QPrinter::PdfFormat);
        stampante.setOutputFileName(fileDiProva());
        return true;
    }
    QPrintDialog dialogo(&stampante, proprietario);
    return dialogo.exec() == QDialog::Accepted;
}

void PerProva(const QString &filePdf) { fileDiProva() = filePdf; }

} // namespace Stampante

#include "Stampante.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QTemporaryFile>

#include <cups/cups.h>
#include <cstdio>

#include <vector>

namespace {

QString &fileDiProva() {
    static QString file;
    return file;
}

// Where Qt's print dialog leaves the options of the printer's own page (pages per sheet,
// page ranges and the like) for the CUPS print engine.
const auto OpzioniCups = QPrintEngine::PrintEnginePropertyKey(0xfe00);

// What Qt itself tells CUPS when it sends a print: paper, copies, sides, orientation,
// then the dialog's own options.
std::vector<std::pair<QByteArray, QByteArray>> opzioniDi(QPrinter &stampante, const QStringList &daDialogo) {
    std::vector<std::pair<QByteArray, QByteArray>> opzioni;
    const QPageLayout pagina = stampante.pageLayout();
    opzioni.emplace_back("media", pagina.pageSize().key().toLocal8Bit());
    if (stampante.copyCount() > 1) {
        opzioni.emplace_back("copies", QByteArray::number(stampante.copyCount()));
        if (stampante.collateCopies())
            opzioni.emplace_back("Collate", "True");
    }
    switch (stampante.duplex()) {
    case QPrinter::DuplexNone:
        opzioni.emplace_back("sides", "one-sided");
        break;
    case QPrinter::DuplexAuto:
        opzioni.emplace_back("sides", pagina.orientation() == QPageLayout::Portrait ? "two-sided-long-edge"
                                                                                    : "two-sided-short-edge");
        break;
    case QPrinter::DuplexLongSide:
        opzioni.emplace_back("sides", "two-sided-long-edge");
        break;
    case QPrinter::DuplexShortSide:
        opzioni.emplace_back("sides", "two-sided-short-edge");
        break;
    }
    if (pagina.orientation() == QPageLayout::Landscape)
        opzioni.emplace_back("landscape", "");
    for (qsizetype i = 0; i + 1 < daDialogo.size(); i += 2)
        opzioni.emplace_back(daDialogo[i].toLocal8Bit(), daDialogo[i + 1].toLocal8Bit());
    return opzioni;
}

bool aCups(QPrinter &stampante, const QStringList &daDialogo, const QString &file) {
    const auto opzioni = opzioniDi(stampante, daDialogo);
    std::vector<cups_option_t> cups;
    for (const auto &[nome, valore] : opzioni)
        cups.push_back({const_cast<char *>(nome.constData()), const_cast<char *>(valore.constData())});
    // CUPS wants the queue's name without an instance ("queue/instance").
    const QByteArray coda = stampante.printerName().section(u'/', 0, 0).toLocal8Bit();
    return ::cupsPrintFile(coda.constData(), QFile::encodeName(file).constData(),
                           stampante.docName().toLocal8Bit().constData(), int(cups.size()), cups.data())
           > 0;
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

bool StampaIntera(QPrinter &stampante, const std::function<bool(QPagedPaintDevice &)> &disegna) {
    const bool suFile = stampante.outputFormat() == QPrinter::PdfFormat;
    const QString destinazione = stampante.outputFileName();
    // A printer's engine writes into a file it is given, and sends nothing itself; the
    // file is kept beside the one the user named, so that it takes its place at once.
    QTemporaryFile temporaneo(
        suFile ? QFileInfo(destinazione)
                     .absoluteDir()
                     .filePath(QFileInfo(destinazione).fileName() + QStringLiteral(".varnelio-stampa-XXXXXX"))
               : QDir::temp().filePath(QStringLiteral("varnelio-stampa-XXXXXX")));
    if (!temporaneo.open())
        return false;
    temporaneo.close();
    const QStringList daDialogo =
        suFile ? QStringList() : stampante.printEngine()->property(OpzioniCups).toStringList();
    stampante.setOutputFileName(temporaneo.fileName());
    if (suFile)
        stampante.setOutputFormat(QPrinter::PdfFormat);
    const bool intera = disegna(stampante);
    if (!intera)
        return false; // the temporary file goes, and with it the pages drawn
    if (suFile) {
        if (::rename(QFile::encodeName(temporaneo.fileName()).constData(), QFile::encodeName(destinazione).constData())
            != 0)
            return false;
        temporaneo.setAutoRemove(false);
        return true;
    }
    return aCups(stampante, daDialogo, temporaneo.fileName());
}

void PerProva(const QString &filePdf) { fileDiProva() = filePdf; }

} // namespace Stampante

// The import: a CSV of every card of the archive, written here, imported into an empty
// archive (check, then the flushed write), against the export of the same cards.
#include "Archivio.h"
#include "DatabaseXls.h"
#include "Importazione.h"
#include "Misura.h"
#include "TabellaSchede.h"
#include "Windows1252.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>
#include <unistd.h>

namespace {

// Files that once froze the window or took gigabytes: one value of 50 MB, 100 MB of long
// notes, an HTML table of 40 MB whose rows never close. Made once, beside the archive.
QStringList fileDifficili(const Contesto &c) {
    // A file is described as inizio written once and pezzo written volte times, so that even the
    // largest needs just one piece in memory.
    struct Difficile {
        const char *nome;
        QByteArray inizio, pezzo;
        int volte;
    };
    // The sizes follow from piece and count: 50 pieces of 1 MiB; 10,000 rows of 10,008 bytes,
    // about 100 MB; 10,000 rows of 4,017 bytes, about 40 MB.
    const Difficile difficili[] = {
        {"valore-50MB.csv", "Cognome;Nome\r\nRossi;", QByteArray(1 << 20, 'x'), 50},
        {"note-100MB.csv", "Cognome;Note\r\n", "Rossi;" + QByteArray(10000, 'n') + "\r\n", 10000},
        {"html-40MB-senza-tr.xls", "<html><body><table><tr><td>Campo 1<td>Note",
         "<tr><td>Rossi<td>" + QByteArray(4000, 'z'), 10000},
    };
    QStringList nomi;
    for (const Difficile &d : difficili) {
        const QString percorso = c.cartella + u'/' + QLatin1String(d.nome);
        // The name is added before the test for an existing file, so the list is complete on later
        // runs too. It is returned without the folder.
        nomi << QLatin1String(d.nome);
        // An existing file is taken as it is: after a change to its description above, delete the
        // old one to have it made again.
        if (QFileInfo::exists(percorso))
            continue;
        QFile f(percorso);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write " + percorso.toStdString());
        f.write(d.inizio);
        for (int i = 0; i < d.volte; ++i)
            f.write(d.pezzo);
    }
    return nomi;
}

Importazione::Mappatura perColonna(int prima = 0) { return MappaturaPerColonna(prima); }

} // namespace

// Writes the first quante cards, or all of them if there are fewer, as a CSV in the archive's
// folder. A file newer than the card file is returned untouched. That test looks at dates and not
// at quante, so callers that want different counts must give different names.
QString CsvDelleSchede(const Contesto &c, int quante, const QString &nome) {
    const QString csv = c.cartella + u'/' + nome;
    if (QFileInfo(csv).lastModified() > QFileInfo(c.percorso).lastModified())
        return csv;
    QFile f(csv);
    if (!f.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + csv.toStdString());
    QByteArray riga;
    // The heading row has one name per destination, in the same order as the values below;
    // MappaturaPerColonna relies on that order. The separator goes before every column but the
    // first.
    for (int d = 0; d < Importazione::Destinazioni; ++d)
        riga += (d ? ";" : "") + Windows1252::codifica(Importazione::NomeDi(d));
    f.write(riga + "\r\n");
    TArchivio archivio(c.percorso);
    archivio.Apri();
    for (int scritte = 0; scritte < quante && !archivio.Fine(); ++scritte) {
        int numero = 0;
        const TScheda &s = archivio.LeggiSuccessiva(numero);
        riga.clear();
        for (int d = 0; d < Importazione::Destinazioni; ++d) {
            const ByteCampo b = ByteDiCampo(s, Importazione::CampoDi(d));
            // QByteArray copies the field's bytes, so the quoting below does not touch the card.
            QByteArray valore(b.dati, b.lunghezza);
            // A value holding a separator or a quote is wrapped in quotes and its own quotes are
            // doubled: a;"b" becomes "a;""b""".
            if (valore.contains(';') || valore.contains('"'))
                valore = '"' + valore.replace("\"", "\"\"") + '"';
            riga += (d ? ";" : "") + valore;
        }
        f.write(riga + "\r\n");
    }
    return csv;
}

// Maps destination d to column d + prima. With 0 it fits the files of CsvDelleSchede; with 1 it
// skips a leading column, so that destination 0 reads column 1 and destination 3 reads column 4.
// It also declares that the first row holds headings.
Importazione::Mappatura MappaturaPerColonna(int prima) {
    Importazione::Mappatura m;
    for (int d = 0; d < Importazione::Destinazioni; ++d)
        m.colonna[std::size_t(d)] = d + prima;
    m.intestazioni = true;
    return m;
}

// The CSV is timed against an export of the same cards in the same turns, the workbooks by
// themselves. Every timed import goes into nuovo, which is removed first so that the archive
// starts empty.
void BenchImportazione(const Contesto &c, Risultati &r) {
    const QString csv = CsvDelleSchede(c, c.schede, QStringLiteral("schede.csv"));
    const QString nuovo = c.cartella + QStringLiteral("/importate.pro");
    const QString xls = c.cartella + QStringLiteral("/confronto.xls");
    // For the CSV the format is found once, outside the clock; for the workbooks below it is part
    // of the time.
    const FileImportato::Formato formato = FileImportato::Rileva(csv).formato;
    TabellaSchede tabella;
    // Loaded once before the loop, so that the export's time covers the writing alone.
    tabella.carica(c.percorso);
    double importa = 1e100, esporta = 1e100;
    for (int volta = 0; volta < 3; ++volta) {
        QFile::remove(nuovo);
        ::sync();
        QElapsedTimer t;
        t.start();
        qint64 avvisi = 0;
        const Importazione::Esame esame =
            Importazione::Esamina(csv, formato, perColonna(), [&](const Importazione::Avviso &) { ++avvisi; });
        // Scrivi is given the impronta that Esamina returned, so the check must run first and on
        // this same file.
        const Importazione::Scrittura s = Importazione::Scrivi(nuovo, csv, formato, perColonna(), esame.impronta);
        importa = std::min(importa, t.nsecsElapsed() / 1e6);
        // In an empty archive the last number written must equal the count of cards. The test
        // comes after the time is taken and costs it nothing.
        if (esame.schede != c.schede || s.esito != Importazione::EsitoScrittura::Scritte || s.ultimo != c.schede)
            throw std::runtime_error("import failed");
        ::sync();
        t.start();
        if (DatabaseXls::Scrivi(xls, tabella) != DatabaseXls::Esito::Scritto)
            throw std::runtime_error("export failed");
        esporta = std::min(esporta, t.nsecsElapsed() / 1e6);
    }
    r.metti(QStringLiteral("import of a CSV of every card: check + flushed write / export"),
            Confronto(importa, esporta) + QStringLiteral(", %1 MB").arg(QFileInfo(csv).size() / 1000000),
            QStringLiteral("3 s at 100k, and 3 x"));
    QFile::remove(nuovo);
    QFile::remove(xls);
    r.metti(QStringLiteral("import: memory above the program's, at most"), MemoriaDelProgramma(c, "importa"),
            QStringLiteral("100 MB"));
    // The workbooks the export wrote (their first column is "N."), into an empty archive.
    for (AltriFormati::Formato formato : {AltriFormati::Formato::Xlsx, AltriFormati::Formato::Ods}) {
        // Skipped without an error when the export's section has not left the workbook there.
        const QString libro = EsportazioneDiProva(c, formato);
        if (!QFileInfo::exists(libro))
            continue; // the export's section makes it
        double tempo = 1e100;
        for (int volta = 0; volta < 2; ++volta) {
            QFile::remove(nuovo);
            // A file of its own each turn: the rows the turn before kept are not this file's.
            const QString copia = c.cartella + QStringLiteral("/turno-%1-").arg(volta) + QFileInfo(libro).fileName();
            // QFile::copy refuses to overwrite, so a copy left by an interrupted run has to go
            // first.
            QFile::remove(copia);
            QFile::copy(libro, copia);
            ::sync();
            QElapsedTimer t;
            t.start();
            const FileImportato::Formato f = FileImportato::Rileva(copia).formato;
            const Importazione::Esame esame =
                Importazione::Esamina(copia, f, perColonna(1), [](const Importazione::Avviso &) {});
            // Column 0 holds "N.", which is not a destination, hence the shift by 1 here and in
            // Esamina. Both calls must use the same mapping.
            const Importazione::Scrittura s = Importazione::Scrivi(nuovo, copia, f, perColonna(1), esame.impronta);
            tempo = std::min(tempo, t.nsecsElapsed() / 1e6);
            // Removed before the result is tested, so that a failed import does not leave the copy
            // behind.
            QFile::remove(copia);
            if (esame.schede != c.schede || s.esito != Importazione::EsitoScrittura::Scritte)
                throw std::runtime_error("import of a workbook failed");
        }
        const QString nome = QFileInfo(libro).fileName();
        r.metti(QStringLiteral("import of %1: file read + check + flushed write").arg(nome), Ms(tempo),
                QStringLiteral("3 s at 100k"));
        r.metti(QStringLiteral("import of %1: memory above the program's").arg(nome),
                MemoriaDelProgramma(c, qPrintable(QStringLiteral("importa-") + nome)), QStringLiteral("100 MB"));
    }
    QFile::remove(nuovo);
    for (const QString &nome : fileDifficili(c))
        r.metti(QStringLiteral("import of %1: memory above the program's").arg(nome),
                MemoriaDelProgramma(c, qPrintable(QStringLiteral("importa-") + nome)), QStringLiteral("100 MB"));
}

// The export window: the grid of every card shown, "Database.xls" written against a plain
// write of a file of the same size.
#include "Database.h"
#include "AltriFormati.h"
#include "DatabaseXls.h"
#include "ExpDatabase.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"
#include "TabellaSchede.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTableView>

#include <stdexcept>
#include <unistd.h>

// Times the window first, then "Database.xls", then the other formats. The best time for
// "Database.xls" is the yardstick for each of the others, so that order has to stay.
void BenchEsportazione(const Contesto &c, Risultati &r) {
    Programma::ImpostaCartella(CartellaProgramma(c.cartella));
    CreaFinestre();
    frmDatabase()->mostra();
    // The window is made inside the timed work, so each turn pays for building it and filling its
    // grid, not just for painting.
    const double mostra = Migliore([&] {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        finestra.grdRecords->viewport()->repaint();
    });
    r.metti(QStringLiteral("export window shown with its grid"), Ms(mostra), QStringLiteral("1 s at 1M"));

    {
        // This window stays open to the end of the block, because its tabella is the source of
        // every export below.
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        const QString file = Programma::Cartella().file(NomiFile::Esportazione);
        const QString altro = file + QStringLiteral(".semplice");
        // Turn about, each after the disk has taken what came before: the writes of one
        // must not slow the other, nor the freeing of the file the last turn left. Best of
        // three each.
        double esporta = 1e100, semplice = 1e100;
        // Declared outside the loop because the result line prints the size after the last turn.
        qint64 byte = 0;
        for (int volta = 0; volta < 3; ++volta) {
            QFile::remove(file);
            QFile::remove(altro);
            ::sync();
            QElapsedTimer t;
            t.start();
            if (DatabaseXls::Scrivi(file, *finestra.tabella) != DatabaseXls::Esito::Scritto)
                throw std::runtime_error("export failed");
            esporta = std::min(esporta, t.nsecsElapsed() / 1e6);
            // The plain write below is given exactly the size the export has just produced, so the
            // export must come first in each turn.
            byte = QFileInfo(file).size();
            // The block is filled before the clock restarts; only opening, writing and flushing
            // count.
            const QByteArray blocco(1 << 20, 'x');
            ::sync();
            t.start();
            QFile f(altro);
            f.open(QIODevice::WriteOnly);
            // The last write is cut to what is left. For 2,500,000 bytes the writes are 1,048,576,
            // 1,048,576 and 402,848.
            for (qint64 scritti = 0; scritti < byte; scritti += blocco.size())
                f.write(blocco.constData(), std::min<qint64>(blocco.size(), byte - scritti));
            // flush() hands Qt's own buffer to the system and fsync then sends it to the disk. In
            // the other order fsync would miss the bytes still in the buffer.
            f.flush();
            ::fsync(f.handle());
            f.close();
            semplice = std::min(semplice, t.nsecsElapsed() / 1e6);
        }
        r.metti(QStringLiteral("\"Database.xls\" written: ours / a plain write of its size, flushed"),
                Confronto(esporta, semplice) + QStringLiteral(", %1 MB").arg(byte / 1000000), QStringLiteral("1.5 x"));
        QFile::remove(file);
        QFile::remove(altro);
        // The other formats, each against "Database.xls" of the same run; the files stay
        // beside the archive for the import's figures.
        for (AltriFormati::Formato formato : AltriFormati::Formati) {
            const QString nome = EsportazioneDiProva(c, formato);
            double tempo = 1e100;
            for (int volta = 0; volta < 2; ++volta) {
                // Every turn writes a new file, and the sync that follows keeps the removal out of
                // the time.
                QFile::remove(nome);
                ::sync();
                QElapsedTimer t;
                t.start();
                if (AltriFormati::Scrivi(nome, formato, *finestra.tabella) != EsitoEsportazione::Scritto)
                    throw std::runtime_error("export failed");
                tempo = std::min(tempo, t.nsecsElapsed() / 1e6);
            }
            r.metti(QStringLiteral("%1 written / \"Database.xls\"").arg(QFileInfo(nome).fileName()),
                    Confronto(tempo, esporta) + QStringLiteral(", %1 MB").arg(QFileInfo(nome).size() / 1000000),
                    QStringLiteral("3 x"));
            // The string behind qPrintable lives only until this statement ends, so it is built
            // inside the call and not kept in a variable.
            r.metti(QStringLiteral("%1 written: memory above the program's").arg(QFileInfo(nome).fileName()),
                    MemoriaDelProgramma(c, qPrintable(QStringLiteral("esporta-") + QFileInfo(nome).fileName())),
                    QStringLiteral("100 MB"));
        }
    }
    DistruggiFinestre();
    r.metti(QStringLiteral("program's memory with the export grid open"), MemoriaDelProgramma(c, "griglia"),
            QStringLiteral("600 MB at 1M"));
}

// The one place that decides the path, so that the export's section and the import's, which looks
// for the workbooks here, agree on it. CsvVirgola has a base name of its own and cannot overwrite
// another format that shares its extension.
QString EsportazioneDiProva(const Contesto &c, AltriFormati::Formato formato) {
    const QString nome = formato == AltriFormati::Formato::CsvVirgola ? QStringLiteral("/esportate-virgola")
                                                                      : QStringLiteral("/esportate");
    return c.cartella + nome + AltriFormati::Estensione(formato);
}

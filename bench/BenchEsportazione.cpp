// The export window: the grid of every card shown, "Database.xls" written, memory.
#include "Database.h"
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

#include <cstdio>
#include <stdexcept>
#include <unistd.h>

void BenchEsportazione(const Contesto &c) {
    std::printf("\nSpreadsheet export (best of 5):\n");
    Programma::ImpostaCartella(CartellaProgramma(QFileInfo(c.percorso).absolutePath()));
    CreaFinestre();
    frmDatabase()->mostra();
    const double prima = MemoriaResidente();
    double conGriglia = 0;
    const double mostra = Migliore([&] {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        finestra.grdRecords->viewport()->repaint();
        conGriglia = std::max(conGriglia, MemoriaResidente());
    });
    Riga("window shown with the grid filled", mostra, 1000, "of the goal of 1 s");
    std::printf("  %-62s %9.1f MB (%.1f MB more than before)\n", "resident memory with the grid open", conGriglia,
                conGriglia - prima);

    {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        const QString file = Programma::Cartella().file(NomiFile::Esportazione);
        const double esporta = Migliore([&] {
            if (!DatabaseXls::Scrivi(file, *finestra.tabella))
                throw std::runtime_error("export failed");
        });
        const qint64 byte = QFileInfo(file).size();
        const QByteArray blocco(1 << 20, 'x');
        const QString altro = file + QStringLiteral(".semplice");
        const double semplice = Migliore([&] {
            QFile f(altro);
            f.open(QIODevice::WriteOnly);
            for (qint64 scritti = 0; scritti < byte; scritti += blocco.size())
                f.write(blocco.constData(), std::min<qint64>(blocco.size(), byte - scritti));
            f.flush();
            ::fsync(f.handle());
        });
        std::printf("  %d rows, %.0f MB\n", finestra.tabella->rowCount(), double(byte) / 1e6);
        Riga("plain write of a file of that size, flushed", semplice);
        Riga("\"Database.xls\" written, flushed, renamed", esporta, semplice, "of the plain write (goal: within 1 s)");
        QFile::remove(file);
        QFile::remove(altro);
    }
    DistruggiFinestre();
}

// The export window: the grid of every card shown, "Database.xls" written against a plain
// write of a file of the same size.
#include "Database.h"
#include "DatabaseXls.h"
#include "ExpDatabase.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"
#include "TabellaSchede.h"

#include <QFile>
#include <QFileInfo>
#include <QTableView>

#include <stdexcept>
#include <unistd.h>

void BenchEsportazione(const Contesto &c, Risultati &r) {
    Programma::ImpostaCartella(CartellaProgramma(c.cartella));
    CreaFinestre();
    frmDatabase()->mostra();
    const double mostra = Migliore([&] {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        finestra.grdRecords->viewport()->repaint();
    });
    r.metti(QStringLiteral("export window shown with its grid"), Ms(mostra), QStringLiteral("1 s at 1M"));

    {
        TfrmExpDatabase finestra(frmDatabase());
        finestra.show();
        const QString file = Programma::Cartella().file(NomiFile::Esportazione);
        const double esporta = Migliore(
            [&] {
                if (!DatabaseXls::Scrivi(file, *finestra.tabella))
                    throw std::runtime_error("export failed");
            },
            3);
        const qint64 byte = QFileInfo(file).size();
        const QByteArray blocco(1 << 20, 'x');
        const QString altro = file + QStringLiteral(".semplice");
        const double semplice = Migliore(
            [&] {
                QFile f(altro);
                f.open(QIODevice::WriteOnly);
                for (qint64 scritti = 0; scritti < byte; scritti += blocco.size())
                    f.write(blocco.constData(), std::min<qint64>(blocco.size(), byte - scritti));
                f.flush();
                ::fsync(f.handle());
            },
            3);
        r.metti(QStringLiteral("\"Database.xls\" written (%1 MB): ours / a plain write").arg(byte / 1000000),
                Confronto(esporta, semplice), QStringLiteral("1.5 x"));
        QFile::remove(file);
        QFile::remove(altro);
    }
    DistruggiFinestre();
    r.metti(QStringLiteral("program's memory with the export grid open"), MemoriaDelProgramma(c, "griglia"),
            QStringLiteral("600 MB at 1M"));
}

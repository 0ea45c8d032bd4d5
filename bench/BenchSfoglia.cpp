// One click of a browse button through the real card window, many times.
#include "Database.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <vector>

void BenchSfoglia(const Contesto &c) {
    Programma::ImpostaCartella(CartellaProgramma(QFileInfo(c.percorso).absolutePath()));
    CreaFinestre();
    TfrmDatabase *finestra = frmDatabase();
    finestra->mostra();
    const QString meta = QString::number(QFileInfo(c.percorso).size() / DimensioneScheda / 2);
    const struct {
        const char *nome;
        void (TfrmDatabase::*gestore)();
    } pulsanti[] = {{"first", &TfrmDatabase::cmdPrimoClick},
                    {"next (from the middle)", &TfrmDatabase::cmdAvantiClick},
                    {"previous (from the middle)", &TfrmDatabase::cmdIndietroClick},
                    {"last", &TfrmDatabase::cmdUltimoClick}};
    std::printf("\nBrowsing through the card window (500 clicks each; median, slowest):\n");
    for (const auto &p : pulsanti) {
        std::vector<double> tempi;
        for (int i = 0; i < 500; ++i) {
            finestra->lblPosizione->setText(meta);
            QElapsedTimer t;
            t.start();
            (finestra->*p.gestore)();
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempi.begin(), tempi.end());
        std::printf("  %-62s %9.3f ms  %9.3f ms\n", p.nome, tempi[tempi.size() / 2], tempi.back());
    }
    DistruggiFinestre();
}

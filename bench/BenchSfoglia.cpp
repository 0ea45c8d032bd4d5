// One click of a browse button through the real card window, many times.
#include "Database.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"

#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>
#include <vector>

void BenchSfoglia(const Contesto &c, Risultati &r) {
    Programma::ImpostaCartella(CartellaProgramma(c.cartella));
    CreaFinestre();
    TfrmDatabase *finestra = frmDatabase();
    finestra->mostra();
    // The middle card's number, written as the text the position label shows.
    const QString meta = QString::number(c.schede / 2);
    // Pointers to the click handlers let one loop time all four buttons.
    const struct {
        const char *nome;
        void (TfrmDatabase::*gestore)();
    } pulsanti[] = {{"first", &TfrmDatabase::cmdPrimoClick},
                    {"next (from the middle)", &TfrmDatabase::cmdAvantiClick},
                    {"previous (from the middle)", &TfrmDatabase::cmdIndietroClick},
                    {"last", &TfrmDatabase::cmdUltimoClick}};
    for (const auto &p : pulsanti) {
        std::vector<double> tempi;
        for (int i = 0; i < 500; ++i) {
            // The position goes back to the middle before every click and outside the clock.
            // Otherwise 500 clicks on "next" would wander away from it, and "first" would be timed
            // from the first card.
            finestra->lblPosizione->setText(meta);
            QElapsedTimer t;
            t.start();
            (finestra->*p.gestore)();
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempi.begin(), tempi.end());
        // Index 250 of the 500 sorted times.
        r.metti(QStringLiteral("browse: %1 (median of 500)").arg(QLatin1String(p.nome)), Ms(tempi[tempi.size() / 2]));
    }
    DistruggiFinestre();
}

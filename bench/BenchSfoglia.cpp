// One click of a browse button through the real card window, many times.
#include "Database.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>

#include <algorithm>

// Gives each button's median in milliseconds, in the order of the table below, so that the results
// of two archives can be paired by position. It creates and destroys the windows itself: pointers
// to them must not be kept across a call.
std::vector<std::pair<QString, double>> Sfoglia(const QString &cartella, int schede) {
    Programma::ImpostaCartella(CartellaProgramma(cartella));
    CreaFinestre();
    TfrmDatabase *finestra = frmDatabase();
    finestra->mostra();
    const QString meta = QString::number(schede / 2);
    const struct {
        const char *nome;
        void (TfrmDatabase::*gestore)();
    } pulsanti[] = {{"first", &TfrmDatabase::cmdPrimoClick},
                    {"next (from the middle)", &TfrmDatabase::cmdAvantiClick},
                    {"previous (from the middle)", &TfrmDatabase::cmdIndietroClick},
                    {"last", &TfrmDatabase::cmdUltimoClick}};
    std::vector<std::pair<QString, double>> mediane;
    for (const auto &p : pulsanti) {
        std::vector<double> tempi;
        for (int i = 0; i < 500; ++i) {
            // Put back before every click, so that each "next" or "previous" starts from the
            // middle instead of walking on from the card reached before.
            finestra->lblPosizione->setText(meta);
            // What the event loop does between two clicks (painting, deleting), out of the figure.
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            (finestra->*p.gestore)();
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        // With 500 sorted times this takes index 250, the upper of the two middle ones; a few slow
        // clicks hardly move it.
        std::sort(tempi.begin(), tempi.end());
        mediane.emplace_back(QLatin1String(p.nome), tempi[tempi.size() / 2]);
    }
    DistruggiFinestre();
    return mediane;
}

void BenchSfoglia(const Contesto &c, Risultati &r) {
    for (const auto &[pulsante, mediana] : Sfoglia(c.cartella, c.schede))
        r.metti(QStringLiteral("browse: %1 (median of 500)").arg(pulsante), Ms(mediana));
}

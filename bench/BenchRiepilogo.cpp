// The interval summary: building its list, and the click on "Visualizza riepilogo" to
// the list painted in the result window.
#include "Intervallo.h"
#include "ListaSchede.h"
#include "MenuRiepilogo.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"
#include "Riepilogo.h"
#include "Sqlite.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>

namespace {

void confronto(const Contesto &c, const QString &codice) {
    const CriteriIntervallo criteri(codice, QDate(2024, 1, 1), QDate(2024, 12, 31));
    std::size_t righe = 0;
    const double nostro = Migliore([&] {
        TArchivio archivio(c.percorso);
        archivio.Apri();
        Riepilogo riepilogo;
        Riepiloga(archivio, criteri, riepilogo);
        righe = riepilogo.righe.size();
    });
    QString sql = QStringLiteral("SELECT numero, c01, c02, c03, codice, data, note FROM schede WHERE data_iso BETWEEN "
                                 "'2024-01-01' AND '2024-12-31'");
    QStringList parametri;
    if (!codice.isEmpty()) {
        sql += QStringLiteral(" AND codice LIKE ?");
        parametri << u'%' + codice + u'%';
    }
    int righeSql = 0;
    const double sqlite = Migliore([&] { righeSql = c.sqlite->esegui(sql, parametri); });
    std::printf("  year 2024, %s: %zu cards (SQLite: %d)\n",
                codice.isEmpty() ? "all codes" : qPrintable(QStringLiteral("code ") + codice), righe, righeSql);
    Riga("    card file: dates read from the bytes, rows in file order", nostro, c.cat, "cat   (goal: within 2 x)");
    Riga("    SQLite, dates as ISO text, BETWEEN (and LIKE)", sqlite, nostro, "of ours: SQLite is slower when > 1");
}

} // namespace

void BenchRiepilogo(const Contesto &c) {
    std::printf("\nInterval summary (best of 5):\n");
    confronto(c, QString());
    confronto(c, QStringLiteral("AMICI-01"));

    Programma::ImpostaCartella(CartellaProgramma(QFileInfo(c.percorso).absolutePath()));
    CreaFinestre();
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    criteri->mostra();
    criteri->txtAnno->setText(QStringLiteral("2024"));
    criteri->txtTipologia->clear();
    criteri->txtGiornoInizio->setCurrentIndex(0);
    criteri->txtMeseInizio->setCurrentIndex(0);
    criteri->txtGiornoFine->setCurrentIndex(30);
    criteri->txtMeseFine->setCurrentIndex(11);
    // Measured inside the result window, once its list is painted; best of 5.
    double clic = 1e100;
    for (int volta = 0; volta < 6; ++volta) {
        QElapsedTimer t;
        QTimer::singleShot(0, [&] {
            auto *risultato = qobject_cast<TfrmRiepilogo *>(QApplication::activeModalWidget());
            if (!risultato)
                return;
            risultato->lstRecords->viewport()->repaint();
            if (volta > 0) // the first is the warm-up
                clic = std::min(clic, double(t.nsecsElapsed()) / 1e6);
            risultato->close();
        });
        t.start();
        criteri->btnVisualizza->click();
    }
    Riga("\"Visualizza riepilogo\", all codes, click to list painted", clic, 300, "of the goal of 300 ms");
    DistruggiFinestre();
}

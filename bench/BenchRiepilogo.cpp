// The interval summary: building its list, and the click on "Visualizza riepilogo" to
// the list painted in the result window.
#include "Archivio.h"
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
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace {

// Times the summary of 2024 on the index and in SQLite, and stops the benchmark if the counts
// differ.
void confronto(const Contesto &c, Risultati &r, const QString &codice) {
    const CriteriIntervallo criteri(codice, QDate(2024, 1, 1), QDate(2024, 12, 31));
    int righe = 0;
    const double nostro = Migliore([&] {
        const TArchivio::Indicizzato letto = TArchivio::LeggiIndice(c.percorso);
        righe = Riepiloga(letto.indice, criteri).righe.righe();
    });
    // Dates written as year-month-day sort as text in calendar order, so BETWEEN works on them. It
    // includes both ends: a card of 31 December counts.
    QString sql = QStringLiteral("SELECT numero, c01, c02, c03, codice, data, note FROM schede WHERE data_iso BETWEEN "
                                 "'2024-01-01' AND '2024-12-31'");
    QStringList parametri;
    // An empty code means no condition on it. Otherwise the code may stand anywhere in the field:
    // AMICI-01 is searched as %AMICI-01%.
    if (!codice.isEmpty()) {
        sql += QStringLiteral(" AND codice LIKE ?");
        parametri << u'%' + codice + u'%';
    }
    int righeSql = 0;
    const double sqlite = Migliore([&] { righeSql = c.sqlite->esegui(sql, parametri); });
    if (righe != righeSql)
        throw std::runtime_error("interval summary: the two disagree");
    r.metti(QStringLiteral("interval, year 2024, %1: ours / SQLite")
                .arg(codice.isEmpty() ? QStringLiteral("all codes") : codice),
            Confronto(nostro, sqlite) + QStringLiteral(", %1 found").arg(QLocale(QLocale::English).toString(righe)),
            QStringLiteral("faster than SQLite"));
}

} // namespace

void BenchRiepilogo(const Contesto &c, Risultati &r) {
    confronto(c, r, QString());
    confronto(c, r, QStringLiteral("AMICI-01"));

    Programma::ImpostaCartella(CartellaProgramma(c.cartella));
    CreaFinestre();
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    criteri->mostra();
    criteri->txtAnno->setText(QStringLiteral("2024"));
    criteri->txtTipologia->clear();
    // Indexes count from 0: 30 is the thirty-first day entry and 11 the twelfth month, which gives
    // the whole year.
    criteri->txtGiornoInizio->setCurrentIndex(0);
    criteri->txtMeseInizio->setCurrentIndex(0);
    criteri->txtGiornoFine->setCurrentIndex(30);
    criteri->txtMeseFine->setCurrentIndex(11);
    // Measured inside the result window, once its list is painted; best of 5.
    double clic = 1e100;
    for (int volta = 0; volta < 6; ++volta) {
        QElapsedTimer t;
        // Queued before the click because click() does not return while the modal result window is
        // open; that window's own event loop runs this. The repaint finishes the painting before
        // the time is read.
        QTimer::singleShot(0, [&] {
            // Null when the active modal window is of another type or there is none; nothing is
            // measured then.
            auto *risultato = qobject_cast<TfrmRiepilogo *>(QApplication::activeModalWidget());
            if (!risultato)
                return;
            risultato->lstRecords->viewport()->repaint();
            if (volta > 0) // the first is the warm-up
                clic = std::min(clic, double(t.nsecsElapsed()) / 1e6);
            // Closing the result window lets click() below return, and the next turn can begin.
            risultato->close();
        });
        t.start();
        criteri->btnVisualizza->click();
    }
    r.metti(QStringLiteral("\"Visualizza riepilogo\", all codes, click to painted list"), Ms(clic));
    DistruggiFinestre();
}

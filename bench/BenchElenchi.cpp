// The lists: find, flagged, the find window's click to a painted list, recall, find in list.
#include "Criteri.h"
#include "Database.h"
#include "Elenco.h"
#include "ListaSchede.h"
#include "Misura.h"
#include "Programma.h"
#include "Registro.h"
#include "Sqlite.h"
#include "TrovaDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

Elenco scansiona(const QString &percorso, const std::function<bool(const TScheda &)> &qualifica) {
    Elenco elenco;
    TArchivio archivio(percorso);
    archivio.Apri();
    Scansiona(archivio, elenco, qualifica);
    archivio.Chiudi();
    return elenco;
}

void confronto(const Contesto &c, const char *nome, const std::function<bool(const TScheda &)> &qualifica,
               const QString &sql, const QStringList &parametri) {
    std::size_t trovate = 0;
    int righeSql = 0;
    const double nostro = Migliore([&] { trovate = scansiona(c.percorso, qualifica).size(); });
    const double ordinato = Migliore([&] {
        Elenco e = scansiona(c.percorso, qualifica);
        Ordina(e);
    });
    const double sqlite = Migliore([&] { righeSql = c.sqlite->esegui(sql, parametri); });
    std::printf("  %s: %zu cards (SQLite: %d)\n", nome, trovate, righeSql);
    Riga("    card file: qualify on bytes, rows of those found", nostro, c.cat, "cat   (goal: within 2 x)");
    Riga("    the same, sorted as the list shows it", ordinato, c.cat, "cat");
    Riga("    SQLite, the same query with LIKE", sqlite, nostro, "of ours: SQLite is slower when > 1");
}

} // namespace

void BenchElenchi(const Contesto &c) {
    std::printf("\nFind and flagged lists (best of 5):\n");
    const QString colonne = QStringLiteral("SELECT numero, c01, c02, c03, codice, data, note FROM schede WHERE ");
    const QList<QStringList> ricerche = {
        {QStringLiteral("ross")},
        {QStringLiteral("ro"), QStringLiteral("a"), QStringLiteral("na")},
        {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("3"),
         QStringLiteral("@"), QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("e")}};
    for (const QStringList &caselle : ricerche) {
        QStringList parametri;
        const QString dove = ArchivioSqlite::dove(caselle, parametri);
        const CriteriRicerca criteri(caselle);
        const QByteArray nome =
            QStringLiteral("find, %1 criteria (%2)").arg(caselle.size()).arg(caselle.join(u',')).toUtf8();
        confronto(c, nome.constData(), criteri, colonne + dove, parametri);
    }
    confronto(c, "flagged list", Segnalata, colonne + QStringLiteral("segnalato = 'Sì'"), {});

    Elenco tutte;
    Riga("rows of every card (all boxes empty)",
         Migliore([&] { tutte = scansiona(c.percorso, [](const TScheda &) { return true; }); }), c.cat, "cat");
    Riga("sorting them", Migliore([&] {
             Elenco copia = tutte;
             Ordina(copia);
         }),
         c.cat, "cat");

    // Through the real window: mouse click on "Cerca" with all boxes empty, to the list painted.
    Programma::ImpostaCartella(CartellaProgramma(QFileInfo(c.percorso).absolutePath()));
    CreaFinestre();
    frmDatabase()->mostra();
    // From the click on, each time in a window just opened, as the user meets it.
    double cerca = 1e100;
    for (int volta = 0; volta < 6; ++volta) {
        TfrmTrovaDatabase finestra(frmDatabase());
        finestra.show();
        QElapsedTimer t;
        t.start();
        finestra.btnCerca->click();
        finestra.lstRecords->viewport()->repaint();
        if (volta > 0) // the first is the warm-up
            cerca = std::min(cerca, double(t.nsecsElapsed()) / 1e6);
    }
    Riga("\"Cerca\" with all boxes empty, click to sorted list painted", cerca, 300, "of the goal of 300 ms");

    {
        TfrmTrovaDatabase finestra(frmDatabase());
        finestra.show();
        finestra.btnCerca->click();
        ListaSchede *lista = finestra.lstRecords;
        finestra.txtTrova->setText(QStringLiteral("nessuna riga contiene questo"));
        const double trova = Migliore([&] {
            lista->dimenticaChiave();
            lista->trova(finestra.txtTrova->text());
        });
        Riga("find in list, 100,000 rows, key found nowhere (whole walk)", trova, 50, "of the goal of 50 ms");

        std::vector<double> tempi;
        for (int i = 0; i < 200; ++i) {
            const Voce &voce = lista->voce((i * 7919) % lista->righe());
            QElapsedTimer t;
            t.start();
            frmDatabase()->richiamaScheda(voce);
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempi.begin(), tempi.end());
        Riga("recall of a row's card (median of 200)", tempi[tempi.size() / 2], 1, "of the goal of 1 ms");
        Riga("recall of a row's card (slowest of 200)", tempi.back(), 1, "of the goal of 1 ms");
    }
    DistruggiFinestre();
}

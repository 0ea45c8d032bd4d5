// The lists: the index, find, flagged, every card sorted, the find window's click to a
// painted list, find in list, recall.
#include "Archivio.h"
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
#include <QLocale>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <vector>

namespace {

// Both searches are timed first and their counts compared before anything is recorded, so a ratio
// is reported only when the two found the same number of cards.
template <typename Qualifica>
void confronto(const Contesto &c, Risultati &r, const QString &nome, Qualifica qualifica, const QString &sql,
               const QStringList &parametri) {
    // The lambdas overwrite these at each repetition; the check below therefore compares the last
    // run of each side.
    int trovate = 0, righeSql = 0;
    // What "Cerca" does before its list is painted: the index checked against the card
    // file, the cards chosen. SQLite: the query, every column of every row read.
    const double nostro = Migliore([&] { trovate = Seleziona(IndiceDi(c.percorso), qualifica).righe(); });
    const double sqlite = Migliore([&] { righeSql = c.sqlite->esegui(sql, parametri); });
    if (trovate != righeSql)
        throw std::runtime_error(nome.toStdString() + ": the two disagree");
    r.metti(nome + QStringLiteral(": ours / SQLite"),
            Confronto(nostro, sqlite) + QStringLiteral(", %1 found").arg(QLocale(QLocale::English).toString(trovate)),
            QStringLiteral("faster than SQLite"));
}

} // namespace

// An error text from the reading becomes an exception, so callers can pass the result straight to
// Seleziona. The shared pointer keeps the index alive for as long as the caller holds it.
std::shared_ptr<const IndiceSchede> IndiceDi(const QString &percorso) {
    const TArchivio::Indicizzato letto = TArchivio::LeggiIndice(percorso);
    if (!letto.errore.empty())
        throw std::runtime_error(letto.errore);
    return letto.indice;
}

void BenchElenchi(const Contesto &c, Risultati &r) {
    QElapsedTimer t;
    // The registry is emptied before the clock starts; an index kept there by an earlier section
    // would otherwise spare the making that this figure is about.
    RegistroIndice::Dimentica();
    t.start();
    const auto primo = IndiceDi(c.percorso);
    r.metti(QStringLiteral("index made from the card file (first search of a run)"), Ms(t.nsecsElapsed() / 1e6));
    r.metti(QStringLiteral("index: memory it holds"), QString::asprintf("%.0f MB", double(primo->memoria()) / 1e6));

    // One filled box against ten: the size of each list also picks the label, "find, 1 criterion"
    // or "find, 10 criteria".
    const QList<QStringList> ricerche = {
        {QStringLiteral("ross")},
        {QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("a"), QStringLiteral("0"), QStringLiteral("3"),
         QStringLiteral("@"), QStringLiteral("v"), QStringLiteral("1"), QStringLiteral("a"), QStringLiteral("e")}};
    for (const QStringList &caselle : ricerche) {
        // Filled by dove along with the condition it returns, and handed to SQLite with the query;
        // a new list for each search keeps the two matched.
        QStringList parametri;
        const QString dove = ArchivioSqlite::dove(caselle, parametri);
        confronto(c, r,
                  caselle.size() == 1 ? QStringLiteral("find, 1 criterion")
                                      : QStringLiteral("find, %1 criteria").arg(caselle.size()),
                  CriteriRicerca(caselle), ArchivioSqlite::seleziona(dove), parametri);
    }
    confronto(c, r, QStringLiteral("flagged list"), Segnalata,
              ArchivioSqlite::seleziona(QStringLiteral("segnalato = 'Sì'")), {});

    Elenco elenco;
    r.metti(QStringLiteral("every card chosen (all boxes empty)"), Ms(Migliore([&] {
                elenco = Seleziona(IndiceDi(c.percorso), [](const IndiceSchede &, int) { return true; });
            })));
    // Each repetition sorts a fresh copy, because ordina works in place and a second run on the
    // same list would find it already sorted. The copying counts in the figure.
    r.metti(QStringLiteral("every card sorted in the list's order"), Ms(Migliore([&] {
                Elenco copia = elenco;
                copia.ordina();
            })),
            QStringLiteral("0.3 s at 1M"));

    // Through the real window: mouse click on "Cerca" with all boxes empty, to the list painted.
    Programma::ImpostaCartella(CartellaProgramma(c.cartella));
    // The windows come after the folder is set and before frmDatabase() is first used here.
    CreaFinestre();
    frmDatabase()->mostra();
    // From the click on, each time in a window just opened, as the user meets it.
    double cerca = 1e100;
    for (int volta = 0; volta < 4; ++volta) {
        TfrmTrovaDatabase finestra(frmDatabase());
        finestra.show();
        // Restarted after show(), so that opening the window stays out of the time.
        t.start();
        finestra.btnCerca->click();
        // repaint() paints before it returns, where update() would only queue the painting and
        // leave it out of the time.
        finestra.lstRecords->viewport()->repaint();
        if (volta > 0) // the first is the warm-up
            cerca = std::min(cerca, double(t.nsecsElapsed()) / 1e6);
    }
    r.metti(QStringLiteral("\"Cerca\", all boxes empty, click to painted list"), Ms(cerca),
            QStringLiteral("1 s at 1M"));

    {
        // The search here is only preparation: it fills the list with every card for the two
        // measures below.
        TfrmTrovaDatabase finestra(frmDatabase());
        finestra.show();
        finestra.btnCerca->click();
        ListaSchede *lista = finestra.lstRecords;
        const double trova = Migliore([&] {
            lista->dimenticaChiave();
            lista->trova(QStringLiteral("nessuna riga contiene questo"));
        });
        r.metti(QStringLiteral("find in list, key found nowhere (whole walk)"), Ms(trova),
                QStringLiteral("100 ms at 1M"));

        std::vector<double> tempi;
        for (int i = 0; i < 200; ++i) {
            // Steps through the list in large jumps that wrap at its end, so that neighbouring
            // rows are not recalled one after the other: with 1,000 rows, i = 1 gives row 919 and
            // i = 2 row 838. The list must not be empty.
            const int riga = int((qint64(i) * 7919) % lista->righe());
            t.start();
            frmDatabase()->richiamaScheda(lista->elenco().riga(riga), lista->elenco().numero(riga));
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        std::sort(tempi.begin(), tempi.end());
        r.metti(QStringLiteral("recall of a row's card (median of 200)"), Ms(tempi[tempi.size() / 2]));
    }
    // The search windows were built on frmDatabase(), so their blocks have to end before this
    // call.
    DistruggiFinestre();
    r.metti(QStringLiteral("program's memory with a list of every card open"), MemoriaDelProgramma(c, "lista"),
            QStringLiteral("600 MB at 1M"));
}

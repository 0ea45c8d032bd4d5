// Merging another copy: two copies of the archive that parted, each with 1,000 cards
// changed (100 of them the same cards on both sides: conflicts, kept both) and 1,000
// added. The comparison up to the report against a plain read of both card files, the
// write against the import of as many cards, and the memory above the program's.
#include "Archivio.h"
#include "IdentitaArchivio.h"
#include "Misura.h"
#include "Unione.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

TScheda cambiata(TScheda s, const char *come) {
    CampoDaTesto(s, Campo::Note, QString::fromLatin1(come));
    return s;
}

// This side before the merge and the other copy, made once from the benchmark's archive.
void prepara(const Contesto &c, const QString &base, const QString &la) {
    if (QFileInfo(la + QStringLiteral("/Database.pro")).lastModified() > QFileInfo(c.percorso).lastModified())
        return;
    std::printf("Preparing the two copies of %d cards for the merge ...\n", c.schede);
    Esegui(QStringLiteral("rm"), {QStringLiteral("-rf"), base, la});
    QDir().mkpath(base + QStringLiteral("/Documenti_Allegati"));
    Esegui(QStringLiteral("cp"), {c.percorso, base + QStringLiteral("/Database.pro")});
    if (IdentitaArchivio::Assicura(base).isEmpty())
        throw std::runtime_error("no identity");
    Esegui(QStringLiteral("cp"), {QStringLiteral("-a"), base, la});
    const int passo = c.schede / 1000;
    for (const bool qui : {true, false}) {
        TArchivio a((qui ? base : la) + QStringLiteral("/Database.pro"));
        a.Apri();
        for (int i = 0; i < 1000; ++i) {
            // The first 100 changed on both sides; the others each on its own cards.
            const int numero = 1 + i * passo + (i >= 100 && !qui ? passo / 2 : 0);
            a.ScriviScheda(numero, cambiata(a.LeggiScheda(numero), qui ? "cambiata qui" : "cambiata là"));
        }
        for (int i = 0; i < 1000; ++i)
            a.AccodaScheda(cambiata(a.LeggiScheda(i + 1), qui ? "aggiunta qui" : "aggiunta là"));
    }
}

void copiaDi(const QString &base, const QString &qui) {
    Esegui(QStringLiteral("rm"), {QStringLiteral("-rf"), qui});
    Esegui(QStringLiteral("cp"), {QStringLiteral("-a"), base, qui});
    ::sync();
}

// Both card files read whole, as cat would: the floor of any comparison.
double letturaDiEntrambe(const QString &a, const QString &b) {
    return Migliore(
        [&] {
            for (const QString &p : {a, b}) {
                QProcess cat;
                cat.setStandardOutputFile(QProcess::nullDevice());
                cat.start(QStringLiteral("cat"), {p});
                cat.waitForFinished(-1);
            }
        },
        3);
}

} // namespace

// The merge of the other copy into qui, as the window does it without the backup copy;
// the comparison's and the write's times in ms.
std::pair<double, double> Unisci(const QString &qui, const QString &la, Unione::Risultato &r) {
    QElapsedTimer t;
    t.start();
    Unione::Sorgente s;
    Unione::Confronto c;
    Unione::Esito e = Unione::Apri(la, qui, IdentitaArchivio::Leggi(qui), s);
    if (e.riuscito())
        e = Unione::Confronta(qui + QStringLiteral("/Database.pro"), s, c);
    const double confronto = t.nsecsElapsed() / 1e6;
    for (Unione::Conflitto &k : c.conflitti)
        k.scelta = Unione::Scelta::TieniEntrambe;
    t.start();
    if (e.riuscito())
        e = Unione::Scrivi(qui + QStringLiteral("/Database.pro"), s, c, r);
    if (!e.riuscito() || c.conflitti.size() != 100 || c.prese.size() != 900 || c.tenute.size() != 900)
        throw std::runtime_error("merge failed");
    return {confronto, t.nsecsElapsed() / 1e6};
}

void BenchUnione(const Contesto &c, Risultati &r) {
    const QString lavoro = c.cartella + QStringLiteral("/unione");
    const QString base = lavoro + QStringLiteral("/base"), la = lavoro + QStringLiteral("/la"),
                  qui = lavoro + QStringLiteral("/qui");
    prepara(c, base, la);
    // The comparison as the window makes it, with both card files read once before (as the
    // plain read it is set against): a million cards' copies do not all stay in memory.
    copiaDi(base, qui);
    Unione::Sorgente sorgente;
    if (!Unione::Apri(la, qui, IdentitaArchivio::Leggi(qui), sorgente).riuscito())
        throw std::runtime_error("merge source refused");
    const double confronto = Migliore(
        [&] {
            Unione::Confronto confrontate;
            if (!Unione::Confronta(qui + QStringLiteral("/Database.pro"), sorgente, confrontate).riuscito())
                throw std::runtime_error("comparison failed");
        },
        3);
    const double lettura =
        letturaDiEntrambe(qui + QStringLiteral("/Database.pro"), la + QStringLiteral("/Database.pro"));
    r.metti(QStringLiteral("merge: comparison up to the report / plain read of both card files"),
            Confronto(confronto, lettura), QStringLiteral("2 x"));

    double scrittura = 1e100;
    std::size_t scritte = 0;
    for (int volta = 0; volta < 3; ++volta) {
        copiaDi(base, qui);
        Unione::Risultato risultato;
        scrittura = std::min(scrittura, Unisci(qui, la, risultato).second);
        scritte = risultato.prese.size() + risultato.aggiunte.size();
    }

    // The import of as many cards, into an empty archive.
    const QString csv = CsvDelleSchede(c, int(scritte), QStringLiteral("unione-%1.csv").arg(scritte));
    const QString nuovo = lavoro + QStringLiteral("/importate.pro");
    const double importa = Migliore(
        [&] {
            QFile::remove(nuovo);
            const FileImportato::Formato f = FileImportato::Rileva(csv).formato;
            const Importazione::Esame esame =
                Importazione::Esamina(csv, f, MappaturaPerColonna(), [](const Importazione::Avviso &) {});
            if (Importazione::Scrivi(nuovo, csv, f, MappaturaPerColonna(), esame.impronta).esito
                != Importazione::EsitoScrittura::Scritte)
                throw std::runtime_error("import failed");
        },
        3);
    QFile::remove(nuovo);
    r.metti(QStringLiteral("merge: write of %1 cards (900 taken, 1,100 added) / import of as many").arg(scritte),
            Confronto(scrittura, importa), QStringLiteral("2 x"));

    copiaDi(base, qui);
    r.metti(QStringLiteral("merge: memory above the program's"), MemoriaDelProgramma(c, "unione"),
            QStringLiteral("100 MB"));
    Esegui(QStringLiteral("rm"), {QStringLiteral("-rf"), qui});
}

// The card index as the user meets it: the first search right after the login, with the
// index made in the background meanwhile (warm, and with the page cache dropped when the
// benchmark runs as root with --freddo); and a search after another running copy appended
// cards to the file.
#include "Archivio.h"
#include "Criteri.h"
#include "Elenco.h"
#include "Misura.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace {

bool g_freddo = false;

double cercaTutte(const QString &percorso) {
    QElapsedTimer t;
    t.start();
    Seleziona(IndiceDi(percorso), CriteriRicerca(QStringList(10, QString())));
    return double(t.nsecsElapsed()) / 1e6;
}

void svuotaCache() {
    ::sync();
    QFile f(QStringLiteral("/proc/sys/vm/drop_caches"));
    if (!f.open(QIODevice::WriteOnly) || f.write("1\n") != 2)
        throw std::runtime_error("--freddo needs root, to drop the page cache");
}

void accodaAltrove(const Contesto &c, int quante) {
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        TArchivio::Accodamento a(c.percorso);
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("Aggiunta"));
        for (int i = 0; i < quante; ++i)
            a.aggiungi(s);
        a.concludi();
        ::_exit(0);
    }
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    if (!WIFEXITED(stato) || WEXITSTATUS(stato) != 0)
        throw std::runtime_error("the other copy's append failed");
}

} // namespace

void ImpostaFreddo(bool freddo) { g_freddo = freddo; }

double PrimaRicerca(const QString &percorso, int attesa) {
    TArchivio::FermaPreparazione();
    RegistroIndice::Dimentica();
    TArchivio::PreparaIndice(percorso);
    QThread::msleep(ulong(attesa));
    const double ms = cercaTutte(percorso);
    TArchivio::FermaPreparazione();
    return ms;
}

void BenchIndice(const Contesto &c, Risultati &r) {
    r.metti(QStringLiteral("\"Cerca\", every box empty, at once after the login: ours / cat"),
            Confronto(PrimaRicerca(c.percorso, 0), c.cat), QStringLiteral("1 x"));
    r.metti(QStringLiteral("the same 1 s after the login (the start screen looked at)"),
            Confronto(PrimaRicerca(c.percorso, 1000), c.cat), QStringLiteral("1 x"));
    if (g_freddo) {
        svuotaCache();
        QElapsedTimer t;
        t.start();
        TArchivio::FermaPreparazione();
        RegistroIndice::Dimentica();
        TArchivio::PreparaIndice(c.percorso);
        const double cerca = cercaTutte(c.percorso);
        r.metti(QStringLiteral("the same at once after the login, page cache dropped"), Ms(cerca));
    }
    cercaTutte(c.percorso); // kept
    const qint64 dimensione = QFileInfo(c.percorso).size();
    for (int quante : {1, 1000}) {
        accodaAltrove(c, quante);
        QThread::msleep(50); // the other copy's save and this copy's click are not in the same instant
        QElapsedTimer t;
        t.start();
        if (!TArchivio::LeggiIndice(c.percorso).errore.empty())
            throw std::runtime_error("index failed");
        r.metti(QStringLiteral("index brought up to date after another copy appended %1 card%2")
                    .arg(quante)
                    .arg(quante > 1 ? "s" : ""),
                Ms(double(t.nsecsElapsed()) / 1e6), QStringLiteral("5 ms"));
    }
    // The benchmark's archive back as it was.
    if (!QFile::resize(c.percorso, dimensione))
        throw std::runtime_error("cannot put the card file back");
    RegistroIndice::Dimentica();
}

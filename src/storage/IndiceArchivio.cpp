// The card index of an open card file: kept, grown by the cards appended since, or made
// anew; and made ahead in the background after the login.
#include "Archivio.h"

#include "IOFile.h"
#include "ImportazioneInterrotta.h"
#include "Storico.h"

#include <QFile>

#include <cerrno>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

using namespace IOFile;

namespace {

// The thread making the index ahead; stopped and joined when the program ends, whichever
// way it ends.
struct Preparazione {
    std::thread filo;
    ~Preparazione() {
        if (filo.joinable()) {
            RegistroIndice::InCorso().ferma = true;
            filo.join();
        }
    }
};

std::thread &preparazione() {
    static Preparazione p;
    return p.filo;
}

} // namespace

TArchivio::Indicizzato TArchivio::Indice() {
    if (auto attuale = RegistroIndice::Attuale(stato()))
        return {std::move(attuale), {}};
    // One index at a time: made in the background, it is waited for, then found made.
    std::lock_guard<std::timed_mutex> una(RegistroIndice::Costruzione());
    if (auto attuale = RegistroIndice::Attuale(stato()))
        return {std::move(attuale), {}};
    return indiceNuovo(false);
}

TArchivio::Indicizzato TArchivio::indiceNuovo(bool senzaBlocco) {
    // Under the shared lock no copy writes while the cards are read; without it (the
    // background), the identity is taken first, so that any write during the reading
    // makes it differ at the next use.
    BloccoFile condiviso(m_fd, senzaBlocco ? LOCK_UN : LOCK_SH);
    const struct stat st = stato(), storico = Storico::Stato(m_percorso);
    // An import under way may still be undone: what is read now is not kept.
    const bool daTenere = !ImportazioneInterrotta::Presente(m_percorso);
    RegistroIndice::Progresso &progresso = RegistroIndice::InCorso();
    progresso.totale = m_schede;
    progresso.lette = 0;
    auto indice = daTenere ? RegistroIndice::DaCrescere(m_percorso, st, storico) : nullptr;
    if (indice && ultimaUguale(*indice)) {
        if (!aggiungiNuove(*indice)) {
            RegistroIndice::Dimentica();
            return {std::move(indice), "read " + QFile::encodeName(m_percorso).toStdString() + ": " +
                                           std::strerror(errno)};
        }
        indice->segnaDanneggiate(Danneggiate());
        RegistroIndice::Conserva(indice, m_percorso, st, storico);
        return {std::move(indice), {}};
    }
    m_posizione = 0;
    m_lettiNelBlocco = 0;
    // Each part has room for every card from the start (room not yet touched costs
    // nothing), so that its places never grow by copying and the first one takes the
    // others' without growing either.
    std::vector<IndiceSchede> parti(static_cast<std::size_t>(PartiDellaScansione()));
    for (IndiceSchede &parte : parti)
        parte.riserva(m_schede);
    const Parti esito = ScansioneInParti(
        [&](int parte, const TScheda &scheda, int) {
            parti[std::size_t(parte)].aggiungi(scheda);
            progresso.lette.fetch_add(1, std::memory_order_relaxed);
        },
        &progresso.ferma);
    const int tenute = esito.fallita < 0 ? esito.quante : esito.fallita + 1;
    indice = std::make_shared<IndiceSchede>(std::move(parti[0]));
    for (int p = 1; p < tenute; ++p)
        indice->accoda(std::move(parti[std::size_t(p)]));
    indice->segnaDanneggiate(Danneggiate());
    if (esito.fallita >= 0) {
        RegistroIndice::Dimentica();
        return {std::move(indice), esito.errore};
    }
    // Every card read: they must be the ones the header vouches for.
    RiassuntoSchede riletto;
    if (m_formato.riassunto() && rileggiRiassunto(riletto) && !sommaConcorde(riletto)) {
        RegistroIndice::Dimentica();
        return {std::make_shared<IndiceSchede>(),
                "read " + QFile::encodeName(m_percorso).toStdString()
                    + ": the cards are not the ones its header vouches for (some put back, brought in or cut out)"};
    }
    if (daTenere)
        RegistroIndice::Conserva(indice, m_percorso, st, storico);
    return {std::move(indice), {}};
}

// Whether the last card an index holds is still so in the file.
bool TArchivio::ultimaUguale(const IndiceSchede &indice) {
    if (indice.schede() == 0)
        return true;
    TScheda ultima;
    return leggiSchede(indice.schede() - 1, 1, &ultima) && indice.comeScheda(indice.schede() - 1, ultima);
}

// Reads the cards after the ones the index has, up to the count taken with the identity.
bool TArchivio::aggiungiNuove(IndiceSchede &indice) {
    std::vector<TScheda> blocco(static_cast<std::size_t>(std::min(SchedePerBlocco, m_schede - indice.schede())));
    for (int n = indice.schede(); n < m_schede; n += SchedePerBlocco) {
        const int lette = std::min(SchedePerBlocco, m_schede - n);
        if (!leggiSchede(n, lette, blocco.data()))
            return false;
        for (int i = 0; i < lette; ++i)
            indice.aggiungi(blocco[std::size_t(i)]);
    }
    return true;
}

TArchivio::Indicizzato TArchivio::LeggiIndice(const QString &percorso) {
    try {
        TArchivio archivio(percorso);
        archivio.Apri();
        Indicizzato letto = archivio.Indice();
        archivio.Chiudi();
        return letto;
    } catch (const ErroreArchivio &e) {
        return {std::make_shared<IndiceSchede>(), e.what()};
    }
}

void TArchivio::PreparaIndice(const QString &percorso) {
    FermaPreparazione();
    RegistroIndice::InCorso().ferma = false;
    preparazione() = std::thread([percorso] {
        // Below everything the user does.
        ::setpriority(PRIO_PROCESS, pid_t(::syscall(SYS_gettid)), 19);
        std::lock_guard<std::timed_mutex> una(RegistroIndice::Costruzione());
        try {
            TArchivio archivio(percorso);
            archivio.Apri();
            if (!RegistroIndice::Attuale(archivio.stato()))
                archivio.indiceNuovo(true);
        } catch (const ErroreArchivio &) {
            // The search that needs the index will say it.
        }
    });
}

void TArchivio::FermaPreparazione() {
    if (!preparazione().joinable())
        return;
    RegistroIndice::InCorso().ferma = true;
    preparazione().join();
    RegistroIndice::InCorso().ferma = false;
}

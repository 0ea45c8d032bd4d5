// The card file written anew in the other format, on every core.
#include "Conversione.h"

#include "Archivio.h"
#include "AreaGrande.h"
#include "CartellaProgramma.h"
#include "IOFile.h"
#include "Storico.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Conversione {

// Once the answer has been no, chiedi is not asked again and every later call returns false too.
// The count told is held to totale, so a file that grew after the total was taken cannot pass the
// end.
bool Avanzamento::avanti(qint64 byte) {
    fatti += byte;
    if (!fermato && chiedi && !chiedi(std::min(fatti, totale), totale))
        fermato = true;
    return !fermato;
}

// Takes the reason from errno, so nothing that may change errno can come between the failure and
// this call. Where the reason comes from an exception or another thread, the caller puts it into
// errno first.
Risultato Fallita(Esito e) {
    Risultato r;
    r.esito = e;
    r.codice = errno;
    return r;
}

qint64 Byte(const QString &carte) {
    qint64 byte = QFileInfo(carte).size() + QFileInfo(Storico::Percorso(carte)).size();
    const QString allegati = QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Allegati));
    // A link to a folder is not entered, so links that form a ring cannot make this recurse
    // without end.
    const std::function<void(const QDir &)> somma = [&](const QDir &d) {
        for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (f.isDir() && !f.isSymLink())
                somma(QDir(f.filePath()));
            else if (f.isFile())
                byte += f.size();
    };
    somma(QDir(allegati));
    return byte;
}

Risultato Schede(const QString &carte, const QString &nuovo, const FormatoSchede &a, Avanzamento &avanzamento) {
    Risultato r;
    const IOFile::Descrittore sorgente(::open(QFile::encodeName(carte).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    FormatoSchede formato;
    if ((sorgente.fd() < 0 && errno != ENOENT) || (sorgente.fd() >= 0 && ::fstat(sorgente.fd(), &st) != 0))
        return Fallita(Esito::Lettura); // a missing card file is one without cards
    if (sorgente.fd() >= 0
        && FormatoSchede::DellArchivio(sorgente.fd(), st.st_size, carte, formato) == FormatoSchede::Stato::TestaDanneggiata) {
        errno = EBADMSG;
        return Fallita(Esito::Lettura);
    }
    if (sorgente.fd() >= 0)
        ::posix_fadvise(sorgente.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    // O_EXCL makes a file already at nuovo a write failure (EEXIST) instead of overwriting it.
    const IOFile::Descrittore destinazione(
        ::open(QFile::encodeName(nuovo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (destinazione.fd() < 0)
        return Fallita(Esito::Scrittura);
    QByteArray testa;
    try {
        testa = a.sigillato() ? a.testaNuova() : QByteArray();
    } catch (const ErroreArchivio &e) {
        errno = e.codice();
        return Fallita(Esito::Lettura);
    }
    // This first header holds the place: the cards start right after it, at testa.size(). In the
    // plain format it is empty and the cards start at byte 0.
    if (!IOFile::scriviTutto(destinazione.fd(), testa.constData(), std::size_t(testa.size()), 0))
        return Fallita(Esito::Scrittura);

    const int schede = formato.schede(st.st_size);
    // Each thread takes the next piece of cards, reads it, converts it and writes it in its
    // place: reading, sealing and writing overlap, and both files go almost in order.
    constexpr int PerPezzo = 256; // about 1 MB
    const int fili = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(TArchivio::PartiMassime)));
    // Pieces rounded up, and never more threads than pieces: 600 cards give (600 + 255) / 256 = 3,
    // so at most 3 threads. With no cards one thread still starts, finds nothing to take and ends.
    const int usati = std::clamp((schede + PerPezzo - 1) / PerPezzo, 1, fili);
    // Each thread gets its own pair of codecs. They are made here because an exception leaving a
    // std::thread would end the program, while here it becomes a failed result.
    std::vector<std::unique_ptr<CodificaSchede>> lettura, scrittura;
    try {
        for (int f = 0; f < usati; ++f) {
            lettura.push_back(std::make_unique<CodificaSchede>(formato));
            scrittura.push_back(std::make_unique<CodificaSchede>(a));
        }
    } catch (const ErroreArchivio &e) {
        errno = e.codice();
        return Fallita(Esito::Lettura);
    }
    const std::size_t slotDa = std::size_t(formato.slot()), slotA = std::size_t(a.slot());
    std::vector<Risultato> parti(static_cast<std::size_t>(usati));
    // What the new header vouches for: each thread's share of the sum of the cards' seals.
    std::vector<RiassuntoSchede::Somma> somme(static_cast<std::size_t>(usati));
    const std::shared_ptr<const Sigillo::Chiave> chiaveA = a.riassunto() ? a.chiave() : nullptr;
    std::atomic<int> prossimo{0}, finiti{0};
    std::atomic<qint64> letti{0};
    std::atomic<bool> basta{false};
    std::mutex guardia;
    std::condition_variable fatto;
    const auto lavora = [&](int f) {
        Risultato &r = parti[std::size_t(f)];
        // errno belongs to each thread, so the reason is kept in this thread's result for the
        // caller's thread. A failure that left errno at zero becomes EIO.
        const auto errore = [&](Esito e) {
            r.esito = e;
            r.codice = errno ? errno : EIO;
            basta = true;
        };
        std::vector<unsigned char, AreaGrande::Allocatore<unsigned char>> pezzo(PerPezzo * slotDa),
            scritti(PerPezzo * slotA);
        TScheda scheda;
        while (!basta) {
            // No two threads get the same piece. With 600 cards the pieces start at 0, 256 and
            // 512, the last with 88 cards; the next thread to ask gets 768 and stops.
            const int primo = prossimo.fetch_add(PerPezzo);
            if (primo >= schede)
                break;
            const int quante = std::min(PerPezzo, schede - primo);
            if (!IOFile::leggiTutto(sorgente.fd(), pezzo.data(), std::size_t(quante) * slotDa, formato.inizio(primo))) {
                errore(Esito::Lettura);
                break;
            }
            for (int i = 0; i < quante; ++i) {
                // Cards are numbered from 1: the first of the piece starting at 256 is card 257.
                const int numero = primo + i + 1;
                // A damaged card does not stop the work, so the result can name all of them.
                if (!lettura[std::size_t(f)]->leggi(pezzo.data() + std::size_t(i) * slotDa, numero, scheda))
                    r.danneggiate.push_back(numero);
                unsigned char *sigillata = scritti.data() + std::size_t(i) * slotA;
                scrittura[std::size_t(f)]->scrivi(scheda, numero, sigillata);
                if (chiaveA)
                    RiassuntoSchede::Aggiungi(somme[std::size_t(f)],
                                              RiassuntoSchede::Parte(*chiaveA, quint32(numero),
                                                                     RiassuntoSchede::Etichetta(sigillata)));
            }
            // The place follows from the card's position alone, so pieces may be finished in any
            // order.
            if (!IOFile::scriviTutto(destinazione.fd(), scritti.data(), std::size_t(quante) * slotA,
                                     off_t(testa.size()) + off_t(primo) * off_t(slotA))) {
                errore(Esito::Scrittura);
                break;
            }
            letti += qint64(quante) * qint64(slotDa);
        }
        // Counted under the mutex, so the waiting thread cannot miss the notice between its check
        // and its wait.
        std::lock_guard<std::mutex> g(guardia);
        ++finiti;
        fatto.notify_one();
    };
    std::vector<std::thread> lavoratori;
    for (int f = 0; f < usati; ++f)
        lavoratori.emplace_back(lavora, f);
    // The progress from this thread, as the caller expects it; a stop ends every piece.
    qint64 detti = 0;
    for (std::unique_lock<std::mutex> g(guardia); finiti < usati;) {
        fatto.wait_for(g, std::chrono::milliseconds(50));
        const qint64 ora = letti;
        // The mutex is released while the caller is asked, which may take long, so threads that
        // finish meanwhile are not held up.
        g.unlock();
        if (!avanzamento.avanti(ora - detti))
            basta = true;
        detti = ora;
        g.lock();
    }
    for (std::thread &t : lavoratori)
        t.join();
    // What was read after the loop's last count. A stop answered here still counts as an
    // interruption below.
    avanzamento.avanti(letti - detti);
    // A thread's failure comes before a stop: it is reported even when the user stopped the work
    // too.
    for (const Risultato &p : parti)
        if (p.esito != Esito::Fatta) {
            errno = p.codice;
            return Fallita(p.esito);
        }
    if (avanzamento.fermato) {
        r.esito = Esito::Interrotta;
        return r;
    }
    // Only now are all the cards' seals summed. The final header goes over the first one and must
    // be just as long, or it would run into card 1.
    if (chiaveA) {
        RiassuntoSchede riassunto;
        riassunto.schede = quint32(schede);
        for (const RiassuntoSchede::Somma &parte : somme)
            RiassuntoSchede::Aggiungi(riassunto.somma, parte);
        const QByteArray vera = a.testaNuova(riassunto);
        if (!IOFile::scriviTutto(destinazione.fd(), vera.constData(), std::size_t(vera.size()), 0))
            return Fallita(Esito::Scrittura);
    }
    if (::fdatasync(destinazione.fd()) != 0)
        return Fallita(Esito::Scrittura);
    avanzamento.avanti(qint64(st.st_size) - qint64(schede) * qint64(slotDa)); // the header and a damaged tail
    for (const Risultato &p : parti)
        r.danneggiate.insert(r.danneggiate.end(), p.danneggiate.begin(), p.danneggiate.end());
    // Threads take pieces in no fixed order, so the joined lists are not in card order yet.
    std::sort(r.danneggiate.begin(), r.danneggiate.end());
    if (!r.danneggiate.empty())
        r.esito = Esito::Danneggiate;
    return r;
}

} // namespace Conversione

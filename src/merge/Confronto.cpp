// Comparing this archive's cards with the source's, card by card, with both histories.
#include "Unione.h"

#include "CarteUnione.h"

#include "IOFile.h"
#include "IdentitaArchivio.h"
#include "Storico.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <unordered_map>

namespace Unione {

namespace {

// One side's history: the versions of each card, by number.
struct Storia {
    QString carte; // whose folder holds it
    // Stays false with no path, so a lone card file counts as a side without a history.
    bool integro = false;
    std::unordered_map<int, std::vector<Storico::Voce>> perNumero;

    Storia(const QString &percorso, const QByteArray &identita) : carte(percorso) {
        if (percorso.isEmpty())
            return;
        // The versions found are kept even when the history is not whole: they can still show that
        // a card is an older one, while integro tells whether finding nothing means anything.
        Storico::Elenco e = Storico::TutteLeVersioni(percorso, identita);
        integro = e.presente && e.integro;
        for (Storico::Voce &v : e.versioni)
            perNumero[v.numero].push_back(v);
    }

    // Null when the card has no version; the pointer goes into perNumero and lasts only while the
    // map is unchanged.
    const std::vector<Storico::Voce> *versioni(int numero) const {
        const auto v = perNumero.find(numero);
        return v == perNumero.end() ? nullptr : &v->second;
    }

    // Whether the card was once card numero here (an earlier version of it).
    bool contiene(int numero, const TScheda &scheda) const {
        const auto *voci = versioni(numero);
        if (!voci)
            return false;
        // The sum is compared first because it is cheap; only a version with the same sum is read
        // from the history and compared in full, since two different cards can share a CRC-32.
        const quint32 somma = Storico::Somma(scheda);
        TScheda letta;
        return std::any_of(voci->begin(), voci->end(), [&](const Storico::Voce &v) {
            return v.sommaChiara == somma && Storico::Leggi(carte, v, letta) && StessoContenuto(letta, scheda);
        });
    }
};

// Tells whether both sides once held the same version of the card, which means both changed it
// after parting. Sums alone decide here, no version is read back.
bool versioneComune(const Storia &qui, const Storia &la, int numero) {
    const auto *a = qui.versioni(numero);
    const auto *b = la.versioni(numero);
    if (!a || !b)
        return false;
    return std::any_of(a->begin(), a->end(), [&](const Storico::Voce &v) {
        return std::any_of(b->begin(), b->end(), [&](const Storico::Voce &w) { return v.sommaChiara == w.sommaChiara; });
    });
}

// The numbers of the cards that read differently on the two sides, found side by side on
// the machine's cores.
Errore differenti(const Carte &qui, const Carte &la, int quante, std::vector<int> &diverse,
                  const Avanzamento &avanzamento) {
    // hardware_concurrency may answer 0, which the clamp turns into one thread.
    const int parti = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::vector<std::vector<int>> trovate(std::size_t(parti), std::vector<int>{});
    std::atomic<qint64> fatte{0};
    std::atomic<int> finiti{0};
    std::atomic<bool> ferma{false}, fallita{false};
    std::atomic<int> errore{0};
    std::vector<std::thread> fili;
    for (int p = 0; p < parti; ++p)
        fili.emplace_back([&, p] {
            // The ranges are inclusive, touch without overlapping and cover every card: 10 cards
            // on 4 threads give 1-2, 3-5, 6-7 and 8-10. The product is taken in 64 bits so that it
            // cannot overflow with many cards.
            const int da = int(qint64(quante) * p / parti) + 1, a = int(qint64(quante) * (p + 1) / parti);
            std::vector<TScheda> x(IOFile::SchedePerBlocco), y(IOFile::SchedePerBlocco);
            Carte::Lettore lettoreQui(qui), lettoreLa(la); // both keys are open: Confronta saw to it
            for (int n = da; n <= a && !ferma && !fallita; n += IOFile::SchedePerBlocco) {
                const int blocco = std::min(IOFile::SchedePerBlocco, a - n + 1);
                if (!lettoreQui.leggi(n, blocco, x.data()) || !lettoreLa.leggi(n, blocco, y.data())) {
                    // errno belongs to this thread, so its value is carried out through the shared
                    // errore.
                    errore = errno;
                    fallita = true;
                    break;
                }
                // Equal bytes settle most pairs quickly; cards whose bytes differ are still the
                // same if StessoContenuto says so.
                for (int k = 0; k < blocco; ++k)
                    if (std::memcmp(&x[std::size_t(k)], &y[std::size_t(k)], DimensioneScheda) != 0
                        && !StessoContenuto(x[std::size_t(k)], y[std::size_t(k)]))
                        trovate[std::size_t(p)].push_back(n + k);
                fatte += blocco;
            }
            // Reached after a stop or a failed read too, otherwise the waiting loop below would
            // never end.
            ++finiti;
        });
    // The callback runs on the calling thread only, about every 20 ms; without one the threads are
    // simply joined.
    while (avanzamento && finiti < parti) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (!avanzamento(std::min<qint64>(fatte, quante), quante)) {
            ferma = true;
            break;
        }
    }
    for (std::thread &f : fili)
        f.join();
    if (ferma || fallita)
        return ferma ? Errore::Interrotta : errore == EBADMSG ? Errore::Danneggiata : Errore::Lettura;
    // Each thread's numbers rise and the ranges follow one another, so diverse comes out in
    // ascending order.
    for (const std::vector<int> &t : trovate)
        diverse.insert(diverse.end(), t.begin(), t.end());
    return Errore::Nessuno;
}

} // namespace

Esito Confronta(const QString &carte, const Sorgente &sorgente, Confronto &c, const Avanzamento &avanzamento) {
    c = Confronto{};
    struct stat st {};
    // Size and time are taken before the cards are read, so a source that changes during the
    // comparison no longer matches them when Scrivi checks.
    if (::stat(QFile::encodeName(sorgente.carte).constData(), &st) == 0) {
        c.byteLa = st.st_size;
        c.nsLa = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    }
    const Carte qui(carte, true), la(sorgente.carte, true);
    if (!qui.aperta())
        return {Errore::Lettura, carte};
    if (!la.aperta())
        return {Errore::Lettura, sorgente.carte};
    // Checked before any Lettore is made: its constructor throws without the key, and an exception
    // leaving one of the threads would end the program.
    if (qui.senzaChiave())
        return {Errore::Cifrata, carte};
    if (la.senzaChiave())
        return {Errore::Cifrata, sorgente.carte};
    const QByteArray identita = IdentitaArchivio::Leggi(QFileInfo(carte).absolutePath());
    const Storia storiaQui(carte, identita), storiaLa(sorgente.storico, identita);
    c.storicoQui = storiaQui.integro;
    c.storicoLa = storiaLa.integro;
    c.schedeQui = qui.schede();
    c.schedeLa = la.schede();
    const int comuni = std::min(c.schedeQui, c.schedeLa);
    std::vector<int> diverse;
    if (const Errore e = differenti(qui, la, comuni, diverse, avanzamento); e != Errore::Nessuno)
        return {e, e == Errore::Lettura || e == Errore::Danneggiata ? carte : QString()};
    c.uguali = comuni - qint64(diverse.size());
    // Without both histories whole, a card with no known relation may have been changed on
    // both sides: only the user may decide it.
    const bool storie = c.storicoQui && c.storicoLa;
    TScheda a, b;
    Carte::Lettore lettoreQui(qui), lettoreLa(la);
    for (const int n : diverse) {
        if (!lettoreQui.leggi(n, 1, &a) || !lettoreLa.leggi(n, 1, &b))
            return {errno == EBADMSG ? Errore::Danneggiata : Errore::Lettura, carte};
        // laPrima: the source's card is an earlier version of ours, so ours is newer. quiPrima is
        // the reverse. If card 7 went from X to Y here and is still X there, laPrima alone is true
        // and card 7 is kept.
        const bool laPrima = storiaQui.contiene(n, b), quiPrima = storiaLa.contiene(n, a);
        if (laPrima && !quiPrima) {
            c.tenute.push_back(n);
        } else if (quiPrima && !laPrima) {
            c.prese.push_back(n);
            c.sommeQui[n] = Storico::Somma(a);
        } else if (laPrima || versioneComune(storiaQui, storiaLa, n) || !storie) {
            // laPrima can only be true here together with quiPrima: each side once held the
            // other's card, so neither is newer. The sum is noted because the user may still
            // choose to overwrite.
            c.conflitti.push_back({n, Scelta::DaDecidere});
            c.sommeQui[n] = Storico::Somma(a);
        } else {
            // Both histories are whole and share no version: two separate cards got the same
            // number. Ours stays at n and the source's is added at the end.
            c.entrambe.push_back(n);
        }
    }
    // With 100 cards here and 103 there these are 101 to 103; none when the source is not longer.
    for (int n = comuni + 1; n <= c.schedeLa; ++n)
        c.aggiunte.push_back(n);
    return {};
}

bool LeggiScheda(const QString &carte, int numero, TScheda &scheda) {
    const Carte file(carte);
    // The key and the range are checked first: Lettore throws without a key, and numbers run from
    // 1 to schede().
    if (!file.aperta() || file.senzaChiave() || numero < 1 || numero > file.schede())
        return false;
    Carte::Lettore lettore(file);
    return lettore.leggi(numero, 1, &scheda);
}

} // namespace Unione

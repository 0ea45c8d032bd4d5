// Writing a merge: the attached files first, then the cards all or nothing under the
// card file's lock; and the conflict copies a synchronising program leaves beside the
// card file.
#include "Unione.h"

#include "AllegatiUnione.h"
#include "Archivio.h"
#include "CarteUnione.h"
#include "CartellaProgramma.h"
#include "IOFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Unione {

namespace {

Errore daErrno(int codice) { return codice == ENOSPC || codice == EDQUOT ? Errore::DiscoPieno : Errore::Scrittura; }

// The exception's text is what tells these cases apart, so Occupato and Cambiato must be thrown
// unaltered; any other text is judged by its errno.
Errore daArchivio(const ErroreArchivio &e) {
    const std::string testo = e.what();
    if (testo == TArchivio::Accodamento::Occupato)
        return Errore::ArchivioInUso;
    if (testo == TArchivio::Accodamento::Cambiato)
        return Errore::Cambiato;
    return daErrno(e.codice());
}

// The time must be computed exactly as Confronta does, or every source would look changed. A
// source that is gone counts as changed.
bool stessaSorgente(const Sorgente &s, const Confronto &c) {
    struct stat st {};
    return ::stat(QFile::encodeName(s.carte).constData(), &st) == 0 && st.st_size == c.byteLa
           && qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec == c.nsLa;
}

} // namespace

Esito Scrivi(const QString &carte, const Sorgente &sorgente, const Confronto &c, Risultato &r,
             const std::function<Esito()> &primaDiCambiare, const Avanzamento &avanzamento) {
    r = Risultato{};
    // Conflicts left DaDecidere or set to TieniQuesta enter neither list, so those cards stay as
    // they are here.
    std::vector<int> prese = c.prese, accodate = c.aggiunte;
    accodate.insert(accodate.end(), c.entrambe.begin(), c.entrambe.end());
    for (const Conflitto &k : c.conflitti) {
        if (k.scelta == Scelta::PrendiLAltra)
            prese.push_back(k.numero);
        else if (k.scelta == Scelta::TieniEntrambe)
            accodate.push_back(k.numero);
    }
    // The chosen conflicts were appended after the others: 2, 9 and then 5 become 2, 5, 9.
    std::sort(prese.begin(), prese.end());
    // Returns before primaDiCambiare, so a merge with nothing to write makes no backup copy.
    if (prese.empty() && accodate.empty())
        return {};
    if (!stessaSorgente(sorgente, c))
        return {Errore::Cambiato, sorgente.carte};
    if (primaDiCambiare) {
        const Esito salvato = primaDiCambiare();
        if (!salvato.riuscito())
            return salvato;
    }
    const Carte la(sorgente.carte);
    if (!la.aperta())
        return {Errore::Lettura, sorgente.carte};
    if (la.senzaChiave())
        return {Errore::Cifrata, sorgente.carte};
    Carte::Lettore lettoreLa(la);
    AllegatiUnione allegati(DepositoAllegati(sorgente.allegati, la.formato()), DepositoAllegati(carte), carte);
    // Each card read for its attachments, then for its write (a card taken also for its
    // version in the history); asked now and then whether to go on.
    const qint64 totale = 3 * qint64(prese.size()) + 2 * qint64(accodate.size());
    bool fermata = false;
    qint64 fatte = 0;
    // Asks only at every 256th step: a merge of fewer steps never calls avanzamento, and a stop
    // takes effect at the next multiple of 256.
    const auto avanti = [&] { return !avanzamento || (++fatte & 255) != 0 || avanzamento(fatte, totale); };
    TScheda b;
    // This first pass only copies attachments and comes before the Accodamento, so a stop or
    // failure here leaves the card file untouched.
    for (const std::vector<int> *gruppo : {&prese, &accodate})
        for (const int n : *gruppo) {
            if (!avanti())
                return {Errore::Interrotta, {}};
            if (!lettoreLa.leggi(n, 1, &b))
                return {errno == EBADMSG ? Errore::Danneggiata : Errore::Lettura, sorgente.carte};
            if (!allegati.prepara(b)) {
                // Saved at once, as the calls that build the answer may change errno.
                const int codice = errno;
                return {daErrno(codice), QString::fromLocal8Bit(std::strerror(codice))};
            }
        }
    try {
        TArchivio::Accodamento::Piano piano;
        piano.schede = c.schedeQui;
        piano.allegati = allegati.creati();
        piano.sovrascritture.reserve(prese.size());
        for (const int n : prese) {
            // A card without a sum from the comparison is not overwritten; the merge ends as
            // Cambiato.
            const auto somma = c.sommeQui.find(n);
            if (somma == c.sommeQui.end())
                throw ErroreArchivio(TArchivio::Accodamento::Cambiato);
            piano.sovrascritture.push_back({n, somma->second});
        }
        // k counts along prese, in the same order as sovrascritture. The lambda holds references
        // to the locals here, so prese must not change until the write is over. Once fermata is
        // set it stays set, so the catch below can tell a stop from a failed read.
        piano.nuova = [&](std::size_t k, TScheda &nuova) {
            fermata = fermata || !avanti();
            if (fermata || !lettoreLa.leggi(prese[k], 1, &nuova))
                return false;
            allegati.rinomina(nuova);
            return true;
        };
        TArchivio::Accodamento accodamento(carte, piano);
        // Needs the Accodamento alive, since the links are made under the card file's lock, and
        // comes before the cards that name these files are added.
        if (!allegati.collega())
            throw ErroreArchivio(std::string("link: ") + std::strerror(errno), errno);
        for (const int n : accodate) {
            // The assignment is meant: fermata makes the catch answer Interrotta instead of a
            // write error.
            if ((fermata = !avanti()))
                throw ErroreArchivio("stopped by the user");
            if (!lettoreLa.leggi(n, 1, &b))
                throw ErroreArchivio("read", errno);
            allegati.rinomina(b);
            accodamento.aggiungi(b);
            // The size is read before the push, so with primo() at 101 the first card gets 101 and
            // the next 102.
            r.aggiunte.push_back({n, accodamento.primo() + int(r.aggiunte.size())});
        }
        accodamento.concludi();
    } catch (const ErroreArchivio &e) {
        // Drops the additions already listed, since none of them counts after a failure.
        r = Risultato{};
        return {fermata ? Errore::Interrotta : daArchivio(e), QString::fromLocal8Bit(e.what())};
    }
    // Moved only now that piano, whose lambda reads prese, is gone.
    r.prese = std::move(prese);
    r.allegatiRinominati = allegati.rinominati();
    r.allegatiMancanti = allegati.mancanti();
    return {};
}

QString MettiDaParte(const QString &fileSchede) {
    const QFileInfo info(fileSchede);
    // Database.pro becomes Database.pro.unito, then .unito-2 up to .unito-99; after that the
    // answer is empty.
    for (int n = 1; n < 100; ++n) {
        const QString nuovo = info.dir().filePath(
            info.fileName() + (n == 1 ? QStringLiteral(".unito") : QStringLiteral(".unito-%1").arg(n)));
        struct stat st {};
        // lstat also sees a link that leads nowhere as a taken name; rename would replace whatever
        // is there.
        if (::lstat(QFile::encodeName(nuovo).constData(), &st) == 0)
            continue;
        if (::rename(QFile::encodeName(fileSchede).constData(), QFile::encodeName(nuovo).constData()) != 0)
            return {};
        return nuovo;
    }
    return {};
}

QStringList CopieInConflitto(const QString &archivio) {
    QStringList trovate;
    const QDir cartella(archivio);
    for (const QFileInfo &f : cartella.entryInfoList({QStringLiteral("Database*.pro")}, QDir::Files | QDir::Hidden)) {
        // Lower case lets "Conflict" match too. Both words are needed, as "conflitto" does not
        // contain "conflict"; a plain "Database (2).pro" is not listed.
        const QString nome = f.fileName().toLower();
        if (nome != QLatin1String("database.pro") && !f.isSymLink()
            && (nome.contains(QLatin1String("conflict")) || nome.contains(QLatin1String("conflitto"))))
            trovate << f.absoluteFilePath();
    }
    return trovate;
}

} // namespace Unione

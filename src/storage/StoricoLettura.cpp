// Reading the history: which entry belongs to which card, the versions of one card, one
// entry's card, the last version entry.
#include "Storico.h"

#include "IOFile.h"
#include "IdentitaArchivio.h"
#include "StoricoFormato.h"

#include <QFileInfo>

#include <cstring>
#include <mutex>
#include <algorithm>
#include <iterator>
#include <unordered_map>
#include <unordered_set>
#include <unistd.h>

namespace Storico {

namespace {

using namespace Formato;

// What the listing needs of each entry, kept for the history file last read by this
// program (a few dozen bytes an entry, never the cards).
struct VoceIndicizzata {
    quint32 numero = 0;
    Tipo tipo = Tipo(0); // of no kind: an entry that is damaged or not one
    qint64 ms = 0;
    quint32 sommaNuova = 0, somma = 0;
    quint32 sommaChiara = 0; // CRC-32 of the card, whatever the format
};

struct IndiceStorico {
    dev_t dispositivo = 0;
    ino_t inode = 0;
    Disposizione disposizione;
    off_t letto = 0; // whole entries indexed, in bytes
    // The last indexed entry's fixed part (its time and checksums) and its last bytes, as
    // they were read: a file put in the place of another may have its inode.
    unsigned char coda[VoceScheda + 4]{};
    std::vector<VoceIndicizzata> voci;
};

std::mutex &guardiaStorico() {
    static std::mutex m;
    return m;
}
IndiceStorico &indiceStorico() {
    static IndiceStorico i;
    return i;
}

// Brings the index up to the file as it is: the new entries of a file that only grew, all
// of them for another file. A sealed file is read only with its key.
bool aggiorna(IndiceStorico &i, int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // Only a file that grew keeps its index: the same file (a deleted file's number may be
    // given to a new one, so its last indexed entry must still be the one read) and no
    // shorter than what was read.
    unsigned char coda[sizeof i.coda]{};
    const off_t ultima = i.letto - i.disposizione.voce;
    const bool stesso = st.st_dev == i.dispositivo && st.st_ino == i.inode && st.st_size >= i.letto
                        && ultima >= i.disposizione.testa && IOFile::leggiTutto(fd, coda, VoceScheda, ultima)
                        && IOFile::leggiTutto(fd, coda + VoceScheda, 4, i.letto - 4)
                        && std::memcmp(coda, i.coda, sizeof coda) == 0;
    if (!stesso) {
        i = IndiceStorico{st.st_dev, st.st_ino, {}, 0, {}, {}};
        if (!Riconosci(fd, st.st_size, i.disposizione))
            return false;
        i.letto = i.disposizione.testa;
    }
    const Disposizione &d = i.disposizione;
    Codifica codifica = CodificaPer(d);
    if (codifica.senzaChiave)
        return false;
    const off_t fine = d.inizio(d.voci(st.st_size));
    constexpr int VociPerBlocco = 256;
    std::vector<unsigned char> blocco(std::size_t(VociPerBlocco) * std::size_t(d.voce));
    for (off_t da = i.letto; da < fine;) {
        const int voci = int(std::min<off_t>(VociPerBlocco, (fine - da) / d.voce));
        if (!IOFile::leggiTutto(fd, blocco.data(), std::size_t(voci) * std::size_t(d.voce), da))
            return false;
        for (int v = 0; v < voci; ++v) {
            const unsigned char *voce = blocco.data() + std::size_t(v) * std::size_t(d.voce);
            Lettura l;
            TScheda scheda;
            VoceIndicizzata x; // a damaged entry is no version
            if (LeggiTesta(d, voce, l) && LeggiScheda(d, voce, l, scheda, codifica.codifica.get()))
                x = {quint32(l.numero), l.tipo, l.ms, l.sommaNuova, l.somma,
                     d.sigillato ? Somma(scheda) : l.somma};
            i.voci.push_back(x);
        }
        da += off_t(voci) * d.voce;
        i.letto = da;
        const unsigned char *ultimaLetta = blocco.data() + std::size_t(voci - 1) * std::size_t(d.voce);
        std::memcpy(i.coda, ultimaLetta, VoceScheda);
        std::memcpy(i.coda + VoceScheda, ultimaLetta + d.voce - 4, 4);
    }
    return true;
}

// The drafts kept, newest first: every draft of the last 30 days, or the last 50 when
// those are fewer.
std::vector<std::size_t> bozzeTenute(const std::vector<VoceIndicizzata> &voci, qint64 adesso) {
    constexpr qint64 TrentaGiorni = qint64(30) * 24 * 3600 * 1000;
    constexpr std::size_t Ultime = 50;
    std::vector<std::size_t> bozze;
    for (std::size_t k = 0; k < voci.size(); ++k)
        if (voci[k].tipo == Tipo::Bozza)
            bozze.push_back(k);
    std::stable_sort(bozze.begin(), bozze.end(), [&](std::size_t a, std::size_t b) { return voci[a].ms > voci[b].ms; });
    std::size_t tenute = 0;
    while (tenute < bozze.size() && (tenute < Ultime || voci[bozze[tenute]].ms >= adesso - TrentaGiorni))
        ++tenute;
    bozze.resize(tenute);
    return bozze;
}

bool diQuestoArchivio(const QString &archivio, const Disposizione &d) {
    const QByteArray zero(IdentitaArchivio::Byte, '\0');
    if (d.prima || d.identita == zero)
        return true; // kept before archives had an identity: taken as this one's
    const QByteArray mia = IdentitaArchivio::Leggi(QFileInfo(archivio).absolutePath());
    return mia.isEmpty() || mia == d.identita;
}

} // namespace

Versioni DellaScheda(const QString &archivio, int numero, const TScheda &attuale) {
    Versioni risultato;
    const IOFile::Descrittore file(ApriPerLeggere(archivio));
    std::lock_guard<std::mutex> g(guardiaStorico());
    IndiceStorico &i = indiceStorico();
    if (file.fd() < 0 || !aggiorna(i, file.fd())) {
        i = IndiceStorico{};
        return risultato;
    }
    if (!diQuestoArchivio(archivio, i.disposizione)) {
        risultato.altroArchivio = true;
        return risultato;
    }
    // Oldest first: when was each card saved? By the latest earlier entry that says it
    // wrote a card with this checksum; entries of the first format say nothing, and then
    // the one before is taken to have written it.
    std::unordered_map<quint32, qint64> scritte;
    qint64 precedente = -1;
    std::vector<Voce> tutte;
    for (std::size_t k = 0; k < i.voci.size(); ++k) {
        const VoceIndicizzata &x = i.voci[k];
        if (x.numero != quint32(numero) || x.tipo != Tipo::Versione)
            continue;
        Voce v;
        v.posto = qint64(k);
        v.numero = numero;
        v.ms = x.ms;
        v.somma = x.somma;
        if (const auto s = scritte.find(x.somma); s != scritte.end())
            v.msSalvata = s->second;
        else
            v.msSalvata = precedente;
        if (x.sommaNuova != 0) {
            scritte[x.sommaNuova] = x.ms;
            precedente = -1;
        } else {
            precedente = x.ms;
        }
        tutte.push_back(v);
    }
    // The card as it is, by the history's own checksum.
    const Codifica codifica = CodificaPer(i.disposizione);
    const quint32 sommaAttuale = codifica.codifica ? codifica.codifica->somma(attuale) : Somma(attuale);
    if (const auto s = scritte.find(sommaAttuale); s != scritte.end())
        risultato.salvataAttuale = QDateTime::fromMSecsSinceEpoch(s->second);
    else if (precedente >= 0)
        risultato.salvataAttuale = QDateTime::fromMSecsSinceEpoch(precedente);
    // Newest first, without a version equal to the one after it: a save cut short before
    // its card was written kept a version that the card still is.
    quint32 dopo = sommaAttuale;
    for (auto v = tutte.rbegin(); v != tutte.rend(); ++v) {
        if (v->somma == dopo)
            continue;
        dopo = v->somma;
        risultato.voci.push_back(*v);
    }
    // The drafts still kept, newest first, each once, none that the card already is.
    std::vector<Voce> bozze;
    std::unordered_set<quint32> viste{sommaAttuale};
    for (const std::size_t k : bozzeTenute(i.voci, QDateTime::currentMSecsSinceEpoch())) {
        const VoceIndicizzata &x = i.voci[k];
        if (x.numero != quint32(numero) || !viste.insert(x.somma).second)
            continue;
        Voce v;
        v.posto = qint64(k);
        v.tipo = Tipo::Bozza;
        v.numero = numero;
        v.ms = x.ms;
        v.somma = x.somma;
        bozze.push_back(v);
    }
    std::vector<Voce> insieme;
    std::merge(risultato.voci.begin(), risultato.voci.end(), bozze.begin(), bozze.end(), std::back_inserter(insieme),
               [](const Voce &a, const Voce &b) { return a.ms > b.ms; });
    risultato.voci = std::move(insieme);
    return risultato;
}

bool Leggi(const QString &archivio, const Voce &voce, TScheda &scheda) {
    const IOFile::Descrittore file(ApriPerLeggere(archivio));
    struct stat st {};
    Disposizione d;
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0 || !Riconosci(file.fd(), st.st_size, d)
        || voce.posto >= d.voci(st.st_size))
        return false;
    std::vector<unsigned char> dati(std::size_t(d.voce));
    Lettura l;
    Codifica codifica = CodificaPer(d);
    return IOFile::leggiTutto(file.fd(), dati.data(), dati.size(), d.inizio(voce.posto)) && LeggiTesta(d, dati.data(), l)
           && l.numero == voce.numero && l.tipo == voce.tipo && l.somma == voce.somma
           && LeggiScheda(d, dati.data(), l, scheda, codifica.codifica.get());
}

Elenco TutteLeVersioni(const QString &archivio, const QByteArray &identita) {
    Elenco e;
    const IOFile::Descrittore file(ApriPerLeggere(archivio));
    e.presente = file.fd() >= 0;
    IndiceStorico i; // of its own: the index kept is this archive's history
    if (!e.presente || !aggiorna(i, file.fd()))
        return e;
    const QByteArray zero(IdentitaArchivio::Byte, '\0');
    const Disposizione &d = i.disposizione;
    if (!d.prima && d.identita != zero && !identita.isEmpty() && d.identita != identita)
        return e;
    e.integro = true;
    for (std::size_t k = 0; k < i.voci.size(); ++k) {
        const VoceIndicizzata &x = i.voci[k];
        e.integro = e.integro && x.tipo != Tipo(0); // a damaged entry
        if (x.tipo != Tipo::Versione)
            continue;
        Voce v;
        v.posto = qint64(k);
        v.numero = int(x.numero);
        v.ms = x.ms;
        v.somma = x.somma;
        v.sommaChiara = x.sommaChiara;
        e.versioni.push_back(v);
    }
    return e;
}

std::optional<UltimaVersione> Ultima(const QString &archivio) {
    const IOFile::Descrittore file(ApriPerLeggere(archivio));
    struct stat st {};
    Disposizione d;
    if (file.fd() < 0 || ::fstat(file.fd(), &st) != 0 || !Riconosci(file.fd(), st.st_size, d) || d.prima)
        return std::nullopt;
    std::vector<unsigned char> dati(std::size_t(d.voce));
    // Drafts may be kept by another copy while a save is under way: the save's entry is
    // the last version, a few entries back at most.
    const qint64 voci = d.voci(st.st_size);
    for (qint64 posto = voci - 1; posto >= 0 && posto >= voci - 64; --posto) {
        // An entry torn by the same power cut (a draft another copy kept meanwhile) is
        // passed over: the save's entry may be behind it. A version that reads but whose card
        // does not is the last save's, and puts nothing back.
        Lettura l;
        if (!IOFile::leggiTutto(file.fd(), dati.data(), dati.size(), d.inizio(posto)) || !LeggiTesta(d, dati.data(), l))
            continue;
        if (l.tipo != Tipo::Versione)
            continue;
        // The card as the card file held it, whole: a plain one to its CRC-32 (a sealed one
        // is told by its seal when it is put back).
        if (!d.sigillato && Crc(dati.data() + VoceScheda, DimensioneScheda) != l.somma)
            return std::nullopt;
        UltimaVersione u;
        std::memcpy(u.vecchia.byte, dati.data() + VoceScheda, std::size_t(d.scheda));
        u.sigillata = d.sigillato;
        u.sigillo = d.sigillo;
        if (d.sigillato && d.sigillo >= 2) {
            // Opened here, bound to its head: what the repair puts back is this card.
            Codifica codifica = CodificaPer(d);
            u.aperta = LeggiScheda(d, dati.data(), l, u.chiara, codifica.codifica.get());
        }
        u.numero = l.numero;
        u.somma = l.somma;
        u.sommaNuova = l.sommaNuova;
        u.pezzi = l.pezzi;
        u.pezziNuova = l.pezziNuova;
        u.dispositivo = l.dispositivo;
        u.inode = l.inode;
        return u;
    }
    return std::nullopt;
}

} // namespace Storico

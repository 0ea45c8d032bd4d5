// The history written anew in the other format. Each entry keeps its kind, card, times
// and card file's identity; its checksums become the new format's kind: its own card's
// directly, the one of the card that took its place (which the entry only names by its
// checksum) through that card: the next version of the same card, or the card as it is now.
#include "Conversione.h"

#include "Archivio.h"
#include "IOFile.h"
#include "IdentitaArchivio.h"
#include "StoricoFormato.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace Conversione {

namespace {

using namespace Storico::Formato;

// What the first reading keeps of each entry.
struct Voce {
    bool valida = false;
    Storico::Tipo tipo = Storico::Tipo::Versione;
    int numero = 0;
    quint32 somma = 0, sommaNuova = 0; // as the file has them
    quint32 sommaA = 0;                // its own card's, in the new format
};

// The checksums of a card in the file's kind and in the new one's.
struct Somme {
    quint32 da = 0, a = 0;
};

} // namespace

Risultato Versioni(const QString &carte, const QString &nuovo, const FormatoSchede &a, Avanzamento &avanzamento) {
    Risultato r;
    const IOFile::Descrittore file(ApriPerLeggere(carte));
    if (file.fd() < 0)
        return r; // no history
    struct stat st {};
    Disposizione d;
    if (::fstat(file.fd(), &st) != 0)
        return Fallita(Esito::Lettura);
    if (!Riconosci(file.fd(), st.st_size, d)) {
        r.esito = Esito::Danneggiate;
        r.file << QStringLiteral("Storico.pro");
        return r;
    }
    Codifica da = CodificaPer(d);
    if (da.senzaChiave) {
        errno = ENOKEY;
        return Fallita(Esito::Lettura);
    }
    CodificaSchede verso(a);
    const auto sommaDa = [&](const TScheda &s) { return da.codifica ? da.codifica->somma(s) : Storico::Somma(s); };
    const qint64 quante = d.voci(st.st_size);
    constexpr qint64 PerBlocco = 256;
    std::vector<unsigned char> blocco(std::size_t(PerBlocco * d.voce));
    // Each entry read and opened in turn; fai(k, voce, lettura, scheda, valida).
    const auto perOgni =
        [&](const std::function<bool(qint64, const unsigned char *, const Lettura &, const TScheda &, bool)> &fai) {
            for (qint64 primo = 0; primo < quante; primo += PerBlocco) {
                const qint64 n = std::min(PerBlocco, quante - primo);
                if (!IOFile::leggiTutto(file.fd(), blocco.data(), std::size_t(n * d.voce), d.inizio(primo)))
                    return false;
                for (qint64 i = 0; i < n; ++i) {
                    const unsigned char *voce = blocco.data() + i * d.voce;
                    Lettura l;
                    TScheda scheda{};
                    const bool valida = LeggiTesta(d, voce, l) && LeggiScheda(d, voce, l, scheda, da.codifica.get());
                    if (!fai(primo + i, voce, l, scheda, valida))
                        return false;
                }
            }
            return true;
        };

    std::vector<Voce> voci(static_cast<std::size_t>(quante));
    std::unordered_map<int, Somme> attuali;
    if (!perOgni([&](qint64 k, const unsigned char *, const Lettura &l, const TScheda &s, bool valida) {
            Voce &v = voci[std::size_t(k)];
            v = {valida, l.tipo, l.numero, l.somma, l.sommaNuova, valida ? verso.somma(s) : 0};
            if (valida && l.tipo == Storico::Tipo::Versione)
                attuali[l.numero] = {};
            return true;
        }))
        return Fallita(Esito::Lettura);
    // The cards as they are now, of every card that has versions.
    try {
        TArchivio archivio(carte);
        archivio.Apri();
        for (auto &[numero, somme] : attuali)
            if (numero >= 1 && numero <= archivio.NumeroSchede()) {
                try {
                    const TScheda s = archivio.LeggiScheda(numero);
                    somme = {sommaDa(s), verso.somma(s)};
                } catch (const SchedaDanneggiata &) {
                }
            }
    } catch (const ErroreArchivio &e) {
        errno = e.codice();
        return Fallita(Esito::Lettura);
    }
    // What took each version's place, from the last entry back.
    std::vector<quint32> sommaNuova(voci.size(), 0);
    std::unordered_map<int, qint64> successiva;
    for (qint64 k = quante - 1; k >= 0; --k) {
        const Voce &v = voci[std::size_t(k)];
        if (!v.valida || v.tipo != Storico::Tipo::Versione)
            continue;
        const auto dopo = successiva.find(v.numero);
        Somme s = attuali[v.numero];
        if (dopo != successiva.end())
            s = {voci[std::size_t(dopo->second)].somma, voci[std::size_t(dopo->second)].sommaA};
        if (v.sommaNuova != 0 && s.da == v.sommaNuova)
            sommaNuova[std::size_t(k)] = s.a;
        successiva[v.numero] = k;
    }

    const IOFile::Descrittore uscita(
        ::open(QFile::encodeName(nuovo).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (uscita.fd() < 0)
        return Fallita(Esito::Scrittura);
    const QByteArray zero(IdentitaArchivio::Byte, '\0');
    const QByteArray identita =
        d.identita != zero ? d.identita : IdentitaArchivio::Leggi(QFileInfo(carte).absolutePath());
    const QByteArray testa = TestaDelFile(identita, a);
    off_t dove = 0;
    if (!IOFile::scriviTutto(uscita.fd(), testa.constData(), std::size_t(testa.size()), dove))
        return Fallita(Esito::Scrittura);
    dove += testa.size();
    const std::size_t voceA = std::size_t(VoceScheda + a.slot());
    std::vector<unsigned char> scritte;
    scritte.reserve(std::size_t(PerBlocco) * voceA);
    bool scritto = true;
    const bool letto = perOgni([&](qint64 k, const unsigned char *, const Lettura &l, const TScheda &s, bool valida) {
        if (valida) {
            Storico::VersioneDaAccodare v;
            v.numero = l.numero;
            v.somma = voci[std::size_t(k)].sommaA;
            v.sommaNuova = sommaNuova[std::size_t(k)];
            // The pieces matter only to the repair of a save cut short, which the card file
            // written whole by the conversion never needs: kept as they were.
            v.pezzi = l.pezzi;
            v.pezziNuova = l.pezziNuova;
            SlotScheda slot;
            verso.scrivi(s, l.numero, slot.byte);
            v.prendi(a, slot, &s);
            scritte.resize(scritte.size() + voceA);
            ComponiVoce(scritte.data() + scritte.size() - voceA, l.tipo, l.numero, l.ms, v.sommaNuova, l.dispositivo,
                        l.inode, v, a.slot(), a.sigillato(), &verso);
        }
        if (scritte.size() + voceA > std::size_t(PerBlocco) * voceA || k + 1 == quante) {
            scritto = IOFile::scriviTutto(uscita.fd(), scritte.data(), scritte.size(), dove);
            dove += off_t(scritte.size());
            scritte.clear();
        }
        return scritto && avanzamento.avanti(d.voce);
    });
    if (!scritto)
        return Fallita(Esito::Scrittura);
    if (!letto) {
        if (avanzamento.fermato) {
            r.esito = Esito::Interrotta;
            return r;
        }
        return Fallita(Esito::Lettura);
    }
    if (::fdatasync(uscita.fd()) != 0)
        return Fallita(Esito::Scrittura);
    avanzamento.avanti(qint64(st.st_size) - quante * d.voce); // the header and a damaged tail
    return r;
}

} // namespace Conversione

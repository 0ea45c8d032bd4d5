// The history file's layout: its header, its entries, and what reads and writes them one
// at a time.
#include "StoricoFormato.h"

#include "IOFile.h"
#include "Sigillo.h"

#include <QFile>

#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Storico {

namespace Formato {

// Translates between the history file's bytes and the structures the rest of the history code
// works with. Riconosci comes first: it turns the start of a file into a Disposizione, which the
// entry readers need to find and size entries and from which CodificaPer gets the cards' coding.
// An entry is read in two steps, LeggiTesta for its head and then LeggiScheda, which checks the
// card against what the head gave. TestaDelFile and ComponiVoce build the same layout in memory,
// each closing it with a checksum that the readers verify.
quint32 Crc(const unsigned char *dati, std::size_t quanti) { return quint32(::crc32(0, dati, uInt(quanti))); }

// Resets d before reading, so after a false it may be half filled and must not be used. The
// identity stays all zeros (unknown) unless a whole header supplies one.
bool Riconosci(int fd, off_t dimensione, Disposizione &d) {
    d = Disposizione{};
    d.identita = QByteArray(IdentitaArchivio::Byte, '\0');
    if (dimensione == 0)
        return true;
    unsigned char testa[DimensioneTesta]{};
    const std::size_t letti = std::size_t(std::min<off_t>(dimensione, DimensioneTesta));
    if (!IOFile::leggiTutto(fd, testa, letti, 0))
        return false;
    // Only the bytes present are compared, so a first entry cut short still counts: a file holding
    // just "VST" is of the first format, with 3 / 4466 = 0 whole entries.
    if (std::memcmp(testa, FirmaPrima, std::min<std::size_t>(letti, 4)) == 0 && std::memcmp(testa, Firma, 4) != 0) {
        d.prima = true;
        // The first format has no header: its entries start at offset 0.
        d.testa = 0;
        d.voce = DimensionePrima;
        return true;
    }
    if (std::memcmp(testa, Firma, std::min<std::size_t>(letti, sizeof Firma)) != 0)
        return false;
    if (letti < std::size_t(DimensioneTesta)) {
        d.incompleta = true; // a header cut by a crash: nothing was ever kept after it
        return true;
    }
    const quint32 versione = Leggi32(testa + TestaVersione), scheda = Leggi32(testa + TestaScheda);
    // The sum covers the 60 bytes before it; no field of the header is acted on until it matches.
    if (Leggi32(testa + TestaSomma) != Crc(testa, TestaSomma))
        return false;
    if ((versione == VersioneSigillata || versione == VersioneSigillata2) && scheda == quint32(Sigillo::DimensioneSlot)) {
        d.sigillato = true;
        d.sigillo = versione == VersioneSigillata ? 1 : 2;
        d.scheda = Sigillo::DimensioneSlot;
        // The defaults describe a plain card, so the entry's length has to follow the sealed
        // slot's size, or every offset after the first entry would be wrong.
        d.voce = VoceScheda + d.scheda;
        d.chiave = QByteArray(reinterpret_cast<const char *>(testa + TestaChiave), Sigillo::ByteId);
    } else if (versione != VersioneFormato || scheda != quint32(DimensioneScheda)) {
        return false;
    }
    d.identita = QByteArray(reinterpret_cast<const char *>(testa + TestaIdentita), IdentitaArchivio::Byte);
    return true;
}

bool LeggiTesta(const Disposizione &d, const unsigned char *voce, Lettura &l) {
    if (d.prima) {
        // Here one CRC-32 covers head and card together, which is why LeggiScheda does not check a
        // card of this format again.
        if (std::memcmp(voce, FirmaPrima, 4) != 0 || Leggi32(voce + 16 + DimensioneScheda) != Crc(voce, 16 + DimensioneScheda))
            return false;
        l = Lettura{};
        // The top bit is dropped so that the number never comes out negative: 0x80000005 gives 5.
        l.numero = int(Leggi32(voce + 4) & 0x7FFFFFFF);
        l.ms = qint64(Leggi64(voce + 8));
        // This format stores no sum of the card alone, so it is computed here. sommaNuova stays 0,
        // which DellaScheda takes as "not told".
        l.somma = Crc(voce + 16, DimensioneScheda);
        return true;
    }
    if (std::memcmp(voce, FirmaVoce, 4) != 0 || Leggi32(voce + VoceSommaTesta) != Crc(voce, VoceSommaTesta))
        return false;
    l = Lettura{};
    l.tipo = Tipo(voce[VoceTipo]);
    if ((l.tipo != Tipo::Versione && l.tipo != Tipo::Bozza) || voce[VoceDisposizione] > 1)
        return false;
    l.numero = int(Leggi32(voce + VoceNumero) & 0x7FFFFFFF);
    l.ms = qint64(Leggi64(voce + VoceQuando));
    l.sommaNuova = Leggi32(voce + VoceSommaNuova);
    l.somma = Leggi32(voce + VoceSomma);
    l.pezzi = voce[VoceDisposizione] == 1;
    // Both layouts use the same 16 bytes before the head's sum, so the layout byte must be known
    // first. In layout 1 dispositivo stays 0.
    if (l.pezzi) {
        for (int k = 0; k < PezziScheda::Massimi; ++k)
            l.pezziNuova[std::size_t(k)] = Leggi32(voce + VoceDispositivo + 4 * k);
        l.inode = Leggi32(voce + VoceDispositivo + 4 * PezziScheda::Massimi);
    } else {
        l.dispositivo = Leggi64(voce + VoceDispositivo);
        l.inode = Leggi64(voce + VoceInode);
    }
    return true;
}

bool LeggiScheda(const Disposizione &d, const unsigned char *voce, const Lettura &l, TScheda &scheda,
                 CodificaSchede *codifica) {
    const unsigned char *dati = voce + (d.prima ? 16 : VoceScheda);
    // The head is part of what the seal is bound to, so the card opens only with the entry it was
    // written in. A null codifica (key not held) reads as false.
    if (d.sigillato && d.sigillo >= 2)
        return codifica && codifica->leggi(dati, l.numero, LegameDellaVoce(codifica->formato(), l.tipo, voce), scheda)
               && codifica->somma(scheda) == l.somma;
    if (d.sigillato)
        return codifica && codifica->leggi(dati, l.numero, scheda) && codifica->somma(scheda) == l.somma;
    if (!d.prima && Crc(dati, DimensioneScheda) != l.somma)
        return false;
    std::memcpy(&scheda, dati, DimensioneScheda);
    return true;
}

Codifica CodificaPer(const Disposizione &d) {
    Codifica c;
    if (!d.sigillato)
        return c;
    try {
        // A failure to build the coding is not passed on: codifica stays null and senzaChiave lets
        // the caller tell this from a plain file, where it is null too.
        c.codifica = std::make_unique<CodificaSchede>(d.formato());
    } catch (const std::exception &) {
        c.senzaChiave = true;
    }
    return c;
}

int ApriPerLeggere(const QString &archivio) {
    // O_NONBLOCK keeps the open itself from waiting on a pipe; the kind of file is then checked on
    // the descriptor, so it is the opened file that is judged. The caller closes it.
    const int fd = ::open(QFile::encodeName(Percorso(archivio)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray TestaDelFile(const QByteArray &identita, const FormatoSchede &formato) {
    QByteArray testa(DimensioneTesta, '\0');
    auto *p = reinterpret_cast<unsigned char *>(testa.data());
    std::memcpy(p, Firma, sizeof Firma);
    Metti32(p + TestaVersione, !formato.sigillato()        ? VersioneFormato
                               : formato.versione() == 1 ? VersioneSigillata
                                                         : VersioneSigillata2);
    Metti32(p + TestaScheda, quint32(formato.slot()));
    // An identity of another length is left out, and the zeros in its place read back as unknown.
    if (identita.size() == IdentitaArchivio::Byte)
        std::memcpy(p + TestaIdentita, identita.constData(), IdentitaArchivio::Byte);
    if (formato.sigillato())
        std::memcpy(p + TestaChiave, formato.id().constData(), Sigillo::ByteId);
    Metti32(p + TestaSomma, Crc(p, TestaSomma));
    return testa;
}

// Takes the 44 bytes before the head's sum. Writer and reader must pass the same ones, so a head
// field changed after sealing makes the card unreadable.
Sigillo::Legame LegameDellaVoce(const FormatoSchede &formato, Tipo tipo, const unsigned char *voce) {
    return formato.legame(tipo == Tipo::Bozza ? Sigillo::Ruolo::Bozza : Sigillo::Ruolo::Versione,
                          QByteArray(reinterpret_cast<const char *>(voce), VoceSommaTesta));
}

// voce must have room for VoceScheda + byteScheda bytes, and codifica must not be null when a
// sealed entry has daSigillare set.
void ComponiVoce(unsigned char *voce, Tipo tipo, int numero, qint64 ms, quint32 sommaNuova, quint64 dispositivo,
                 quint64 inode, const VersioneDaAccodare &v, int byteScheda, bool sigillata, CodificaSchede *codifica) {
    std::memcpy(voce, FirmaVoce, 4);
    voce[VoceTipo] = static_cast<unsigned char>(tipo);
    voce[VoceDisposizione] = v.pezzi ? 1 : 0;
    // These two bytes have no field but fall under the seal and the sum, so they are set rather
    // than left as the buffer had them.
    voce[VoceTipo + 2] = voce[VoceTipo + 3] = 0;
    Metti32(voce + VoceNumero, quint32(numero));
    Metti64(voce + VoceQuando, quint64(ms));
    Metti32(voce + VoceSommaNuova, sommaNuova);
    if (!(sigillata && v.daSigillare))
        std::memcpy(voce + VoceScheda, v.vecchia.byte, std::size_t(byteScheda));
    // For a plain card the sum is taken from the bytes just copied, so the copy has to come first.
    Metti32(voce + VoceSomma, sigillata ? v.somma : Crc(voce + VoceScheda, std::size_t(byteScheda)));
    if (v.pezzi) {
        for (int k = 0; k < PezziScheda::Massimi; ++k)
            Metti32(voce + VoceDispositivo + 4 * k, v.pezziNuova[std::size_t(k)]);
        Metti32(voce + VoceDispositivo + 4 * PezziScheda::Massimi, quint32(inode)); // a hint only
    } else {
        Metti64(voce + VoceDispositivo, dispositivo);
        Metti64(voce + VoceInode, inode);
    }
    // Sealed last, bound to everything the head says of it.
    if (sigillata && v.daSigillare)
        codifica->scrivi(v.chiara, numero, LegameDellaVoce(codifica->formato(), tipo, voce), voce + VoceScheda);
    // Covers the head only; the card has its own sum at VoceSomma.
    Metti32(voce + VoceSommaTesta, Crc(voce, VoceSommaTesta));
}

} // namespace Formato

void VersioneDaAccodare::prendi(const FormatoSchede &formato, const SlotScheda &slot, const TScheda *aperta) {
    // The caller may have read the slot straight into vecchia, which then needs no copy.
    if (&slot != &vecchia)
        vecchia = slot;
    // Without an opened card there is nothing to seal anew, and the slot goes into the history as
    // it was. numero, somma and sommaNuova are not set here.
    daSigillare = formato.sigillato() && formato.versione() >= 2 && aperta;
    if (daSigillare)
        chiara = *aperta;
}

} // namespace Storico

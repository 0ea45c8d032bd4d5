#pragma once

// The layout of "Storico.pro", shared by its writer and its reader (see Storico.h).

#include "FormatoSchede.h"
#include "Scheda.h"
#include "Storico.h"

#include <QByteArray>

#include <cstring>
#include <memory>
#include <sys/types.h>

namespace Storico::Formato {

inline void Metti32(unsigned char *p, quint32 v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}
inline quint32 Leggi32(const unsigned char *p) {
    quint32 v = 0;
    for (int i = 0; i < 4; ++i)
        v |= quint32(p[i]) << (8 * i);
    return v;
}
inline void Metti64(unsigned char *p, quint64 v) {
    Metti32(p, quint32(v));
    Metti32(p + 4, quint32(v >> 32));
}
inline quint64 Leggi64(const unsigned char *p) { return quint64(Leggi32(p)) | (quint64(Leggi32(p + 4)) << 32); }

quint32 Crc(const unsigned char *dati, std::size_t quanti);

// The header of the current format. An encrypted archive's history is of the sealed
// format: its cards are sealed slots, and its header also carries the id of the key.
inline constexpr char Firma[16] = {'V', 'A', 'R', 'N', 'E', 'L', 'I', 'O', ' ', 'S', 'T', 'O', 'R', 'I', 'C', 'O'};
inline constexpr int DimensioneTesta = 64, VersioneFormato = 2, VersioneSigillata = 3, VersioneSigillata2 = 4;
inline constexpr int TestaVersione = 16, TestaScheda = 20, TestaIdentita = 24, TestaChiave = 40, TestaSomma = 60;

// An entry of the current format: its fixed part, then the card.
inline constexpr char FirmaVoce[4] = {'V', 'S', 'T', '2'};
inline constexpr int VoceTipo = 4, VoceDisposizione = 5, VoceNumero = 8, VoceQuando = 12, VoceSommaNuova = 20, VoceSomma = 24,
                     VoceDispositivo = 28, VoceInode = 36, VoceSommaTesta = 44, VoceScheda = 48;

// An entry of the first format: "VSTO", number, time, card, CRC-32 of all that.
inline constexpr char FirmaPrima[4] = {'V', 'S', 'T', 'O'};
inline constexpr int DimensionePrima = 4 + 4 + 8 + DimensioneScheda + 4;

// Where the entries of a file begin and how long each is.
struct Disposizione {
    bool prima = false; // the first format
    bool incompleta = false; // a header cut by a crash: no entries, either format
    bool sigillato = false;
    int sigillo = 1; // sealed: the card file's format its seals are of
    int testa = DimensioneTesta;
    int scheda = DimensioneScheda; // the bytes of an entry's card
    int voce = VoceScheda + DimensioneScheda;
    QByteArray identita; // the archive's, as the header gives it (16 bytes; zeros: unknown)
    QByteArray chiave;   // sealed: the id of the key

    FormatoSchede formato() const { return sigillato ? FormatoSchede::Sigillato(chiave, {}, sigillo) : FormatoSchede(); }

    qint64 voci(off_t dimensione) const { return dimensione < testa ? 0 : (dimensione - testa) / voce; }
    off_t inizio(qint64 posto) const { return off_t(testa) + off_t(posto) * voce; }
};

// What a file's first bytes say of its layout; false for a file that is not a history
// (or whose header is damaged). An empty file is a history of the current format.
bool Riconosci(int fd, off_t dimensione, Disposizione &d);

// What one entry holds, from its bytes; false for an entry that is damaged or not one.
struct Lettura {
    Tipo tipo = Tipo::Versione;
    int numero = 0;
    qint64 ms = 0;
    quint32 sommaNuova = 0, somma = 0;
    quint64 dispositivo = 0, inode = 0; // layout 0; layout 1 keeps the inode's low 32 bits
    bool pezzi = false;                 // layout 1
    PezziScheda::Somme pezziNuova{};
};
bool LeggiTesta(const Disposizione &d, const unsigned char *voce, Lettura &l);
// The card of an entry whose fixed part was read: false when its bytes do not match (a
// sealed card that does not open, or not to its checksum). codifica: the file's format's
// (CodificaPer), for a sealed file.
bool LeggiScheda(const Disposizione &d, const unsigned char *voce, const Lettura &l, TScheda &scheda,
                 CodificaSchede *codifica);
// The cards' coding of a file: none needed for a plain one; for a sealed one, null when
// the program does not hold its key (nothing of it can be read).
struct Codifica {
    std::unique_ptr<CodificaSchede> codifica;
    bool senzaChiave = false;
};
Codifica CodificaPer(const Disposizione &d);

// The header of a new file of the format of formato, for the archive identita.
QByteArray TestaDelFile(const QByteArray &identita, const FormatoSchede &formato);
// An entry, with the card v.vecchia (byteScheda bytes, as the format keeps it), or v.chiara
// sealed by codifica (the file's format's) bound to the entry: a plain card's own CRC-32 is
// its checksum, a sealed one's (keyed) is v.somma.
void ComponiVoce(unsigned char *voce, Tipo tipo, int numero, qint64 ms, quint32 sommaNuova, quint64 dispositivo,
                 quint64 inode, const VersioneDaAccodare &v, int byteScheda, bool sigillata,
                 CodificaSchede *codifica = nullptr);
// What a sealed entry of the second format is bound to: its role and its head.
Sigillo::Legame LegameDellaVoce(const FormatoSchede &formato, Tipo tipo, const unsigned char *voce);

// Opens the history file for reading, only as a regular file (no link, no device, no pipe
// that would hang); -1 otherwise.
int ApriPerLeggere(const QString &archivio);

} // namespace Storico::Formato

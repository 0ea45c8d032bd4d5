#pragma once

#include "Scheda.h"
#include "RiassuntoSchede.h"
#include "Sigillo.h"

#include <QByteArray>

#include <sys/types.h>

#include <memory>

// One card as a card file or a history holds it: plain (the card's 4442 bytes) or sealed
// (Sigillo::DimensioneSlot bytes). Room for the larger.
struct SlotScheda {
    unsigned char byte[Sigillo::DimensioneSlot];
};

// How a card file holds its cards. Plain is the described format: bare cards of 4442
// bytes from the first byte, the count the size divided by 4442. Sealed: a header of 512
// bytes ("VARNELIO SCHEDE", the format's number, the sizes, the id of the archive's key,
// the data key wrapped by the recovery key, a CRC-32), then one slot per card; card n at
// 512 + (n - 1) x 4470. Format 1 binds each card to its number; format 2 (every archive
// encrypted or upgraded since) to the key, its role and its number (Sigillo::Legame). A plain card never begins with the header's first byte (the length
// of its first field is at most 50), so the first bytes tell the two apart. Both keep the
// card file's other rules: cards in place, whole cards only, a damaged tail ignored.
class FormatoSchede {
public:
    static constexpr int DimensioneTesta = 512;
    static constexpr int RecuperoMassimo = 256;

    enum class Stato { Chiaro, Sigillato, TestaDanneggiata };

    FormatoSchede() = default; // plain
    static constexpr int VersioneAttuale = 2;
    static FormatoSchede Sigillato(const QByteArray &id, const QByteArray &recupero = {},
                                   int versione = VersioneAttuale);

    // What a card file's first bytes say (fd open for reading, dimensione its size).
    static Stato Riconosci(int fd, off_t dimensione, FormatoSchede &formato);
    // The same, for the card file percorso of an archive: where the archive is encrypted
    // (SegnoCifratura), a card file without its sealed header is damaged, never plain.
    static Stato DellArchivio(int fd, off_t dimensione, const QString &percorso, FormatoSchede &formato);
    // The same for a card file by its path; a missing or unreadable file reads as plain,
    // or as damaged where the archive is encrypted and its key file is gone.
    static Stato DelFile(const QString &percorso, FormatoSchede &formato);

    bool sigillato() const { return m_sigillato; }
    int versione() const { return m_versione; } // of a sealed one
    // How its pieces in role ruolo are bound (altro: more of their place).
    Sigillo::Legame legame(Sigillo::Ruolo ruolo, const QByteArray &altro = {}) const {
        return {m_versione, ruolo, m_id, altro};
    }
    int slot() const { return m_sigillato ? Sigillo::DimensioneSlot : DimensioneScheda; }
    off_t testa() const { return m_sigillato ? DimensioneTesta : 0; }
    int schede(off_t dimensione) const {
        return dimensione <= testa() ? 0 : int((dimensione - testa()) / slot());
    }
    // Whole cards only, and the whole header.
    bool intero(off_t dimensione) const {
        return dimensione >= testa() && (dimensione - testa()) % slot() == 0;
    }
    off_t inizio(qint64 indice) const { return testa() + off_t(indice) * slot(); } // 0-based card

    const QByteArray &id() const { return m_id; }
    const QByteArray &recupero() const { return m_recupero; }
    // The key of a sealed card file, when this running program holds it.
    std::shared_ptr<const Sigillo::Chiave> chiave() const;

    // The header of a sealed card file, the second format's vouching for riassunto (under
    // the key: throws ErroreArchivio with ENOKEY when the program does not hold it).
    QByteArray testaNuova(const RiassuntoSchede &riassunto = {}) const;
    // Whether its header vouches for its cards (the second format).
    bool riassunto() const { return m_sigillato && m_versione >= 2; }

private:
    bool m_sigillato = false;
    int m_versione = VersioneAttuale;
    QByteArray m_id, m_recupero;
};

// Cards to and from their bytes in one format, for one thread. Plain: a copy. Sealed:
// each card opened and sealed with its number; needs the key (throws ErroreArchivio with
// ENOKEY when the program does not hold it).
class CodificaSchede {
public:
    explicit CodificaSchede(const FormatoSchede &formato);

    const FormatoSchede &formato() const { return m_formato; }
    // False for a sealed card that does not open (damaged, moved, another key, another
    // role): the card is then all zeros, which reads as an empty card. A card of the card
    // file by default; a history's version or draft with its role and its entry's head.
    bool leggi(const unsigned char *slot, int numero, TScheda &scheda);
    bool leggi(const unsigned char *slot, int numero, const Sigillo::Legame &legame, TScheda &scheda);
    void scrivi(const TScheda &scheda, int numero, unsigned char *slot);
    void scrivi(const TScheda &scheda, int numero, const Sigillo::Legame &legame, unsigned char *slot);
    // The checksum the history keeps of a card: its CRC-32 plain, a keyed one sealed.
    quint32 somma(const TScheda &scheda) const;

private:
    FormatoSchede m_formato;
    Sigillo::Legame m_scheda; // a card of the card file
    std::shared_ptr<const Sigillo::Chiave> m_chiave;
    std::unique_ptr<Sigillo::Cifrario> m_cifrario;
};

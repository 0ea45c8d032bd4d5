#pragma once

#include "AreaGrande.h"
#include "Scheda.h"

#include <QString>

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct stat;

// What the searches and the lists need of every card: the first ten fields, the code,
// the date, the note and the flag, as the card file holds them (trimmed bytes, not
// decoded). The running program keeps it after its first scan of the card file, so that
// a search reads these bytes instead of the whole file. The card file stays the only
// truth: the index is checked against the file's identity before every use and read
// again when the file changed in any way this copy did not make itself.
class IndiceSchede {
public:
    // The indexed fields, in this order.
    static constexpr Campo Campi[] = {Campo::Campo01, Campo::Campo02, Campo::Campo03, Campo::Campo04, Campo::Campo05,
                                      Campo::Campo06, Campo::Campo07, Campo::Campo08, Campo::Campo09, Campo::Campo10,
                                      Campo::Codice,  Campo::Data,    Campo::Note};
    static constexpr int NumeroCampi = 13;
    // The place of a field in Campi, -1 when it is not indexed.
    static constexpr int Posto(Campo campo) {
        for (int k = 0; k < NumeroCampi; ++k)
            if (Campi[k] == campo)
                return k;
        return -1;
    }

    IndiceSchede() = default;
    IndiceSchede(IndiceSchede &&) = default;
    IndiceSchede &operator=(IndiceSchede &&) = default;

    int schede() const { return int(m_inizi.size()); }
    // The bytes of an indexed field (its place in Campi) of card number indice + 1.
    ByteCampo campo(int indice, int posto) const {
        const unsigned char *voce = this->voce(indice);
        std::size_t inizio = 1 + NumeroCampi;
        for (int k = 0; k < posto; ++k)
            inizio += voce[1 + k];
        return {reinterpret_cast<const char *>(voce) + inizio, voce[1 + posto]};
    }
    ByteCampo campo(int indice, Campo campo) const { return this->campo(indice, Posto(campo)); }
    // Flagged: the flag, read and trimmed, is exactly "Sì".
    bool segnalata(int indice) const { return voce(indice)[0] != 0; }

    // Whether card number indice + 1 is indexed as this card would be.
    bool comeScheda(int indice, const TScheda &scheda) const;

    // The sealed cards that did not open when they were read (indexed as empty cards), by
    // number, ascending; a card written since is whole again.
    const std::vector<int> &danneggiate() const { return m_danneggiate; }
    void segnaDanneggiate(const std::vector<int> &numeri);

    // Bytes held, for the benchmark's account of memory.
    std::size_t memoria() const;

    // An index of the given cards, made as a scan makes it (for tests and tools).
    static std::shared_ptr<IndiceSchede> DaSchede(const std::vector<TScheda> &schede);

    // Adds a card at the end, or puts it in the place of card number numero.
    void aggiungi(const TScheda &scheda);
    void sostituisci(int numero, const TScheda &scheda);
    // Room for this many cards in all.
    void riserva(std::size_t schede);
    // The cards of another index after these (the parts of a scan join so); their bytes
    // move over, nothing is copied.
    void accoda(IndiceSchede &&altro);
    // A new index with these cards, to which more can be added while this one stays as it
    // is (a list may still show it): the blocks are shared, only the places are copied.
    // Only the newest of the two may ever be added to.
    IndiceSchede estensione() const;

private:
    // The entries lie in large blocks that never move: a block is filled and the next one
    // begun, so a growing index copies nothing. An entry's place is its block's number,
    // shifted, plus its offset in the block.
    static constexpr int BitBlocco = 23;
    struct Blocco {
        AreaGrande::Area area{std::size_t(1) << BitBlocco};
        std::size_t usati = 0;
    };
    const unsigned char *voce(int indice) const {
        const std::uint64_t inizio = m_inizi[std::size_t(indice)];
        return reinterpret_cast<const unsigned char *>(m_blocchi[std::size_t(inizio >> BitBlocco)]->area.dati())
               + (inizio & ((std::uint64_t(1) << BitBlocco) - 1));
    }

    std::vector<std::shared_ptr<Blocco>> m_blocchi;
    std::vector<int> m_danneggiate;
    std::vector<std::uint64_t, AreaGrande::Allocatore<std::uint64_t>> m_inizi; // per card: the flag, 13 lengths, then the fields' bytes
};

// The index the running program keeps, one card file at a time, and the identity of the
// file it was made from (device, inode, size, modification and change times) with that of
// the history of overwritten cards beside it. Used by the card file (TArchivio); safe from
// any thread.
namespace RegistroIndice {

// The kept index when it is current with the file described by st, else nullptr.
std::shared_ptr<const IndiceSchede> Attuale(const struct stat &st);
// When the file only grew since the kept index was made: the same device and inode, no
// shorter, and the history of overwritten cards (storico: its stat, zeroed when there is
// none) exactly as it was. Every overwrite of a card appends the card's old version to
// that history before the card is touched (and an overwrite that changes nothing leaves
// the card as indexed), a restore replaces the file (another inode), an undone import
// cuts it back (shorter); so an unchanged history and a longer file mean that the cards
// indexed are still as they were, and only the new ones need reading. Else nullptr.
// The caller also checks that the last card indexed is still the same in the file (a
// file put in place of another may have got its inode back).
// The index to grow is handed over: the kept one itself when nothing else holds it, else
// an extension of it (a list still shows the old one); nullptr when it may not grow.
std::shared_ptr<IndiceSchede> DaCrescere(const QString &percorso, const struct stat &st, const struct stat &storico);
// Keeps an index made from the file percorso described by st (taken before its cards were read).
void Conserva(std::shared_ptr<IndiceSchede> indice, const QString &percorso, const struct stat &st,
              const struct stat &storico);
// After this copy wrote card number numero (over a card, or one past the last) under the
// exclusive lock and flushed it: the kept index takes it when it was current with the file
// as it was before (prima), else it is dropped. dopo and storico describe the files after
// the write.
void DopoScrittura(const QString &percorso, const struct stat &prima, const struct stat &dopo,
                   const struct stat &storico, int numero, const TScheda &scheda);
// Drops the kept index: the next use reads the card file again.
void Dimentica();

// One index is made at a time: a search while the index is being made in the background
// waits for it, and then finds it made.
std::timed_mutex &Costruzione();
// The cards read so far by the index being made, and how many there are to read.
struct Progresso {
    std::atomic<qint64> lette{0}, totale{0};
    std::atomic<bool> ferma{false}; // the making stops at the next block; its index is not kept
};
Progresso &InCorso();

} // namespace RegistroIndice

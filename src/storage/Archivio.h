#pragma once

#include "FormatoSchede.h"
#include "IndiceSchede.h"
#include "Scheda.h"

#include <QString>

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Raised by every failure to create, open, position, read, write or close the card file.
class ErroreArchivio : public std::runtime_error {
public:
    explicit ErroreArchivio(const std::string &cosa, int codice = 0) : std::runtime_error(cosa), m_codice(codice) {}
    // The system's reason (errno), 0 when there is none.
    int codice() const { return m_codice; }

private:
    int m_codice;
};

// Raised when the user chose not to wait any longer for another copy's import: nothing
// was written.
class AttesaInterrotta : public ErroreArchivio {
public:
    AttesaInterrotta() : ErroreArchivio("waiting for another copy's import stopped by the user") {}
};

// A card of an encrypted archive that does not open: a changed byte, a card moved from
// another place. The other cards read and save as ever.
class SchedaDanneggiata : public ErroreArchivio {
public:
    explicit SchedaDanneggiata(int numero)
        : ErroreArchivio("card " + std::to_string(numero) + " is damaged", EBADMSG), m_numero(numero) {}
    int numero() const { return m_numero; }

private:
    int m_numero;
};

// The card file "Database.pro": a bare sequence of 4442-byte cards, numbered from 1; or,
// in an encrypted archive, the same cards each sealed in a slot of its own after a header
// (FormatoSchede). One handle at a time; each operation opens, works and closes within one
// user action. Every reader and writer of cards goes through here (or through the format's
// CodificaSchede), so nothing else ever sees a sealed card's bytes. Errors of an encrypted
// archive: ENOKEY when its key is not open (the archive is locked), EBADMSG for a damaged
// header, SchedaDanneggiata for one card that does not open.
class TArchivio {
public:
    explicit TArchivio(QString percorso);
    ~TArchivio();
    TArchivio(const TArchivio &) = delete;
    TArchivio &operator=(const TArchivio &) = delete;

    // Opens for reading and writing, creating an empty file only when none exists (sealed,
    // when the archive is encrypted: its key file lies beside it); for
    // reading alone where writing is not allowed (read-only media), and then every write
    // fails. What a crash left halfway is put right first when no other copy is writing:
    // an import (ImportazioneInterrotta), a card's save (SalvataggioInterrotto).
    void Apri();
    // The same for a card file that is not open (at start, before a backup copy).
    static void Ripara(const QString &percorso);
    // An encrypted card file refused as not what its header vouches for: how many whole
    // cards it holds, how many its header vouches for, and whether a whole reading found
    // cards that are not the ones saved (rolled back, from another copy). All zero when
    // the header cannot be read with the key held.
    struct Garanzia {
        int nelFile = 0, garantite = 0;
        bool cambiate = false;
    };
    static Garanzia Garantite(const QString &percorso);

    // Every write takes the card file's exclusive lock and puts right what a crash left
    // halfway before it writes a byte, so that it never lands after another copy's
    // half-written import. While another copy imports, the lock is held for the whole
    // import: then attesa, when given, shows the user the wait and lets them stop it.
    // attesa(prova) calls prova() until it returns true (the lock is taken, and attesa
    // returns true) or the user stops waiting (false: the write throws AttesaInterrotta).
    using Attesa = std::function<bool(const std::function<bool()> &prova)>;
    static void AttendiCon(Attesa attesa);
    bool SolaLettura() const { return m_solaLettura; }
    void Chiudi();

    int NumeroSchede();
    TScheda LeggiScheda(int numero);
    void ScriviScheda(int numero, const TScheda &scheda);
    int AccodaScheda(const TScheda &scheda);

    const FormatoSchede &Formato() const { return m_formato; }

    // Sequential scan: cards come in file order, read in large blocks.
    bool Fine() const;
    // The card stays valid until the next call or Chiudi; numero is its number. A sealed
    // card that does not open comes as an empty card, and its number goes to Danneggiate.
    const TScheda &LeggiSuccessiva(int &numero);
    // The cards that did not open in the scans since Apri, in ascending order.
    std::vector<int> Danneggiate() const;

    // The rest of a scan at once, split into consecutive parts read side by side on the
    // machine's cores (a large file only): leggi(parte, scheda, numero) sees the cards of
    // each part in file order and is called from as many threads as there are parts.
    // After it the scan is at its end. On a read failure the file is closed and fallita
    // names the first part that failed: the parts before it are whole, it stops at the
    // failure, and what came after it counts for nothing. A sealed file is opened on every
    // core (the seals cost more than the reading).
    struct Parti {
        int quante;
        int fallita; // -1 when none failed
        std::string errore;
    };
    static constexpr int PartiMassime = 16;
    // How many parts the rest of a scan would be read in.
    int PartiDellaScansione() const;
    // ferma, when given and set, stops every part at its next block (the scan then fails).
    Parti ScansioneInParti(const std::function<void(int parte, const TScheda &scheda, int numero)> &leggi,
                           const std::atomic<bool> *ferma = nullptr);

    // The index of the open card file (what the searches need of every card), current
    // with the file: the one this running program keeps when the file has not changed
    // since, else made anew by one scan under a shared lock, so that no write of another
    // copy is seen halfway. On a read failure the file is closed and errore says why; the
    // index then holds the cards before the failure and is not kept.
    struct Indicizzato {
        std::shared_ptr<const IndiceSchede> indice;
        std::string errore;
    };
    Indicizzato Indice();
    // Opens the card file, takes its index and closes it: one whole search's reading. A
    // failure to open or read is told in errore (the index then holds what was read).
    static Indicizzato LeggiIndice(const QString &percorso);
    // The index made ahead, in a thread of low priority, while the user looks at the
    // windows: a search then finds it made, or waits only for what is left of it. Saves
    // never wait for it: its cards are read without the shared lock, and what a write
    // during the reading changes, the checks of the next use find (an overwrite in the
    // history, an append in the size). FermaPreparazione stops it at its next block.
    static void PreparaIndice(const QString &percorso);
    static void FermaPreparazione();

    // Many cards appended in one go, all or none: the file's lock is held throughout, the
    // cards are written in large blocks, and only concludi makes them final (flushed).
    // Anything else (a failure, a stop, the object going away first) puts the card file
    // back exactly as it was, byte for byte; so does the next opening after a crash or a
    // power cut halfway (ImportazioneInterrotta). A second running copy holding the lock for
    // more than a moment makes it fail at once rather than wait.
    class Accodamento {
    public:
        // A merge also overwrites cards in place and adds attached files, all undone with
        // the rest: the cards as they were are kept in the import's record, and go to the
        // history as any overwrite does. Each card must still be the one whose CRC-32 is
        // sommaAttesa, and the file hold schede whole cards, when the lock is taken; else
        // Cambiato, and nothing is written. The new cards are asked for when they are
        // written (nuova(k, scheda): false fails the write), a block at a time, so that
        // many overwrites take no more memory than a few.
        struct Sovrascrittura {
            int numero = 0;
            quint32 sommaAttesa = 0;
        };
        struct Piano {
            int schede = -1; // -1: any
            std::vector<Sovrascrittura> sovrascritture;
            std::function<bool(std::size_t k, TScheda &nuova)> nuova;
            std::vector<QByteArray> allegati; // names in the attachments folder, made by the caller before concludi
        };

        // Throws ErroreArchivio when the file cannot be opened or locked (Occupato), or has
        // changed since the plan was made (Cambiato).
        explicit Accodamento(const QString &percorso);
        Accodamento(const QString &percorso, const Piano &piano);
        ~Accodamento();
        Accodamento(const Accodamento &) = delete;
        Accodamento &operator=(const Accodamento &) = delete;

        void aggiungi(const TScheda &scheda); // throws ErroreArchivio
        // The cards' numbers, from the first to the last; throws ErroreArchivio.
        std::pair<int, int> concludi();
        int primo() const { return m_primo; }

        static const char *const Occupato;
        static const char *const Cambiato;

    private:
        bool scriviBlocco();
        [[noreturn]] void fallisci(const char *operazione);
        void ripristina();
        void sovrascrivi(const Piano &piano);

        QString m_percorso;
        int m_fd = -1;
        FormatoSchede m_formato;
        std::unique_ptr<CodificaSchede> m_codifica;
        std::vector<unsigned char> m_sigillati; // a block as it is written
        off_t m_dimensionePrima = 0;
        QByteArray m_frammento; // the damaged tail the cards are written over, kept to put back
        QByteArray m_testaPrima;  // a vouching header as it was, kept to put back
        RiassuntoSchede m_riassunto; // what it will vouch for once the cards are final
        std::shared_ptr<const Sigillo::Chiave> m_chiave; // its key, for the sum of the seals
        void aggiungiAlRiassunto(int numero, const unsigned char *slot, const unsigned char *prima = nullptr);
        int m_primo = 1, m_scritte = 0;
        std::vector<TScheda> m_blocco;
        bool m_concluso = false, m_registrato = false, m_sovrascritte = false;
    };

private:
    [[noreturn]] void fallisci(const char *operazione);
    // The exclusive lock for a write, what a crash left put right under it.
    void prendiPerScrivere(bool perAggiungere = false);
    static void riparaSottoBlocco(const QString &percorso, int fd, bool perAggiungere = false);
    void riparaSeServe();
    void dopoLaScrittura();
    void richiediAperto(const char *operazione);
    void richiediScrivibile(const char *operazione);
    void scriviSlot(int indice, const SlotScheda &slot);
    void leggiSlot(int indice, SlotScheda &slot);
    // quante cards from index da on into schede, opened: false on a read failure (errno
    // set); a card that does not open becomes empty and is noted.
    bool leggiSchede(int da, int quante, TScheda *schede);
    void riconosci();
    // The second sealed format: the header's vouching read and checked (EBADMSG when its
    // keyed check fails), the cards counted against it, and a card written after its
    // note in the header (ArchivioRiassunto.cpp).
    void leggiRiassunto();
    bool rileggiRiassunto(RiassuntoSchede &r);
    void verificaConteggio();
    void scriviAnnotata(int indice, const unsigned char *prima, const SlotScheda &slot);
    static void riconcilia(int fd);
    void preparaSigillato();
    struct stat stato();
    void aggiornaIndice(const struct stat &prima, int numero, const TScheda &scheda);
    Indicizzato indiceNuovo(bool senzaBlocco);
    bool aggiungiNuove(IndiceSchede &indice);
    bool ultimaUguale(const IndiceSchede &indice);

    QString m_percorso;
    int m_fd = -1;
    bool m_solaLettura = false;
    FormatoSchede m_formato;
    std::unique_ptr<CodificaSchede> m_codifica;
    RiassuntoSchede m_riassunto; // what the header vouches for (the second sealed format)
    int m_schede = 0;    // whole cards in the file, as last counted
    int m_posizione = 0; // 0-based index of the next card
    std::vector<TScheda> m_blocco;
    std::vector<unsigned char> m_sigillati; // a sealed block as read
    int m_primoDelBlocco = 0;
    int m_lettiNelBlocco = 0;
    std::vector<int> m_danneggiate;
    std::mutex m_guardiaDanneggiate;
    // The sum of the seals of every card a whole scan read (the second sealed format).
    RiassuntoSchede::Somma m_sommaLetta{};
    bool m_sommaCompleta = false;
    // After a whole scan: whether the cards are the ones the header vouches for (riletto,
    // the header as read again after the scan: it must not have changed meanwhile). A
    // card file found otherwise is refused from then on (EBADMSG).
    bool sommaConcorde(const RiassuntoSchede &riletto);
    static bool Discorde(const struct stat &st, const RiassuntoSchede &r);
};

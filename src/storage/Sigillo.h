#pragma once

#include "Scheda.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <memory>
#include <sys/types.h>

typedef struct evp_cipher_ctx_st EVP_CIPHER_CTX;

// The seals of an encrypted archive. Each card is sealed on its own with AES-256-GCM
// (OpenSSL, several times faster than the alternatives where the processor has AES
// instructions): a fresh random 96-bit nonce at every write, and as associated data what
// the piece is and where it belongs (Legame), so that a changed byte, a card swapped with
// another, moved to another place or into another role (a draft or an earlier version
// made the card) is told at once. A sealed card takes 28 bytes more than a plain one.
//
// Every key of an archive derives from one random data key of 256 bits, which the
// program holds only in memory of its own (locked where the system allows, left out of
// core dumps, wiped when freed) and only while the archive is open: the login puts it
// here, the lock takes it away.
namespace Sigillo {

inline constexpr int ByteChiave = 32;
inline constexpr int ByteId = 16;
inline constexpr int ByteNonce = 12, ByteEtichetta = 16;
inline constexpr int Aggiunti = ByteNonce + ByteEtichetta;
inline constexpr int DimensioneSlot = DimensioneScheda + Aggiunti;

// Memory for secrets, through libsodium's guarded allocation: locked where allowed,
// excluded from core dumps (MADV_DONTDUMP), wiped when freed.
class Segreto {
public:
    explicit Segreto(std::size_t byte); // throws std::bad_alloc
    ~Segreto();
    Segreto(const Segreto &) = delete;
    Segreto &operator=(const Segreto &) = delete;

    unsigned char *dati() { return m_dati; }
    const unsigned char *dati() const { return m_dati; }
    std::size_t dimensione() const { return m_dimensione; }

private:
    unsigned char *m_dati;
    std::size_t m_dimensione;
};

// An archive's data key, with the keys derived from it for each use, and its id (which
// the archive's files carry, so that each finds its key).
class Chiave {
public:
    // The key of these 32 bytes (copied: the caller wipes its own).
    static std::shared_ptr<const Chiave> Da(const unsigned char *dati, const QByteArray &id);
    // A new random key with a new random id, for an archive about to be encrypted.
    static std::shared_ptr<const Chiave> Nuova();

    const QByteArray &id() const { return m_id; }
    const unsigned char *dati() const { return m_memoria.dati(); }
    const unsigned char *schede() const { return m_memoria.dati() + ByteChiave; }
    const unsigned char *somme() const { return m_memoria.dati() + 2 * ByteChiave; }
    const unsigned char *nomi() const { return m_memoria.dati() + 3 * ByteChiave; }
    const unsigned char *allegati() const { return m_memoria.dati() + 4 * ByteChiave; }
    const unsigned char *testa() const { return m_memoria.dati() + 5 * ByteChiave; } // a card file's header
    const unsigned char *riassunto() const { return m_memoria.dati() + 6 * ByteChiave; } // its sum of the cards

    explicit Chiave(const QByteArray &id);

private:
    Segreto m_memoria;
    QByteArray m_id;
};

// The keys known to this running program, by id: given by the login (and by the
// password of another copy asked for a merge), all dropped by the lock.
void Registra(std::shared_ptr<const Chiave> chiave);
std::shared_ptr<const Chiave> Trova(const QByteArray &id);
void Dimentica(const QByteArray &id);
void DimenticaTutte();

// What a sealed piece is bound to. The first format bound a card to its number alone;
// the second binds it to the archive's key, its role and its number, and to whatever else
// the piece's place holds of it (a history entry's kind, time and checksums).
enum class Ruolo : unsigned char { Scheda = 1, Versione = 2, Bozza = 3 };
struct Legame {
    int formato = 2; // 1: the number alone
    Ruolo ruolo = Ruolo::Scheda;
    QByteArray id;    // the key's
    QByteArray altro; // more of the place, bound as it is (at most AltroMassimo bytes)
    static constexpr int AltroMassimo = 64;
};

// Seals and opens cards with one cipher context, for one thread: a scan makes one for
// each of its parts. Its key schedule is wiped when it goes.
class Cifrario {
public:
    explicit Cifrario(std::shared_ptr<const Chiave> chiave);
    ~Cifrario();
    Cifrario(const Cifrario &) = delete;
    Cifrario &operator=(const Cifrario &) = delete;

    // DimensioneSlot bytes: nonce, the sealed card, its tag.
    void sigilla(const TScheda &scheda, quint32 numero, const Legame &legame, unsigned char *slot);
    // False when the slot is not card numero sealed with this key in this role: a changed
    // byte, a card of another place or role, another key.
    bool apri(const unsigned char *slot, quint32 numero, const Legame &legame, TScheda &scheda);

private:
    static constexpr int NonceDaParte = 64;
    const unsigned char *nonce();

    std::shared_ptr<const Chiave> m_chiave;
    EVP_CIPHER_CTX *m_sigilla = nullptr, *m_apri = nullptr;
    std::array<unsigned char, ByteNonce * NonceDaParte> m_nonce{};
    int m_usati = NonceDaParte;
    pid_t m_processo = 0;
};

// A keyed checksum of a card, where the history of an encrypted archive keeps one: it
// tells equal cards apart as a CRC would, without telling anything to whoever lacks the key.
quint32 Somma(const Chiave &chiave, const TScheda &scheda);

// A keyed mark of a short text (a setting that must not be changed without the key): 16
// bytes, the same for the same key and text.
QByteArray Marca(const Chiave &chiave, const QByteArray &testo);

// Random bytes from the system's generator.
void Casuali(unsigned char *dati, std::size_t quanti);

} // namespace Sigillo

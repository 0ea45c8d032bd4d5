#pragma once

#include "FileChiavi.h"
#include "PasswordNormalizzata.h"
#include "Sigillo.h"

#include <QString>

#include <memory>

// The keys of an encrypted archive: its data key only ever on the disk wrapped, once by
// the password and once by the recovery key, each by a key derived with Argon2id
// (libsodium, the strength of the login's hash) and XChaCha20-Poly1305. The recovery
// key's wrap is kept in the card file's header too, so that it opens the cards also when
// the key file is lost.
namespace ChiaviArchivio {

// A recovery key: 24 characters of Crockford's base32 alphabet (120 random bits), shown
// in six groups of four, in guarded memory.
class CodiceRecupero {
public:
    static constexpr int Caratteri = 24, Gruppi = 6, PerGruppo = 4;

    static CodiceRecupero Nuovo();
    // As typed: spaces and dashes of any kind do not count, nor letter case; O stands for 0, I and L
    // for 1, as the alphabet has it.
    explicit CodiceRecupero(const QString &digitato);
    CodiceRecupero(CodiceRecupero &&) = default;

    bool valido() const { return m_valido; }
    QString inGruppi() const;  // "7K2Q-M9XD-…"
    QString gruppo(int k) const; // the k-th group, from 0
    const unsigned char *dati() const { return m_memoria->dati(); }

private:
    CodiceRecupero();
    std::unique_ptr<Sigillo::Segreto> m_memoria;
    bool m_valido = false;
};

enum class Esito {
    Aperta,            // the key is open
    NonCifrato,        // the archive is not encrypted
    Errata,            // the password or the recovery key does not open it
    FormatoNonValido,  // what was typed cannot be a recovery key (its length, its characters)
    ChiaviMancanti,    // the key file is missing
    ChiaviDanneggiate, // the key file is damaged (or of another key than the cards')
    Scrittura,         // a key file could not be written (errno set); nothing changed
};

// Whether the archive of the card file carte is encrypted: its card file is sealed, or
// its key file lies beside it, or its settings carry the mark (SegnoCifratura).
bool Cifrato(const QString &carte);

// Opens the key with the password (the caller gives it to the program: Sigillo::Registra);
// comeDigitata, when given, is set when only the password as typed (not composed) opened it.
Esito Apri(const QString &carte, const PasswordNormalizzata &password, std::shared_ptr<const Sigillo::Chiave> &aperta,
           bool *comeDigitata = nullptr);
// The same with the recovery key: from the key file, or from the card file's header when
// the key file is missing or damaged.
Esito ApriConRecupero(const QString &carte, const CodiceRecupero &codice,
                      std::shared_ptr<const Sigillo::Chiave> &aperta);

// The login of an encrypted archive, once the password store accepted the password: the
// key opened with the same password and given to the program; a key file left with the
// wraps of a change cut short keeps this password's alone.
Esito ApriAlLogin(const QString &carte, const PasswordNormalizzata &password);

// Once the key is open: whether the card file is the sealed one of that key and what its
// header vouches for (a card file put in place without its header, cut back or grown by
// whole cards, is not). An archive encrypted before
// its settings carried the mark gets it here.
bool SchedeCifrate(const QString &carte);

// A password for the key, crash-safe in two steps around the change of the password
// store: AggiungiPassword puts its wrap beside those there (the old one opens the key
// until the store says otherwise), TieniSoloPassword then keeps it alone with the
// recovery key's. When the key file is missing or damaged, AggiungiPassword writes it anew
// with the recovery wrap of the card file's header.
Esito AggiungiPassword(const QString &carte, const Sigillo::Chiave &chiave, const PasswordNormalizzata &nuova);
Esito TieniSoloPassword(const QString &carte, const Sigillo::Chiave &chiave, const PasswordNormalizzata &password);
// How many wraps of a password the key file holds (more than one after a change cut short).
int PasswordAvvolte(const QString &carte);

// The key file of a new key: its password's wrap and its recovery key's.
FileChiavi NuovoFile(const Sigillo::Chiave &chiave, const PasswordNormalizzata &password, const CodiceRecupero &codice);

} // namespace ChiaviArchivio

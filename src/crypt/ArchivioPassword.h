#pragma once

#include <QString>

#include <memory>

// The password store "unins000.dll": section "Accesso", key "Valore".
// It holds either the scrambled form the installation supplies, or an Argon2id hash
// string; a password is always stored as a hash, and a scrambled value is replaced by
// the hash of the same password at the first successful login. A login and a change
// each hold a lock on the store's folder from their check to their write, so that a
// second running copy can neither undo a change nor slip one in between.
class ArchivioPassword {
public:
    enum class Esito {
        Accettata,
        Errata,
        ArchivioIlleggibile, // the stored value cannot be read as either form
    };

    explicit ArchivioPassword(QString percorso);

    // Checks a typed password (normalised first) and changes nothing. Never throws.
    Esito verifica(const QString &digitata);
    // The login: checks as verifica does and, once accepted, replaces a scrambled value
    // with its hash. A failed replacement keeps the old store and still accepts.
    Esito accedi(const QString &digitata);
    // Stores the hash of a new password (normalised first). Throws ErroreProfilo
    // when the store cannot be written (the old value then stays) or std::runtime_error
    // when hashing fails.
    void imposta(const QString &nuova);

    // The change of password: the old one checked, the new one compared with its
    // confirmation (both trimmed), then stored, in that order, with nothing of another
    // running copy in between. In an encrypted archive the data key is wrapped again by
    // the new password (nothing else changes), crash-safe: the new wrap is on the disk
    // before the store changes, the old one goes after (ChiaviArchivio). ChiaveNonAperta:
    // the old password is the store's but does not open the cards' key (its key file is
    // missing, damaged, or of another password): only the recovery key sets a new one.
    // Never throws.
    enum class Cambio { Fatto, Illeggibile, VecchiaErrata, NonConfermata, TroppoLunga, NonScritto, ChiaveNonAperta };
    Cambio cambia(const QString &vecchia, const QString &nuova, const QString &conferma);

    // Whether a new password is longer than a password may be
    // (PasswordNormalizzata::CaratteriMassimi).
    static bool TroppoLunga(const QString &nuova);

    // Whether the store still holds the installation's initial password.
    bool iniziale();

    // A forgotten password of an encrypted archive: the recovery key opens the data key,
    // which the new password then wraps (a missing key file is written anew); then the
    // store takes the new password. Never throws.
    enum class Recupero { Fatto, NonCifrato, FormatoNonValido, ChiaveErrata, NonConfermata, TroppoLunga, NonScritto };
    Recupero recupera(const QString &codice, const QString &nuova, const QString &conferma);

    static const QString Sezione;
    static const QString Chiave;

private:
    Esito confronta(const QString &digitata, bool &daRiscrivere);

    QString m_percorso;
};

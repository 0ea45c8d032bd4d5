#pragma once

#include <QString>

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
    // running copy in between. Never throws.
    enum class Cambio { Fatto, Illeggibile, VecchiaErrata, NonConfermata, NonScritto };
    Cambio cambia(const QString &vecchia, const QString &nuova, const QString &conferma);

    static const QString Sezione;
    static const QString Chiave;

private:
    Esito confronta(const QString &digitata, bool &codificata);

    QString m_percorso;
};

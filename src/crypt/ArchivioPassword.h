#pragma once

#include <QString>

// The password store "unins000.dll": section "Accesso", key "Valore".
// It holds either the scrambled form the installation supplies, or an Argon2id hash
// string; a password is always stored as a hash, and a scrambled value is replaced by
// the hash of the same password at the first successful login.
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

    // A to Z upper-cased, then trimmed: how a password is compared and stored.
    static QString normalizza(const QString &password);

    static const QString Sezione;
    static const QString Chiave;

private:
    Esito confronta(const QString &digitata, bool &codificata);

    QString m_percorso;
};

#include "ArchivioPassword.h"

#include "Crypt.h"
#include "Profilo.h"
#include "Testo.h"

#include <sodium.h>

#include <stdexcept>

const QString ArchivioPassword::Sezione = QStringLiteral("Accesso");
const QString ArchivioPassword::Chiave = QStringLiteral("Valore");

namespace {

bool eUnHash(const QString &valore) { return valore.startsWith(QLatin1String("$argon2")); }

void inizializzaSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

ArchivioPassword::ArchivioPassword(QString percorso) : m_percorso(std::move(percorso)) {}

QString ArchivioPassword::normalizza(const QString &password) { return Testo::Rifila(Testo::MaiuscoleAZ(password)); }

ArchivioPassword::Esito ArchivioPassword::verifica(const QString &digitata) {
    const QString password = normalizza(digitata);
    const QString valore = Testo::Rifila(FileProfilo(m_percorso).leggi(Sezione, Chiave));

    if (eUnHash(valore)) {
        try {
            inizializzaSodium();
        } catch (const std::exception &) {
            return Esito::ArchivioIlleggibile;
        }
        const QByteArray hash = valore.toLatin1();
        if (crypto_pwhash_str_needs_rehash(hash.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                           crypto_pwhash_MEMLIMIT_INTERACTIVE)
            < 0)
            return Esito::ArchivioIlleggibile;
        const QByteArray testo = password.toUtf8();
        if (password.isEmpty()
            || crypto_pwhash_str_verify(hash.constData(), testo.constData(), quint64(testo.size())) != 0)
            return Esito::Errata;
        return Esito::Accettata;
    }

    QString memorizzata;
    try {
        memorizzata = Testo::Rifila(Crypt::DecodificaPassword(valore));
    } catch (const Crypt::ErroreDecodifica &) {
        return Esito::ArchivioIlleggibile;
    }
    // An empty store never admits anyone, not even an empty password.
    if (password.isEmpty() || memorizzata != password)
        return Esito::Errata;

    try {
        imposta(password); // replace the recoverable form; a failure does not refuse the login
    } catch (const std::exception &) {
    }
    return Esito::Accettata;
}

void ArchivioPassword::imposta(const QString &nuova) {
    inizializzaSodium();
    const QByteArray testo = normalizza(nuova).toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, testo.constData(), quint64(testo.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE)
        != 0)
        throw std::runtime_error("password hashing failed");
    FileProfilo(m_percorso).scrivi(Sezione, Chiave, QString::fromLatin1(hash));
}

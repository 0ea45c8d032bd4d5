/*
 * Checks a typed password against the value kept in a profile file, and replaces that value on a
 * login that calls for it, on a change or on a recovery. confronta does the checking for verifica,
 * accedi and cambia, and imposta does the hashing and writing. In an encrypted archive the same
 * password also wraps the data key, so a change or a recovery adds the new wrap, then writes the
 * hash, then drops the old wraps. That order matters: the password the store accepts must find a
 * wrap it can open.
 */
#include "ArchivioPassword.h"

#include "BloccoCartella.h"
#include "CartellaProgramma.h"
#include "ChiaviArchivio.h"
#include "CostoArgon.h"
#include "Crypt.h"
#include "PasswordNormalizzata.h"
#include "Profilo.h"
#include "Testo.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sodium.h>

#include <stdexcept>

const QString ArchivioPassword::Sezione = QStringLiteral("Accesso");
const QString ArchivioPassword::Chiave = QStringLiteral("Valore");

namespace {

// Looks at the prefix only. A value that begins like a hash but is malformed is later refused by
// costoDi as unreadable, and is not tried as the scrambled form.
bool eUnHash(const QString &valore) { return valore.startsWith(QLatin1String("$argon2")); }

void inizializzaSodium() {
    // sodium_init returns 1 when the library is ready already, so calling this before each use is
    // harmless; only a negative result is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

// The cost a hash string asks for; false when it is not one of ours.
bool costoDi(const QString &hash, quint64 &passaggi, std::size_t &memoria) {
    // The digit limits keep the conversions below from overflowing: ten digits fit easily in 64
    // bits.
    static const QRegularExpression forma(
        QStringLiteral("^\\$argon2id?\\$v=\\d{1,3}\\$m=(\\d{1,10}),t=(\\d{1,10}),p=(\\d{1,3})\\$[A-Za-z0-9+/]+\\$"
                       "[A-Za-z0-9+/]+$"));
    const QRegularExpressionMatch m = forma.match(hash);
    if (!m.hasMatch())
        return false;
    const quint64 corsie = m.captured(3).toULongLong();
    // The string gives memory in KiB, libsodium takes bytes: "m=65536,t=2,p=1" becomes 67108864
    // bytes and 2 passes.
    memoria = std::size_t(m.captured(1).toULongLong()) * 1024;
    passaggi = m.captured(2).toULongLong();
    return corsie >= 1 && corsie <= 4;
}

// A hash string whose cost the program would itself choose. A hand-made one with huge
// costs would hang the login or take gigabytes of memory.
bool costoAccettabile(const QString &hash) {
    quint64 passaggi = 0;
    std::size_t memoria = 0;
    // The two costs mean something only when costoDi returned true, so it must stay on the left.
    return costoDi(hash, passaggi, memoria) && CostoArgon::Accettabile(passaggi, memoria);
}

// The hash of an encrypted archive's password costs a guess as much as its key's wrap.
bool daRafforzare(const QString &hash, const QString &carte) {
    quint64 passaggi = 0;
    std::size_t memoria = 0;
    // Cifrato comes last because it has to look at the card file; a hash that costs enough already
    // never gets that far.
    return costoDi(hash, passaggi, memoria) && CostoArgon::Debole(passaggi, memoria) && ChiaviArchivio::Cifrato(carte);
}

} // namespace

ArchivioPassword::ArchivioPassword(QString percorso) : m_percorso(std::move(percorso)) {}

ArchivioPassword::Esito ArchivioPassword::confronta(const QString &digitata, bool &daRiscrivere) {
    const PasswordNormalizzata password(digitata);
    const QString valore = Testo::Rifila(FileProfilo(m_percorso).leggi(Sezione, Chiave));
    // The scrambled form of the installation is always replaced by a hash.
    const bool codificata = !eUnHash(valore);
    // Set before the password is compared, so it can be true for a wrong password too; callers
    // must look at the result as well.
    daRiscrivere = codificata;

    if (!codificata) {
        try {
            inizializzaSodium();
        } catch (const std::exception &) {
            return Esito::ArchivioIlleggibile;
        }
        // Must come before any verification: crypto_pwhash_str_verify takes its memory and passes
        // from the string itself.
        if (!costoAccettabile(valore))
            return Esito::ArchivioIlleggibile;
        const QByteArray hash = valore.toLatin1();
        // Empty and overlong passwords are refused here without running Argon2.
        const auto apre = [&](const PasswordNormalizzata &p) {
            return !p.vuota() && !p.troppoLunga()
                   && crypto_pwhash_str_verify(hash.constData(), p.dati(), quint64(p.lunghezza())) == 0;
        };
        if (apre(password)) {
            // The right password still asks for a rewrite when the archive is encrypted and the
            // hash costs less than it now should.
            daRiscrivere = daRafforzare(valore, QFileInfo(m_percorso).dir().filePath(QString::fromLatin1(NomiFile::Database)));
            return Esito::Accettata;
        }
        // A hash of the password as typed, before passwords were composed: stored anew.
        if (password.comeDigitata() && apre(*password.comeDigitata())) {
            daRiscrivere = true;
            return Esito::Accettata;
        }
        return Esito::Errata;
    }

    QString memorizzata;
    try {
        memorizzata = Crypt::DecodificaPassword(valore);
    } catch (const Crypt::ErroreDecodifica &) {
        return Esito::ArchivioIlleggibile;
    }
    // An empty store never admits anyone, not even an empty password.
    const bool uguale = !password.vuota() && password.uguale(memorizzata);
    // The comparison is finished first, because Cancella is given the decoded text itself.
    Cancella(memorizzata);
    return uguale ? Esito::Accettata : Esito::Errata;
}

// Takes no lock, so cambia can call it while holding its own, and drops the rewrite flag.
ArchivioPassword::Esito ArchivioPassword::verifica(const QString &digitata) {
    bool daRiscrivere = false;
    return confronta(digitata, daRiscrivere);
}

ArchivioPassword::Esito ArchivioPassword::accedi(const QString &digitata) {
    const BloccoCartella blocco(QFileInfo(m_percorso).absolutePath());
    bool daRiscrivere = false;
    const Esito esito = confronta(digitata, daRiscrivere);
    if (esito == Esito::Accettata && daRiscrivere) {
        try {
            imposta(digitata); // replace the recoverable form; a failure does not refuse the login
        } catch (const std::exception &) {
        }
    }
    return esito;
}

ArchivioPassword::Cambio ArchivioPassword::cambia(const QString &vecchia, const QString &nuova,
                                                  const QString &conferma) {
    const BloccoCartella blocco(QFileInfo(m_percorso).absolutePath());
    // The old password is proved before the new one is looked at, so a wrong old password is
    // reported ahead of a confirmation that differs.
    switch (verifica(vecchia)) {
    case Esito::ArchivioIlleggibile:
        return Cambio::Illeggibile;
    case Esito::Errata:
        return Cambio::VecchiaErrata;
    case Esito::Accettata:
        break;
    }
    if (Testo::Rifila(QStringView(nuova)) != Testo::Rifila(QStringView(conferma)))
        return Cambio::NonConfermata;
    if (TroppoLunga(nuova))
        return Cambio::TroppoLunga;
    const QString carte = QFileInfo(m_percorso).dir().filePath(QString::fromLatin1(NomiFile::Database));
    std::shared_ptr<const Sigillo::Chiave> chiave;
    try {
        const PasswordNormalizzata nuovaNormalizzata(nuova);
        if (ChiaviArchivio::Cifrato(carte)) {
            // The data key itself stays the same through a change, so it must be opened with the
            // old password before the new one can wrap it.
            if (ChiaviArchivio::Apri(carte, PasswordNormalizzata(vecchia), chiave) != ChiaviArchivio::Esito::Aperta)
                return Cambio::ChiaveNonAperta;
            // In the other order, a stop between the two writes would leave a store that accepts
            // the new password while no wrap opens with it.
            if (nuovaNormalizzata.troppoLunga()
                || ChiaviArchivio::AggiungiPassword(carte, *chiave, nuovaNormalizzata) != ChiaviArchivio::Esito::Aperta)
                return Cambio::NonScritto;
        }
        imposta(nuova);
        // The old wrap goes only now; if it cannot, the next login takes it away.
        if (chiave)
            ChiaviArchivio::TieniSoloPassword(carte, *chiave, nuovaNormalizzata);
    } catch (const std::exception &) {
        return Cambio::NonScritto;
    }
    return Cambio::Fatto;
}

ArchivioPassword::Recupero ArchivioPassword::recupera(const QString &codice, const QString &nuova,
                                                      const QString &conferma) {
    const BloccoCartella blocco(QFileInfo(m_percorso).absolutePath());
    const QString carte = QFileInfo(m_percorso).dir().filePath(QString::fromLatin1(NomiFile::Database));
    // Without encryption there is no wrapped key for the code to open, and so nothing that could
    // prove the user's right to a new password.
    if (!ChiaviArchivio::Cifrato(carte))
        return Recupero::NonCifrato;
    const ChiaviArchivio::CodiceRecupero chiaveDiRecupero(codice);
    // A mistyped code is caught by its form alone, before the Argon2 run that ApriConRecupero
    // needs.
    if (!chiaveDiRecupero.valido())
        return Recupero::FormatoNonValido;
    std::shared_ptr<const Sigillo::Chiave> chiave;
    // Each result other than Aperta ends here as ChiaveErrata, damaged key data included.
    if (ChiaviArchivio::ApriConRecupero(carte, chiaveDiRecupero, chiave) != ChiaviArchivio::Esito::Aperta)
        return Recupero::ChiaveErrata;
    if (Testo::Rifila(QStringView(nuova)) != Testo::Rifila(QStringView(conferma)))
        return Recupero::NonConfermata;
    if (TroppoLunga(nuova))
        return Recupero::TroppoLunga;
    try {
        const PasswordNormalizzata nuovaNormalizzata(nuova);
        // An empty password is refused before the key file is touched, since confronta would never
        // accept it afterwards.
        if (nuovaNormalizzata.vuota() || nuovaNormalizzata.troppoLunga()
            || ChiaviArchivio::AggiungiPassword(carte, *chiave, nuovaNormalizzata) != ChiaviArchivio::Esito::Aperta)
            return Recupero::NonScritto;
        imposta(nuova);
        // The result is not needed: if the old wraps stay, ApriAlLogin finds more than one and
        // tries again.
        ChiaviArchivio::TieniSoloPassword(carte, *chiave, nuovaNormalizzata);
    } catch (const std::exception &) {
        return Recupero::NonScritto;
    }
    return Recupero::Fatto;
}

bool ArchivioPassword::TroppoLunga(const QString &nuova) {
    // Counts UTF-16 units after trimming, so blanks around the password do not use up the limit.
    return Testo::Rifila(QStringView(nuova)).size() > PasswordNormalizzata::CaratteriMassimi;
}

// Goes through the full check, so it costs an Argon2 run when the store holds a hash; an
// unreadable store gives false.
bool ArchivioPassword::iniziale() { return verifica(QStringLiteral(VARNELIO_PASSWORD_INIZIALE)) == Esito::Accettata; }

// Takes no lock of its own: accedi, cambia and recupera call it while holding theirs.
void ArchivioPassword::imposta(const QString &nuova) {
    inizializzaSodium();
    const PasswordNormalizzata password(nuova);
    if (password.troppoLunga())
        throw std::runtime_error("password too long");
    const QString carte = QFileInfo(m_percorso).dir().filePath(QString::fromLatin1(NomiFile::Database));
    // An encrypted archive uses the same calibrated cost as the key's password wrap; with a lower
    // one the store would be the cheaper place to try passwords.
    const CostoArgon::Costo costo = ChiaviArchivio::Cifrato(carte)
                                        ? CostoArgon::Calibrato()
                                        : CostoArgon::Costo{crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                            crypto_pwhash_MEMLIMIT_INTERACTIVE};
    char hash[crypto_pwhash_STRBYTES];
    // The result is zero-terminated text that carries its own random salt and cost, so nothing
    // else has to be stored. Failure usually means the memory could not be had.
    if (crypto_pwhash_str(hash, password.dati(), quint64(password.lunghezza()), costo.passaggi, costo.memoria) != 0)
        throw std::runtime_error("password hashing failed");
    // Reached only with a finished hash, so a failure above leaves the old value in place.
    FileProfilo(m_percorso).scrivi(Sezione, Chiave, QString::fromLatin1(hash));
}

/*
 * Wraps an archive's data key under the secrets that may open it, a password or a recovery code,
 * and unwraps it again. avvolgi and svolgi do the cryptography: Argon2id turns the secret into a
 * key, which seals the data key with XChaCha20-Poly1305. The wraps lie in a key file tied by its
 * id to the card file, whose header can also supply the recovery wrap. AggiungiPassword adds a
 * wrap beside the old ones and TieniSoloPassword leaves a single password wrap, so a password
 * change calls them in that order, with the store's write in between. Most outcomes come back as
 * an Esito, but a failure of libsodium or of the derivation while wrapping throws.
 */
#include "ChiaviArchivio.h"

#include "Archivio.h"
#include "CartellaProgramma.h"
#include "CostoArgon.h"
#include "FormatoSchede.h"
#include "Profilo.h"
#include "SegnoCifratura.h"
#include "StoricoFormato.h"

#include <QDir>
#include <QFileInfo>

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ChiaviArchivio {

namespace {

using Storico::Formato::Leggi32;
using Storico::Formato::Metti32;
using Tipo = FileChiavi::Tipo;

constexpr int ByteSale = crypto_pwhash_SALTBYTES, ByteNonce = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES,
              ByteSigillata = Sigillo::ByteChiave + crypto_aead_xchacha20poly1305_ietf_ABYTES;
// A wrap is passes (4 bytes), memory in KiB (4), salt, nonce, then the sealed key with its tag.
// With a 16-byte salt, a 24-byte nonce and a 32-byte key the parts begin at 8, 24 and 48, and the
// whole is 96 bytes. Moving any of them makes the wraps already on disk unreadable.
constexpr int PostoSale = 8, PostoNonce = PostoSale + ByteSale, PostoSigillata = PostoNonce + ByteNonce,
              ByteAvvolta = PostoSigillata + ByteSigillata;
constexpr char Alfabeto[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ"; // Crockford's base32

// Between the groups: blanks and any dash a word processor or a keyboard makes.
bool separatore(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'-' || c == 0x00A0 || c == 0x00AD || (c >= 0x2010 && c <= 0x2015)
           || c == 0x202F || c == 0x2212 || c == 0xFE58 || c == 0xFE63 || c == 0xFF0D;
}

void preparaSodium() {
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

// What a wrap belongs to: the archive's key (its id) and the kind of secret.
QByteArray datiAssociati(const QByteArray &id, Tipo tipo) {
    // These bytes are authenticated with the sealed key but not stored in the wrap, so a wrap
    // moved to another id, or relabelled as the other kind, does not open. The 15 is the length of
    // the text without its ending zero; changing any byte would shut out the existing wraps.
    return QByteArray("VARNELIO CHIAVE", 15) + id + char(tipo);
}

// The key that wraps, from a secret and a salt, at the cost the wrap keeps.
bool deriva(Sigillo::Segreto &chiave, const unsigned char *segreto, std::size_t quanti, const unsigned char *sale,
            quint64 passaggi, std::size_t memoria) {
    // The algorithm is named rather than left to the library's default, because a wrap records
    // only its cost and must derive the same key later. False usually means the memory could not
    // be had.
    return crypto_pwhash(chiave.dati(), Sigillo::ByteChiave, reinterpret_cast<const char *>(segreto), quanti, sale,
                         passaggi, memoria, crypto_pwhash_ALG_ARGON2ID13)
           == 0;
}

QByteArray avvolgi(const Sigillo::Chiave &chiave, const unsigned char *segreto, std::size_t quanti, Tipo tipo) {
    preparaSodium();
    QByteArray avvolta(ByteAvvolta, '\0');
    auto *p = reinterpret_cast<unsigned char *>(avvolta.data());
    // A recovery code is drawn at random and long, so the minimum cost is enough for it; a
    // password is chosen by a person and needs the calibrated one.
    const CostoArgon::Costo costo = tipo == Tipo::Password ? CostoArgon::Calibrato() : CostoArgon::Minimo();
    const quint64 passaggi = costo.passaggi;
    const std::size_t memoria = costo.memoria;
    Metti32(p, quint32(passaggi));
    // Kept in KiB so that it fits 32 bits: 67108864 bytes is written as 65536, and svolgi
    // multiplies by 1024 again.
    Metti32(p + 4, quint32(memoria / 1024));
    // Salt and nonce are drawn anew for each wrap, so wrapping the same key with the same password
    // twice gives different bytes.
    randombytes_buf(p + PostoSale, ByteSale);
    randombytes_buf(p + PostoNonce, ByteNonce);
    Sigillo::Segreto derivata(Sigillo::ByteChiave);
    if (!deriva(derivata, segreto, quanti, p + PostoSale, passaggi, memoria))
        throw std::runtime_error("Argon2id failed");
    const QByteArray ad = datiAssociati(chiave.id(), tipo);
    // Writes the encrypted key and its tag, which together fill the wrap exactly to its end.
    crypto_aead_xchacha20poly1305_ietf_encrypt(p + PostoSigillata, nullptr, chiave.dati(), Sigillo::ByteChiave,
                                               reinterpret_cast<const unsigned char *>(ad.constData()),
                                               quint64(ad.size()), nullptr, p + PostoNonce, derivata.dati());
    return avvolta;
}

// Returns null for a wrong size, a refused cost, a failed derivation, a wrong secret or altered
// bytes alike; the caller cannot tell them apart.
std::shared_ptr<const Sigillo::Chiave> svolgi(const QByteArray &avvolta, const unsigned char *segreto,
                                              std::size_t quanti, Tipo tipo, const QByteArray &id) {
    preparaSodium();
    // Must precede the reads below, which use fixed offsets and check nothing themselves.
    if (avvolta.size() != ByteAvvolta || id.size() != Sigillo::ByteId)
        return nullptr;
    const auto *p = reinterpret_cast<const unsigned char *>(avvolta.constData());
    const quint64 passaggi = Leggi32(p);
    const std::size_t memoria = std::size_t(Leggi32(p + 4)) * 1024;
    // Costs the program would itself choose: a hand-made file with huge ones would hang the
    // login or take gigabytes.
    if (!CostoArgon::Accettabile(passaggi, memoria))
        return nullptr;
    Sigillo::Segreto derivata(Sigillo::ByteChiave), dati(Sigillo::ByteChiave);
    const QByteArray ad = datiAssociati(id, tipo);
    // The tag is checked during decryption, so a wrong secret fails here instead of yielding a key
    // of meaningless bytes.
    if (!deriva(derivata, segreto, quanti, p + PostoSale, passaggi, memoria)
        || crypto_aead_xchacha20poly1305_ietf_decrypt(dati.dati(), nullptr, nullptr, p + PostoSigillata, ByteSigillata,
                                                      reinterpret_cast<const unsigned char *>(ad.constData()),
                                                      quint64(ad.size()), p + PostoNonce, derivata.dati())
               != 0)
        return nullptr;
    return Sigillo::Chiave::Da(dati.dati(), id);
}

FileChiavi::Avvolta avvoltaPassword(const Sigillo::Chiave &chiave, const PasswordNormalizzata &password) {
    return {Tipo::Password, avvolgi(chiave, reinterpret_cast<const unsigned char *>(password.dati()),
                                    std::size_t(password.lunghezza()), Tipo::Password)};
}

// comeDigitata, when given, tells whether only the password as typed opened it.
std::shared_ptr<const Sigillo::Chiave> conPassword(const FileChiavi &f, const PasswordNormalizzata &password,
                                                   bool *comeDigitata = nullptr) {
    // Each password wrap that does not open costs a whole Argon2 run. AggiungiPassword puts the
    // newest first, so the current password normally opens at the first try.
    for (const FileChiavi::Avvolta &a : f.avvolte)
        if (a.tipo == Tipo::Password)
            if (auto chiave = svolgi(a.byte, reinterpret_cast<const unsigned char *>(password.dati()),
                                     std::size_t(password.lunghezza()), Tipo::Password, f.id))
                return chiave;
    // A wrap of the password as typed, before passwords were composed.
    if (!password.comeDigitata())
        return nullptr;
    auto chiave = conPassword(f, *password.comeDigitata());
    // Written only when this second try is made, so the caller must set its flag to false
    // beforehand.
    if (comeDigitata)
        *comeDigitata = chiave != nullptr;
    return chiave;
}

// The key file, when it is whole and of the cards' key.
FileChiavi::Lettura leggiChiavi(const QString &carte, FileChiavi &f) {
    // A sound key file whose id is not the one in the card file's header counts as damaged, as
    // when it was copied from another archive. The ids are compared only when the header reads as
    // sealed; otherwise the file's own result stands.
    const FileChiavi::Lettura letto = FileChiavi::Leggi(FileChiavi::Percorso(carte), f);
    FormatoSchede formato;
    if (letto == FileChiavi::Lettura::Letto && FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::Sigillato
        && formato.id() != f.id)
        return FileChiavi::Lettura::Danneggiato;
    return letto;
}

Esito scrivi(const QString &carte, const FileChiavi &f) {
    // Aperta also stands for a successful write, which is why callers of AggiungiPassword compare
    // with it.
    return f.scrivi(FileChiavi::Percorso(carte)) ? Esito::Aperta : Esito::Scrittura;
}

} // namespace

CodiceRecupero::CodiceRecupero() : m_memoria(std::make_unique<Sigillo::Segreto>(Caratteri)) {}

CodiceRecupero CodiceRecupero::Nuovo() {
    preparaSodium();
    CodiceRecupero c;
    unsigned char *p = c.m_memoria->dati();
    // The alphabet has 32 symbols, so each one drawn adds 5 bits, and randombytes_uniform favours
    // none of them.
    for (int i = 0; i < Caratteri; ++i)
        p[i] = static_cast<unsigned char>(Alfabeto[randombytes_uniform(32)]);
    c.m_valido = true;
    return c;
}

// Reads a code as people type it: separators are skipped, letters raised and look-alikes replaced,
// so "abcO-il" is read as ABC011. The code is valid only if exactly Caratteri symbols result.
CodiceRecupero::CodiceRecupero(const QString &digitato) : CodiceRecupero() {
    unsigned char *p = m_memoria->dati();
    int n = 0;
    bool valido = true;
    for (const QChar q : digitato) {
        char16_t c = q.unicode();
        if (separatore(c))
            continue;
        if (c >= u'a' && c <= u'z')
            c = char16_t(c - 32);
        if (c == u'O')
            c = u'0';
        else if (c == u'I' || c == u'L')
            c = u'1';
        // Without the limit of 128 the cast would cut a wide character down to a valid one: U+0130
        // would pass as the digit 0.
        const char *trovato = c < 128 ? std::strchr(Alfabeto, char(c)) : nullptr;
        // strchr also finds the ending zero of the alphabet, so a zero character has to be refused
        // by itself. The count stops a symbol too many before it is written past the buffer.
        if (!trovato || c == 0 || n == Caratteri) {
            valido = false;
            break;
        }
        p[n++] = static_cast<unsigned char>(c);
    }
    m_valido = valido && n == Caratteri;
}

QString CodiceRecupero::inGruppi() const {
    QStringList gruppi;
    for (int k = 0; k < Gruppi; ++k)
        gruppi << gruppo(k);
    return gruppi.join(u'-');
}

QString CodiceRecupero::gruppo(int k) const {
    // k must lie between 0 and Gruppi - 1; it is not checked. The text returned is an ordinary
    // QString, a copy outside the memory that holds the code.
    return QString::fromLatin1(reinterpret_cast<const char *>(m_memoria->dati()) + k * PerGruppo, PerGruppo);
}

bool Cifrato(const QString &carte) {
    FormatoSchede formato;
    // Any header state but Chiaro counts as encrypted, and even a plain header does when
    // SegnoCifratura expects encryption. Callers thus do not treat a doubtful file as a plain one.
    return FormatoSchede::DelFile(carte, formato) != FormatoSchede::Stato::Chiaro || SegnoCifratura::Atteso(carte);
}

// aperta is meaningful only with Esito::Aperta: a wrong password sets it to null, while a missing
// or damaged key file leaves it as it was.
Esito Apri(const QString &carte, const PasswordNormalizzata &password, std::shared_ptr<const Sigillo::Chiave> &aperta,
           bool *comeDigitata) {
    FileChiavi f;
    switch (leggiChiavi(carte, f)) {
    case FileChiavi::Lettura::Mancante:
        // A missing key file is normal for a plain archive but a loss for an encrypted one, so the
        // card file decides which it is.
        return Cifrato(carte) ? Esito::ChiaviMancanti : Esito::NonCifrato;
    case FileChiavi::Lettura::Danneggiato:
        return Esito::ChiaviDanneggiate;
    case FileChiavi::Lettura::Letto:
        break;
    }
    aperta = conPassword(f, password, comeDigitata);
    return aperta ? Esito::Aperta : Esito::Errata;
}

Esito ApriConRecupero(const QString &carte, const CodiceRecupero &codice,
                      std::shared_ptr<const Sigillo::Chiave> &aperta) {
    if (!codice.valido())
        return Esito::FormatoNonValido;
    // The key file's wrap; else the one the card file's header keeps.
    FileChiavi f;
    QByteArray avvolta, id;
    if (leggiChiavi(carte, f) == FileChiavi::Lettura::Letto) {
        avvolta = f.recupero();
        id = f.id;
    }
    FormatoSchede formato;
    // Also reached when the key file is sound but has no recovery wrap. Wrap and id are taken from
    // the same place, because the id is part of what the wrap authenticates.
    if (avvolta.isEmpty() && FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::Sigillato) {
        avvolta = formato.recupero();
        id = formato.id();
    }
    if (avvolta.isEmpty())
        return Cifrato(carte) ? Esito::ChiaviDanneggiate : Esito::NonCifrato;
    aperta = svolgi(avvolta, codice.dati(), CodiceRecupero::Caratteri, Tipo::Recupero, id);
    return aperta ? Esito::Aperta : Esito::Errata;
}

Esito ApriAlLogin(const QString &carte, const PasswordNormalizzata &password) {
    std::shared_ptr<const Sigillo::Chiave> chiave;
    bool comeDigitata = false;
    const Esito esito = Apri(carte, password, chiave, &comeDigitata);
    if (esito != Esito::Aperta)
        return esito;
    Sigillo::Registra(chiave);
    // More than one password wrap means a change stopped before the old one was removed. The
    // password that has just opened the key is the one kept, and one that opened only as typed is
    // wrapped again in its composed form.
    if (comeDigitata || PasswordAvvolte(carte) > 1)
        TieniSoloPassword(carte, *chiave, password); // a failure leaves a key file that works
    return esito;
}

// Tells whether the cards are sealed and their key is at hand, and writes the encryption mark if
// there is none yet.
bool SchedeCifrate(const QString &carte) {
    FormatoSchede formato;
    if (FormatoSchede::DelFile(carte, formato) != FormatoSchede::Stato::Sigillato || !formato.chiave())
        return false;
    // Opened once as every window opens it: a header whose keyed check fails, or a file
    // cut back or grown against what it vouches for, is told now.
    try {
        TArchivio archivio(carte);
        archivio.Apri();
        archivio.Chiudi();
    } catch (const ErroreArchivio &e) {
        // Only EBADMSG speaks against the file's content. Another failure to open, such as a
        // refused permission, does not make the cards any less encrypted.
        if (e.codice() == EBADMSG)
            return false;
    }
    // A mark that is there already is left alone; a new one takes its id from the header.
    if (SegnoCifratura::Letto(carte).isEmpty()) {
        try {
            SegnoCifratura::Scrivi(QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Archivio)), formato.id());
        } catch (const ErroreProfilo &) {
            // the key file and the header still tell; the next login tries again
        }
    }
    return true;
}

Esito AggiungiPassword(const QString &carte, const Sigillo::Chiave &chiave, const PasswordNormalizzata &nuova) {
    FileChiavi f;
    // A key file that is missing, damaged or of another key is not added to but replaced, and any
    // password wraps in it are lost. The caller holds the open key, so nothing in the old file is
    // needed.
    if (leggiChiavi(carte, f) != FileChiavi::Lettura::Letto || f.id != chiave.id()) {
        // Written anew: the recovery key's wrap is the one the card file's header keeps.
        f = FileChiavi();
        f.id = chiave.id();
        FormatoSchede formato;
        if (FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::Sigillato && formato.id() == chiave.id()
            && !formato.recupero().isEmpty())
            f.avvolte.push_back({Tipo::Recupero, formato.recupero()});
    }
    // First in the list, where conPassword tries it first and the trimming below reaches it last.
    f.avvolte.insert(f.avvolte.begin(), avvoltaPassword(chiave, nuova));
    // A file of wraps left by changes cut short keeps its newest ones.
    while (f.avvolte.size() > 6) {
        const auto vecchia = std::find_if(f.avvolte.rbegin(), f.avvolte.rend(),
                                          [](const FileChiavi::Avvolta &a) { return a.tipo == Tipo::Password; });
        // Turns the reverse iterator into a forward one to the same element. With six password
        // wraps and then the recovery one, the search stops at index 5; its base() would be 6, the
        // recovery wrap, and next() brings it back to 5.
        f.avvolte.erase(std::next(vecchia).base());
    }
    return scrivi(carte, f);
}

// Makes a fresh wrap rather than looking for the right one among those stored, so the result has
// the composed form and the current cost.
Esito TieniSoloPassword(const QString &carte, const Sigillo::Chiave &chiave, const PasswordNormalizzata &password) {
    FileChiavi f;
    if (leggiChiavi(carte, f) != FileChiavi::Lettura::Letto || f.id != chiave.id())
        return AggiungiPassword(carte, chiave, password);
    FileChiavi nuovo;
    nuovo.id = f.id;
    nuovo.avvolte.push_back(avvoltaPassword(chiave, password));
    // Recovery wraps are copied as they are: the code is not known here, so they could not be made
    // again.
    for (const FileChiavi::Avvolta &a : f.avvolte)
        if (a.tipo == Tipo::Recupero)
            nuovo.avvolte.push_back(a);
    return scrivi(carte, nuovo);
}

int PasswordAvvolte(const QString &carte) {
    FileChiavi f;
    // Zero for a key file that cannot be used, so ApriAlLogin does not take it for one with wraps
    // to clear.
    if (leggiChiavi(carte, f) != FileChiavi::Lettura::Letto)
        return 0;
    return int(std::count_if(f.avvolte.begin(), f.avvolte.end(),
                             [](const FileChiavi::Avvolta &a) { return a.tipo == Tipo::Password; }));
}

// Builds the file in memory only; writing it is left to the caller. Both wraps hold the same data
// key, so either secret opens the archive without the other.
FileChiavi NuovoFile(const Sigillo::Chiave &chiave, const PasswordNormalizzata &password,
                     const CodiceRecupero &codice) {
    FileChiavi f;
    f.id = chiave.id();
    f.avvolte.push_back(avvoltaPassword(chiave, password));
    f.avvolte.push_back({Tipo::Recupero, avvolgi(chiave, codice.dati(), CodiceRecupero::Caratteri, Tipo::Recupero)});
    return f;
}

} // namespace ChiaviArchivio

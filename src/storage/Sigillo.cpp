#include "Sigillo.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <stdexcept>
#include <unistd.h>

namespace Sigillo {

namespace {

void preparaSodium() {
    static const bool pronto = sodium_init() >= 0;
    if (!pronto)
        throw std::runtime_error("libsodium cannot be initialised");
}

// The keys derived from the data key, one for each use.
enum Uso : std::uint64_t { Schede = 1, Somme = 2, Nomi = 3, Allegati = 4, Testa = 5, Riassunto = 6 };
constexpr char Contesto[crypto_kdf_CONTEXTBYTES + 1] = "VARNELIO";

std::mutex &guardia() {
    static std::mutex m;
    return m;
}
std::map<QByteArray, std::shared_ptr<const Chiave>> &registro() {
    static std::map<QByteArray, std::shared_ptr<const Chiave>> r;
    return r;
}

// The associated data of a card: what it is and where it belongs. Made on the stack: a
// scan makes one for every card.
struct DatiAssociati {
    unsigned char byte[8 + ByteId + 1 + 4 + Legame::AltroMassimo];
    int quanti = 0;
    void metti(const void *dati, int n) {
        std::memcpy(byte + quanti, dati, std::size_t(n));
        quanti += n;
    }
    DatiAssociati(quint32 numero, const Legame &legame) {
        unsigned char n[4];
        for (int i = 0; i < 4; ++i)
            n[i] = static_cast<unsigned char>(numero >> (8 * i));
        if (legame.formato == 1) {
            metti("VARNSCHD", 8);
            metti(n, 4);
            return;
        }
        metti("VARNSCH2", 8);
        unsigned char id[ByteId]{};
        std::memcpy(id, legame.id.constData(), std::size_t(std::min<qsizetype>(legame.id.size(), ByteId)));
        metti(id, ByteId);
        const unsigned char ruolo = static_cast<unsigned char>(legame.ruolo);
        metti(&ruolo, 1);
        metti(n, 4);
        metti(legame.altro.constData(), int(std::min<qsizetype>(legame.altro.size(), Legame::AltroMassimo)));
    }
};

} // namespace

Segreto::Segreto(std::size_t byte) : m_dimensione(byte) {
    preparaSodium();
    m_dati = static_cast<unsigned char *>(sodium_malloc(byte));
    if (!m_dati)
        throw std::bad_alloc();
    sodium_memzero(m_dati, byte);
}

Segreto::~Segreto() { sodium_free(m_dati); }

Chiave::Chiave(const QByteArray &id) : m_memoria(7 * ByteChiave), m_id(id) {}

std::shared_ptr<const Chiave> Chiave::Da(const unsigned char *dati, const QByteArray &id) {
    auto chiave = std::make_shared<Chiave>(id);
    unsigned char *m = chiave->m_memoria.dati();
    std::memcpy(m, dati, ByteChiave);
    for (std::uint64_t uso : {Schede, Somme, Nomi, Allegati, Testa, Riassunto})
        crypto_kdf_derive_from_key(m + uso * ByteChiave, ByteChiave, uso, Contesto, m);
    return chiave;
}

std::shared_ptr<const Chiave> Chiave::Nuova() {
    Segreto dati(ByteChiave);
    Casuali(dati.dati(), ByteChiave);
    QByteArray id(ByteId, '\0');
    Casuali(reinterpret_cast<unsigned char *>(id.data()), ByteId);
    return Da(dati.dati(), id);
}

void Registra(std::shared_ptr<const Chiave> chiave) {
    std::lock_guard<std::mutex> g(guardia());
    registro()[chiave->id()] = std::move(chiave);
}

std::shared_ptr<const Chiave> Trova(const QByteArray &id) {
    std::lock_guard<std::mutex> g(guardia());
    const auto trovata = registro().find(id);
    return trovata == registro().end() ? nullptr : trovata->second;
}

void Dimentica(const QByteArray &id) {
    std::lock_guard<std::mutex> g(guardia());
    registro().erase(id);
}

void DimenticaTutte() {
    std::lock_guard<std::mutex> g(guardia());
    registro().clear(); // each key is wiped when its last user lets it go
}

Cifrario::Cifrario(std::shared_ptr<const Chiave> chiave) : m_chiave(std::move(chiave)) {}

Cifrario::~Cifrario() {
    EVP_CIPHER_CTX_free(m_sigilla); // cleanses the key schedule
    EVP_CIPHER_CTX_free(m_apri);
}

namespace {

// Fetched once: OpenSSL otherwise looks the cipher up, under its locks, at every context.
const EVP_CIPHER *aesGcm() {
    static EVP_CIPHER *const cifrario = EVP_CIPHER_fetch(nullptr, "AES-256-GCM", nullptr);
    if (!cifrario)
        throw std::runtime_error("AES-256-GCM is not available");
    return cifrario;
}

// A context with the card key's schedule, made the first time it is needed: a card
// window that only reads never makes the sealing one.
EVP_CIPHER_CTX *contesto(EVP_CIPHER_CTX *&ctx, const unsigned char *chiave, bool sigilla) {
    if (ctx)
        return ctx;
    ctx = EVP_CIPHER_CTX_new();
    if (!ctx || EVP_CipherInit_ex(ctx, aesGcm(), nullptr, chiave, nullptr, sigilla ? 1 : 0) != 1) {
        EVP_CIPHER_CTX_free(ctx);
        ctx = nullptr;
        throw std::bad_alloc();
    }
    return ctx;
}

} // namespace

const unsigned char *Cifrario::nonce() {
    // Drawn many at a time: the system's generator is shared by every thread sealing. A
    // forked child draws its own, or parent and child would seal with the same nonces.
    if (m_usati == NonceDaParte || m_processo != ::getpid()) {
        Casuali(m_nonce.data(), m_nonce.size());
        m_usati = 0;
        m_processo = ::getpid();
    }
    return m_nonce.data() + ByteNonce * m_usati++;
}

void Cifrario::sigilla(const TScheda &scheda, quint32 numero, const Legame &legame, unsigned char *slot) {
    const DatiAssociati dati(numero, legame);
    const unsigned char *ad = dati.byte;
    std::memcpy(slot, nonce(), ByteNonce);
    int n = 0, fine = 0;
    unsigned char *sigillata = slot + ByteNonce;
    contesto(m_sigilla, m_chiave->schede(), true);
    if (EVP_EncryptInit_ex(m_sigilla, nullptr, nullptr, nullptr, slot) != 1
        || EVP_EncryptUpdate(m_sigilla, nullptr, &n, ad, dati.quanti) != 1
        || EVP_EncryptUpdate(m_sigilla, sigillata, &n, reinterpret_cast<const unsigned char *>(&scheda),
                             DimensioneScheda)
               != 1
        || EVP_EncryptFinal_ex(m_sigilla, sigillata + n, &fine) != 1
        || EVP_CIPHER_CTX_ctrl(m_sigilla, EVP_CTRL_GCM_GET_TAG, ByteEtichetta, sigillata + DimensioneScheda) != 1)
        throw std::runtime_error("AES-GCM sealing failed");
}

bool Cifrario::apri(const unsigned char *slot, quint32 numero, const Legame &legame, TScheda &scheda) {
    const DatiAssociati dati(numero, legame);
    const unsigned char *ad = dati.byte;
    int n = 0, fine = 0;
    auto *uscita = reinterpret_cast<unsigned char *>(&scheda);
    const unsigned char *sigillata = slot + ByteNonce;
    contesto(m_apri, m_chiave->schede(), false);
    const bool aperta = EVP_DecryptInit_ex(m_apri, nullptr, nullptr, nullptr, slot) == 1
                        && EVP_DecryptUpdate(m_apri, nullptr, &n, ad, dati.quanti) == 1
                        && EVP_DecryptUpdate(m_apri, uscita, &n, sigillata, DimensioneScheda) == 1
                        && EVP_CIPHER_CTX_ctrl(m_apri, EVP_CTRL_GCM_SET_TAG, ByteEtichetta,
                                               const_cast<unsigned char *>(sigillata + DimensioneScheda))
                               == 1
                        && EVP_DecryptFinal_ex(m_apri, uscita + n, &fine) == 1;
    if (!aperta)
        std::memset(&scheda, 0, sizeof scheda); // nothing of a card that is not this one
    return aperta;
}

quint32 Somma(const Chiave &chiave, const TScheda &scheda) {
    unsigned char somma[crypto_shorthash_BYTES];
    crypto_shorthash(somma, reinterpret_cast<const unsigned char *>(&scheda), DimensioneScheda, chiave.somme());
    return quint32(somma[0]) | quint32(somma[1]) << 8 | quint32(somma[2]) << 16 | quint32(somma[3]) << 24;
}

QByteArray Marca(const Chiave &chiave, const QByteArray &testo) {
    QByteArray marca(16, '\0');
    const QByteArray dati = QByteArray("VARNELIO MARCA ") + testo;
    crypto_generichash(reinterpret_cast<unsigned char *>(marca.data()), std::size_t(marca.size()),
                       reinterpret_cast<const unsigned char *>(dati.constData()), std::size_t(dati.size()), chiave.somme(),
                       ByteChiave);
    return marca;
}

void Casuali(unsigned char *dati, std::size_t quanti) {
    // OpenSSL's generator, seeded by the system's and kept per thread: a card's nonce
    // costs no system call.
    if (RAND_bytes(dati, int(quanti)) != 1) {
        preparaSodium();
        randombytes_buf(dati, quanti);
    }
}

} // namespace Sigillo

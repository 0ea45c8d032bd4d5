/*
 * Tells a plain card file from a sealed one by its first bytes, builds the sealed header, and
 * turns single cards into their stored bytes and back. Riconosci judges an open file; DellArchivio
 * adds what SegnoCifratura expects of the archive, and DelFile adds the key file for an archive
 * without cards yet. The FormatoSchede they fill is then given to CodificaSchede, which fixes
 * plain or sealed once, in its constructor. What testaNuova writes must pass the checks in
 * Riconosci, so a change to the header belongs in both.
 */
#include "FormatoSchede.h"

#include "Archivio.h"
#include "FileChiavi.h"
#include "IOFile.h"
#include "SegnoCifratura.h"
#include "StoricoFormato.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char FirmaSchede[16] = {'V', 'A', 'R', 'N', 'E', 'L', 'I', 'O', ' ', 'S', 'C', 'H', 'E', 'D', 'E', '\x1A'};
constexpr quint32 CifrarioAesGcm = 1;
// Offsets into the 512-byte header. The recovery wrap takes at most bytes 50 to 305, and the
// checksum the last four, from 508.
constexpr int PostoVersione = 16, PostoTesta = 20, PostoSlot = 24, PostoCifrario = 28, PostoId = 32,
              PostoLunghezzaRecupero = 48, PostoRecupero = 50, PostoSomma = FormatoSchede::DimensioneTesta - 4;
static_assert(PostoRecupero + FormatoSchede::RecuperoMassimo <= PostoSomma, "the header holds the recovery wrap");

using Storico::Formato::Crc;
using Storico::Formato::Leggi32;
using Storico::Formato::Metti32;

} // namespace

// The cut to RecuperoMassimo matters to testaNuova, which copies m_recupero into the header by its
// own size.
FormatoSchede FormatoSchede::Sigillato(const QByteArray &id, const QByteArray &recupero, int versione) {
    FormatoSchede f;
    f.m_sigillato = true;
    f.m_versione = versione;
    f.m_id = id;
    f.m_recupero = recupero.left(RecuperoMassimo);
    return f;
}

// The answer comes in two steps: up to 16 bytes decide whether the file claims to be sealed, and
// only then must the whole header hold. formato stays plain unless the answer is Sigillato.
FormatoSchede::Stato FormatoSchede::Riconosci(int fd, off_t dimensione, FormatoSchede &formato) {
    formato = FormatoSchede();
    unsigned char testa[DimensioneTesta]{};
    const std::size_t letti = std::size_t(std::min<off_t>(dimensione, DimensioneTesta));
    if (letti == 0)
        return Stato::Chiaro;
    // What cannot even be read is told by the read of the cards themselves.
    if (!IOFile::leggiTutto(fd, testa, std::min<std::size_t>(letti, sizeof FirmaSchede), 0))
        return Stato::Chiaro;
    // Only the bytes present are compared, so a file cut to its first 5 bytes, "VARNE", still
    // matches and is then reported as a damaged header, not as plain cards.
    if (std::memcmp(testa, FirmaSchede, std::min<std::size_t>(letti, sizeof FirmaSchede)) != 0)
        return Stato::Chiaro;
    // The length and the full read come before the fields, which would otherwise be compared
    // against the zeros testa began with.
    if (letti < std::size_t(DimensioneTesta) || !IOFile::leggiTutto(fd, testa, letti, 0)
        || Leggi32(testa + PostoSomma) != Crc(testa, PostoSomma)
        || (Leggi32(testa + PostoVersione) != 1 && Leggi32(testa + PostoVersione) != quint32(VersioneAttuale))
        || Leggi32(testa + PostoTesta) != quint32(DimensioneTesta)
        || Leggi32(testa + PostoSlot) != quint32(Sigillo::DimensioneSlot)
        || Leggi32(testa + PostoCifrario) != CifrarioAesGcm)
        return Stato::TestaDanneggiata;
    // Low byte first: 0x2C, 0x01 gives 44 + 256 = 300, which is over 256 and refused.
    const int lunghezza = testa[PostoLunghezzaRecupero] | (testa[PostoLunghezzaRecupero + 1] << 8);
    if (lunghezza > RecuperoMassimo)
        return Stato::TestaDanneggiata;
    formato = Sigillato(QByteArray(reinterpret_cast<const char *>(testa + PostoId), Sigillo::ByteId),
                        QByteArray(reinterpret_cast<const char *>(testa + PostoRecupero), lunghezza),
                        int(Leggi32(testa + PostoVersione)));
    return Stato::Sigillato;
}

FormatoSchede::Stato FormatoSchede::DellArchivio(int fd, off_t dimensione, const QString &percorso,
                                                 FormatoSchede &formato) {
    const Stato stato = Riconosci(fd, dimensione, formato);
    // Riconosci also says Chiaro when the first bytes cannot be read, so that case becomes damaged
    // here too. An empty file passes, since it has no header yet.
    if (stato == Stato::Chiaro && dimensione > 0 && SegnoCifratura::Atteso(percorso))
        return Stato::TestaDanneggiata;
    return stato;
}

FormatoSchede::Stato FormatoSchede::DelFile(const QString &percorso, FormatoSchede &formato) {
    formato = FormatoSchede();
    // O_NONBLOCK keeps the open from waiting on a pipe with no writer; S_ISREG below then turns
    // away what is not a regular file.
    const IOFile::Descrittore file(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    const bool aperto = file.fd() >= 0 && ::fstat(file.fd(), &st) == 0 && S_ISREG(st.st_mode);
    if (aperto && st.st_size > 0)
        return DellArchivio(file.fd(), st.st_size, percorso, formato);
    // No card yet (no card file, or an empty one): the key file beside it says whether the
    // archive is encrypted, as the first write will make its card file.
    FileChiavi chiavi;
    if ((!aperto || st.st_size == 0) && FileChiavi::Leggi(FileChiavi::Percorso(percorso), chiavi) == FileChiavi::Lettura::Letto) {
        for (const FileChiavi::Avvolta &a : chiavi.avvolte)
            if (a.tipo == FileChiavi::Tipo::Recupero)
                formato = Sigillato(chiavi.id, a.byte);
        // A key file without a recovery wrap still means a sealed archive; its header will carry a
        // recovery length of 0.
        if (!formato.sigillato())
            formato = Sigillato(chiavi.id);
        return Stato::Sigillato;
    }
    // Reached when the key file is missing or damaged, or when the card file is not empty but
    // could not be used.
    return SegnoCifratura::Atteso(percorso) ? Stato::TestaDanneggiata : Stato::Chiaro;
}

// Null has two meanings, a plain format or a key not held, so callers ask sigillato() first where
// the difference matters.
std::shared_ptr<const Sigillo::Chiave> FormatoSchede::chiave() const {
    return m_sigillato ? Sigillo::Trova(m_id) : nullptr;
}

QByteArray FormatoSchede::testaNuova(const RiassuntoSchede &riassunto) const {
    // Starting from zeros gives the bytes no field fills a fixed value, which the checksum covers
    // as well.
    QByteArray testa(DimensioneTesta, '\0');
    auto *p = reinterpret_cast<unsigned char *>(testa.data());
    std::memcpy(p, FirmaSchede, sizeof FirmaSchede);
    Metti32(p + PostoVersione, quint32(m_versione));
    Metti32(p + PostoTesta, DimensioneTesta);
    Metti32(p + PostoSlot, Sigillo::DimensioneSlot);
    Metti32(p + PostoCifrario, CifrarioAesGcm);
    std::memcpy(p + PostoId, m_id.constData(), std::size_t(std::min<qsizetype>(m_id.size(), Sigillo::ByteId)));
    // Low byte first, as Riconosci reads it: a full wrap of 256 bytes is stored as 0, 1.
    p[PostoLunghezzaRecupero] = static_cast<unsigned char>(m_recupero.size() & 0xFF);
    p[PostoLunghezzaRecupero + 1] = static_cast<unsigned char>(m_recupero.size() >> 8);
    std::memcpy(p + PostoRecupero, m_recupero.constData(), std::size_t(m_recupero.size()));
    // Format 1 needs only a checksum and can be written without the key. Format 2 needs the key
    // for the summary, and Riconosci checks the checksum at 508 in both.
    if (m_versione >= 2) {
        const auto k = chiave();
        if (!k)
            throw ErroreArchivio("the card file is encrypted and its key is not open", ENOKEY);
        riassunto.scrivi(p, *k);
    } else {
        Metti32(p + PostoSomma, Crc(p, PostoSomma));
    }
    return testa;
}

// A plain format leaves m_chiave and m_cifrario null, and the other methods choose their path by
// that. A sealed one without its key throws, so no object exists that would write plain cards into
// a sealed file.
CodificaSchede::CodificaSchede(const FormatoSchede &formato)
    : m_formato(formato), m_scheda(formato.legame(Sigillo::Ruolo::Scheda)) {
    if (!formato.sigillato())
        return;
    m_chiave = formato.chiave();
    if (!m_chiave)
        throw ErroreArchivio("the card file is encrypted and its key is not open", ENOKEY);
    m_cifrario = std::make_unique<Sigillo::Cifrario>(m_chiave);
}

bool CodificaSchede::leggi(const unsigned char *slot, int numero, TScheda &scheda) {
    return leggi(slot, numero, m_scheda, scheda);
}

// In plain form neither numero nor legame plays a part and the copy cannot fail; sealed, both must
// be those given to scrivi.
bool CodificaSchede::leggi(const unsigned char *slot, int numero, const Sigillo::Legame &legame, TScheda &scheda) {
    if (!m_cifrario) {
        std::memcpy(&scheda, slot, DimensioneScheda);
        return true;
    }
    return m_cifrario->apri(slot, quint32(numero), legame, scheda);
}

void CodificaSchede::scrivi(const TScheda &scheda, int numero, unsigned char *slot) {
    scrivi(scheda, numero, m_scheda, slot);
}

// slot must have room for formato().slot() bytes, which is more when sealed than plain; SlotScheda
// fits both.
void CodificaSchede::scrivi(const TScheda &scheda, int numero, const Sigillo::Legame &legame, unsigned char *slot) {
    if (!m_cifrario)
        std::memcpy(slot, &scheda, DimensioneScheda);
    else
        m_cifrario->sigilla(scheda, quint32(numero), legame, slot);
}

// The two sums differ for the same card, so sums taken under different formats or keys cannot be
// compared.
quint32 CodificaSchede::somma(const TScheda &scheda) const {
    return m_chiave ? Sigillo::Somma(*m_chiave, scheda)
                    : Crc(reinterpret_cast<const unsigned char *>(&scheda), DimensioneScheda);
}

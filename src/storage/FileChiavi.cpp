/*
 * Reads and writes the small file that keeps an archive's wrapped keys, and finds it from the card
 * file's path. scrivi builds the whole content in memory, closes it with a checksum and hands it
 * to FileAtomico; Leggi takes the same layout apart, checking sizes before it uses them. The two
 * must change together, or Leggi answers Danneggiato for what scrivi wrote.
 */
#include "FileChiavi.h"

#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "Sigillo.h"
#include "StoricoFormato.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <cerrno>
#include <sys/stat.h>

namespace {

const QByteArray FirmaChiavi("VARNELIO CHIAVI\x1A", 16);
constexpr quint32 VersioneChiavi = 1;
constexpr int AvvolteMassime = 8, ByteMassimi = 1024;

void accoda32(QByteArray &b, quint32 v) {
    unsigned char p[4];
    Storico::Formato::Metti32(p, v);
    b.append(reinterpret_cast<const char *>(p), 4);
}
quint32 leggiDa32(const QByteArray &b, qsizetype da) {
    return Storico::Formato::Leggi32(reinterpret_cast<const unsigned char *>(b.constData()) + da);
}
quint32 crcDi(const QByteArray &b, qsizetype quanti) {
    return Storico::Formato::Crc(reinterpret_cast<const unsigned char *>(b.constData()), std::size_t(quanti));
}

} // namespace

QString FileChiavi::Percorso(const QString &carte) {
    return QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Chiavi));
}

// lstat does not follow links, so a link to nothing counts as present here, while Leggi, whose
// exists() follows it, answers Mancante.
bool FileChiavi::Presente(const QString &carte) {
    struct stat st {};
    return ::lstat(QFile::encodeName(Percorso(carte)).constData(), &st) == 0;
}

FileChiavi::Lettura FileChiavi::Leggi(const QString &percorso, FileChiavi &chiavi) {
    chiavi = FileChiavi();
    QFile file(percorso);
    if (!file.exists())
        return Lettura::Mancante;
    if (!QFileInfo(percorso).isFile() || !file.open(QIODevice::ReadOnly))
        return Lettura::Danneggiato;
    // The limits admit at most 8 x (5 + 1024) = 8232 bytes of wraps, so a valid file fits in this
    // one read with room to spare.
    const QByteArray b = file.read(64 * 1024);
    // Signature, version, id, count; and the checksum at the end.
    const qsizetype fisso = FirmaChiavi.size() + 4 + Sigillo::ByteId + 4;
    // The size test must come first: leggiDa32 checks no bounds, and the last four bytes are read
    // as the checksum.
    if (b.size() < fisso + 4 || !b.startsWith(FirmaChiavi) || leggiDa32(b, FirmaChiavi.size()) != VersioneChiavi
        || leggiDa32(b, b.size() - 4) != crcDi(b, b.size() - 4))
        return Lettura::Danneggiato;
    FileChiavi letto;
    letto.id = b.mid(FirmaChiavi.size() + 4, Sigillo::ByteId);
    const quint32 quante = leggiDa32(b, fisso - 4);
    if (quante > AvvolteMassime)
        return Lettura::Danneggiato;
    qsizetype da = fisso;
    for (quint32 k = 0; k < quante; ++k) {
        if (b.size() - 4 - da < 5)
            return Lettura::Danneggiato;
        Avvolta a;
        a.tipo = Tipo(quint8(b[da]));
        const quint32 lunghezza = leggiDa32(b, da + 1);
        // The length is held to 1024 before it is cast and compared with the bytes left ahead of
        // the checksum.
        if ((a.tipo != Tipo::Password && a.tipo != Tipo::Recupero) || lunghezza > ByteMassimi
            || b.size() - 4 - da - 5 < qsizetype(lunghezza))
            return Lettura::Danneggiato;
        a.byte = b.mid(da + 5, qsizetype(lunghezza));
        letto.avvolte.push_back(a);
        da += 5 + qsizetype(lunghezza);
    }
    // The wraps must end exactly where the checksum begins; bytes left over mean damage.
    if (da != b.size() - 4)
        return Lettura::Danneggiato;
    // Handed over only now, so after any other answer the caller holds an empty FileChiavi.
    chiavi = letto;
    return Lettura::Letto;
}

bool FileChiavi::scrivi(const QString &percorso) const {
    if (id.size() != Sigillo::ByteId || avvolte.size() > std::size_t(AvvolteMassime)) {
        errno = EINVAL;
        return false;
    }
    QByteArray b = FirmaChiavi;
    accoda32(b, VersioneChiavi);
    b += id;
    accoda32(b, quint32(avvolte.size()));
    for (const Avvolta &a : avvolte) {
        b += char(a.tipo);
        accoda32(b, quint32(a.byte.size()));
        b += a.byte;
    }
    // The checksum is computed before accoda32 appends it, so it does not cover itself.
    accoda32(b, crcDi(b, b.size()));
    FileAtomico file(percorso);
    if (!file.apri() || !file.scrivi(b) || !file.conferma()) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}

QByteArray FileChiavi::recupero() const {
    for (const Avvolta &a : avvolte)
        if (a.tipo == Tipo::Recupero)
            return a.byte;
    return {};
}

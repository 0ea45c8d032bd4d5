#include "IdentitaArchivio.h"

#include "BloccoCartella.h"
#include "CartellaProgramma.h"
#include "Profilo.h"

#include <QDir>
#include <QFileInfo>

#include <sys/random.h>

namespace IdentitaArchivio {

namespace {

const QString SezioneCopie = QStringLiteral("Copie di sicurezza");
const QString ChiaveIdentita = QStringLiteral("Identificativo");

QString impostazioni(const QString &cartella) { return QDir(cartella).filePath(QString::fromLatin1(NomiFile::Archivio)); }

} // namespace

QString InTesto(const QByteArray &identita) { return QString::fromLatin1(identita.toHex()); }

QByteArray DaTesto(const QString &testo) {
    const QString t = testo.trimmed();
    if (t.size() != 2 * Byte)
        return {};
    for (QChar c : t)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return {};
    return QByteArray::fromHex(t.toLatin1());
}

QByteArray Leggi(const QString &cartella) {
    FileProfilo profilo(impostazioni(cartella));
    return DaTesto(profilo.leggi(SezioneCopie, ChiaveIdentita));
}

QByteArray Assicura(const QString &cartella) {
    // Read and written under the folder's lock: two copies opening a new archive at once
    // agree on one identity.
    const BloccoCartella blocco(cartella);
    QByteArray identita = Leggi(cartella);
    if (!identita.isEmpty())
        return identita;
    // Only an archive gets one: a folder that holds none (a disk not mounted, a wrong
    // folder on a command line) is left as it is.
    const QDir d(cartella);
    if (!QFileInfo::exists(d.filePath(QString::fromLatin1(NomiFile::Archivio)))
        && !QFileInfo::exists(d.filePath(QString::fromLatin1(NomiFile::Database))))
        return {};
    identita.resize(Byte);
    if (::getrandom(identita.data(), std::size_t(Byte), 0) != Byte)
        return {};
    try {
        FileProfilo(impostazioni(cartella)).scrivi(SezioneCopie, ChiaveIdentita, InTesto(identita));
    } catch (const ErroreProfilo &) {
        return {};
    }
    return identita;
}

} // namespace IdentitaArchivio

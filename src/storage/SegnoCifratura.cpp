#include "SegnoCifratura.h"

#include "CartellaProgramma.h"
#include "FileChiavi.h"
#include "Profilo.h"

#include <QDir>
#include <QFileInfo>

namespace SegnoCifratura {

namespace {

const QString Sezione = QStringLiteral("Protezione");
const QString Chiave = QStringLiteral("Cifrato");

bool dellArchivio(const QString &carte) { return QFileInfo(carte).fileName() == QLatin1String(NomiFile::Database); }

} // namespace

QByteArray Letto(const QString &carte) {
    if (!dellArchivio(carte))
        return {};
    const QString impostazioni = QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Archivio));
    return QByteArray::fromHex(FileProfilo(impostazioni).leggi(Sezione, Chiave).toLatin1());
}

bool Atteso(const QString &carte) { return FileChiavi::Presente(carte) || !Letto(carte).isEmpty(); }

void Scrivi(const QString &impostazioni, const QByteArray &id) {
    if (id.isEmpty())
        FileProfilo(impostazioni).togli(Sezione, Chiave);
    else
        FileProfilo(impostazioni).scrivi(Sezione, Chiave, QString::fromLatin1(id.toHex().toUpper()));
}

} // namespace SegnoCifratura

#include "SegnoCifratura.h"

#include "CartellaProgramma.h"
#include "FileChiavi.h"
#include "IOFile.h"
#include "Profilo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <mutex>
#include <sys/stat.h>

namespace SegnoCifratura {

namespace {

const QString Sezione = QStringLiteral("Protezione");
const QString Chiave = QStringLiteral("Cifrato");

bool dellArchivio(const QString &carte) { return QFileInfo(carte).fileName() == QLatin1String(NomiFile::Database); }

// The settings as last read, by the file's identity: every opening of a plain archive's
// card file asks, and the file is replaced whole whenever it changes (a new inode).
struct Letta {
    QString percorso;
    struct stat st {};
    QByteArray id;
};

} // namespace

QByteArray Letto(const QString &carte) {
    if (!dellArchivio(carte))
        return {};
    const QString impostazioni = QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Archivio));
    static std::mutex guardia;
    static Letta letta;
    struct stat st {};
    const bool esiste = ::stat(QFile::encodeName(impostazioni).constData(), &st) == 0;
    std::lock_guard<std::mutex> g(guardia);
    if (esiste && letta.percorso == impostazioni && IOFile::StessoStato(letta.st, st))
        return letta.id;
    const QByteArray id = QByteArray::fromHex(FileProfilo(impostazioni).leggi(Sezione, Chiave).toLatin1());
    letta = esiste ? Letta{impostazioni, st, id} : Letta{};
    return id;
}

bool Atteso(const QString &carte) { return FileChiavi::Presente(carte) || !Letto(carte).isEmpty(); }

void Scrivi(const QString &impostazioni, const QByteArray &id) {
    if (id.isEmpty())
        FileProfilo(impostazioni).togli(Sezione, Chiave);
    else
        FileProfilo(impostazioni).scrivi(Sezione, Chiave, QString::fromLatin1(id.toHex().toUpper()));
}

} // namespace SegnoCifratura

// An encrypted archive's key file, whatever its bytes: read, refused at most, never a
// crash nor a hang.
#include "FileChiavi.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Chiavi.pro"));
    QFile f(percorso);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    f.write(reinterpret_cast<const char *>(dati), qint64(quanti));
    f.close();
    FileChiavi chiavi;
    (void)FileChiavi::Leggi(percorso, chiavi);
    (void)chiavi.recupero();
    return 0;
}

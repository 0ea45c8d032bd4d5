// A password store of any content: the check answers, never crashes, never hangs.
#include "ArchivioPassword.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("unins000.dll"));
    {
        QFile file(percorso);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write("[Accesso]\r\nValore=");
        file.write(reinterpret_cast<const char *>(dati), qint64(quanti));
    }
    ArchivioPassword(percorso).verifica(QStringLiteral("VARNELIO"));
    return 0;
}

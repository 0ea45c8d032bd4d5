// A password store of any content: the check answers, never crashes, never hangs.
#include "ArchivioPassword.h"
#include "FileDiProva.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("unins000.dll"));
    if (!ScriviFile(percorso, QByteArray("[Accesso]\r\nValore=") + ComeByte(dati, quanti)))
        return 0;
    ArchivioPassword(percorso).verifica(QStringLiteral("VARNELIO"));
    return 0;
}

// An encrypted archive's key file, whatever its bytes: read, refused at most, never a
// crash nor a hang.
#include "FileChiavi.h"
#include "FileDiProva.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Chiavi.pro"));
    if (!ScriviFile(percorso, ComeByte(dati, quanti)))
        return 0;
    FileChiavi chiavi;
    (void)FileChiavi::Leggi(percorso, chiavi);
    (void)chiavi.recupero();
    return 0;
}

// A file chosen for an import, whatever its bytes (a CSV, a web page's table, an .xlsx, an
// .ods or a flat .fods): told apart, read row by row and previewed; refused at most,
// never a crash nor a hang.
#include "FileDiProva.h"
#include "FileImportato.h"
#include "Importazione.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("elenco"));
    if (!ScriviFile(percorso, ComeByte(dati, quanti)))
        return 0;
    const FileImportato::Rilevato rilevato = FileImportato::Rileva(percorso);
    for (int foglio = 0; foglio < std::max<int>(1, int(rilevato.fogli.size())) && foglio < 3; ++foglio) {
        FileImportato::Formato formato = rilevato.formato;
        formato.foglio = foglio;
        FileImportato::Lettore lettore(percorso, formato);
        QStringList valori;
        for (int riga = 0; riga < 5000 && lettore.prossima(valori); ++riga) {
        }
        (void)Importazione::LeggiAnteprima(percorso, formato, 20);
    }
    return 0;
}

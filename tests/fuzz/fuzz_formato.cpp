// A workbook's number format of any bytes, applied to numbers of every kind: it never
// fails but for a date out of the calendar, and its text stays short.
#include "FormatoNumero.h"

#include <cmath>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    double scelto = 0;
    if (quanti >= sizeof scelto)
        std::memcpy(&scelto, dati, sizeof scelto);
    const QByteArray codice(reinterpret_cast<const char *>(dati), qsizetype(quanti));
    const FileImportato::FormatoNumero formato(codice);
    for (const double v : {scelto, 0.0, -0.0, -1.5, 45356.4375, -18260.0, 1e300, 1e-300, 5e-324, 123456789.125})
        for (const auto epoca : {FileImportato::Epoca::Excel1900, FileImportato::Epoca::Excel1904,
                                 FileImportato::Epoca::Continua}) {
            QByteArray testo;
            if (formato.mostra(v, epoca, testo) && testo.size() > 64 * (codice.size() + 16) + 400)
                __builtin_trap();
            if (!formato.mostra(v, epoca, testo) && !formato.data() && std::isfinite(v))
                __builtin_trap();
        }
    return 0;
}

// A profile file of any bytes: reads never fail and a written value reads back trimmed.
#include "FileDiProva.h"
#include "Profilo.h"
#include "Testo.h"
#include "Windows1252.h"

#include <QTemporaryDir>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Archivio.ini"));
    if (!ScriviFile(percorso, ComeByte(dati, quanti)))
        return 0;
    FileProfilo profilo(percorso);
    for (const char *chiave : {"Nome Archivio", "Sottotitolo Archivio", "Campo 01"})
        if (profilo.leggi(QStringLiteral("Database"), QString::fromLatin1(chiave)).size()
            > FileProfilo::LunghezzaMassimaLettura)
            __builtin_trap();
    // A value made from the input itself, line breaks and quotes included.
    const QString valore =
        QString::fromLatin1(reinterpret_cast<const char *>(dati), int(std::min<std::size_t>(quanti, 40)));
    try {
        profilo.scrivi(QStringLiteral("Nome campi"), QStringLiteral("Campo 07"), valore);
    } catch (const ErroreProfilo &) {
        return 0;
    }
    const QString letto = FileProfilo(percorso).leggi(QStringLiteral("nome CAMPI"), QStringLiteral("campo 07"));
    QString atteso = Testo::Rifila(QString(valore).replace(u'\r', u' ').replace(u'\n', u' '));
    if (atteso.size() >= 2 && (atteso.front() == u'"' || atteso.front() == u'\'') && atteso.back() == atteso.front())
        atteso = atteso.mid(1, atteso.size() - 2);
    // The file keeps its encoding: Windows-1252 may have turned a character into "?".
    if (letto != atteso && letto != Windows1252::decodifica(Windows1252::codifica(atteso)))
        __builtin_trap();
    return 0;
}

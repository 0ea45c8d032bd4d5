// CSV as spreadsheet programs of the Italian locale open it directly: UTF-8 with its
// byte-order mark, lines ended by CRLF, a value quoted when it holds the separator, a
// quote or a line break, and guarded against being run as a formula.
#include "AltriFormati.h"

#include "FileAtomico.h"
#include "ProtezioneCsv.h"
#include "TabellaSchede.h"

namespace AltriFormati {

namespace {

void aggiungi(QByteArray &riga, const QByteArray &valore, char separatore) {
    const QByteArray v = ProtezioneCsv::Proteggi(valore);
    const bool virgolette = v.contains(separatore) || v.contains('"') || v.contains('\n') || v.contains('\r');
    if (!virgolette) {
        riga += v;
        return;
    }
    riga += '"';
    for (char c : v) {
        if (c == '"')
            riga += '"';
        riga += c;
    }
    riga += '"';
}

} // namespace

EsitoEsportazione Interno::ScriviCsv(FileAtomico &file, char separatore, RigheGriglia &righe,
                                     const TabellaSchede &, QString *errore,
                                     const AvanzamentoEsportazione &avanzamento) {
    auto nonScritto = [&] {
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    };
    QByteArray blocco("\xEF\xBB\xBF");
    for (int colonna = 0; colonna < TabellaSchede::Colonne; ++colonna) {
        if (colonna)
            blocco += separatore;
        aggiungi(blocco, TabellaSchede::Intestazione(colonna).toUtf8(), separatore);
    }
    blocco += "\r\n";
    while (righe.prossima()) {
        blocco += QByteArray::number(righe.numero());
        for (int colonna = 1; colonna < TabellaSchede::Colonne; ++colonna) {
            blocco += separatore;
            aggiungi(blocco, righe.valore(colonna), separatore);
        }
        blocco += "\r\n";
        if (blocco.size() >= (1 << 20) || righe.numero() == righe.righe()) {
            if (!file.scrivi(blocco))
                return nonScritto();
            blocco.resize(0);
        }
        if (righe.numero() % 1024 == 0 && avanzamento && !avanzamento(righe.numero()))
            return EsitoEsportazione::Interrotto;
    }
    if (!file.scrivi(blocco))
        return nonScritto();
    return EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

// CSV as spreadsheet programs of the Italian locale open it directly: UTF-8 with its
// byte-order mark, lines ended by CRLF, a value quoted when it holds the separator, a
// quote or a line break, and guarded against being run as a formula.
#include "AltriFormati.h"

#include "BlocchiParalleli.h"
#include "FileAtomico.h"
#include "ProtezioneCsv.h"
#include "TabellaSchede.h"

namespace AltriFormati {

namespace {

void aggiungi(QByteArray &riga, const QByteArray &valore, char separatore) {
    const QByteArray v = ProtezioneCsv::Proteggi(valore);
    bool virgolette = false;
    for (char c : v)
        virgolette = virgolette || c == separatore || c == '"' || c == '\n' || c == '\r';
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

EsitoEsportazione Interno::ScriviCsv(FileAtomico &file, char separatore, const TabellaSchede &tabella,
                                     QString *errore, const AvanzamentoEsportazione &avanzamento) {
    auto nonScritto = [&] {
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    };
    QByteArray testa("\xEF\xBB\xBF");
    for (int colonna = 0; colonna < TabellaSchede::Colonne; ++colonna) {
        if (colonna)
            testa += separatore;
        aggiungi(testa, tabella.titolo(colonna).toUtf8(), separatore);
    }
    if (!file.scrivi(testa + "\r\n"))
        return nonScritto();
    BlocchiParalleli righe(tabella, [&tabella, separatore](QByteArray &blocco, const TScheda &scheda, int riga) {
        QByteArray valore;
        blocco += QByteArray::number(riga + 1);
        for (int colonna = 1; colonna < TabellaSchede::Colonne; ++colonna) {
            blocco += separatore;
            valore.resize(0);
            AggiungiValoreUtf8(valore, scheda, tabella, riga, colonna);
            aggiungi(blocco, valore, separatore);
        }
        blocco += "\r\n";
    });
    BlocchiParalleli::Blocco blocco;
    while (righe.prossimo(blocco)) {
        if (!file.scrivi(blocco.byte))
            return nonScritto();
        if (avanzamento && !avanzamento(blocco.primaRiga + blocco.righe))
            return EsitoEsportazione::Interrotto;
    }
    return righe.fallita() ? EsitoEsportazione::ArchivioIlleggibile : EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

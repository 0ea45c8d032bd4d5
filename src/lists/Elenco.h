#pragma once

#include "Archivio.h"
#include "RigaScheda.h"

#include <QString>

#include <vector>

// A list of cards as the list windows show them: each row with the number of its card
// beside it (not shown), so that a double-click recalls exactly the card clicked.
struct Voce {
    QString riga;
    int numero;
};
using Elenco = std::vector<Voce>;

// Ascending order of the rows, compared by character code after turning a to z into
// A to Z (nothing else is folded); a row that begins a longer one comes first.
bool PrecedeNellElenco(const QString &a, const QString &b);
// Sorts by that order; rows with equal text keep card-file order.
void Ordina(Elenco &elenco);

// Scans the open card file in file order and appends the row of every card for which
// qualifica(card) holds; only those cards are decoded. The parts of the file are read
// side by side, so qualifica must be safe to call from several threads. Throws
// ErroreArchivio on a failure: the rows of the cards before it stay in the list.
template <typename Qualifica> void Scansiona(TArchivio &archivio, Elenco &elenco, Qualifica &&qualifica) {
    std::vector<Elenco> parti(TArchivio::PartiMassime);
    const TArchivio::Parti esito = archivio.ScansioneInParti([&](int parte, const TScheda &scheda, int numero) {
        if (qualifica(scheda))
            parti[std::size_t(parte)].push_back({RigaScheda(scheda), numero});
    });
    const int tenute = esito.fallita < 0 ? esito.quante : esito.fallita + 1;
    for (int p = 0; p < tenute; ++p)
        elenco.insert(elenco.end(), std::make_move_iterator(parti[std::size_t(p)].begin()),
                      std::make_move_iterator(parti[std::size_t(p)].end()));
    if (esito.fallita >= 0)
        throw ErroreArchivio(esito.errore);
}

// A flagged card: its flag, read and trimmed, is exactly "Sì".
bool Segnalata(const TScheda &scheda);

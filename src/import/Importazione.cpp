#include "Importazione.h"

#include "Archivio.h"
#include "FileAtomico.h"

#include <QFileInfo>

namespace Importazione {

namespace {

// Reads the cards of the file in order: each call of ogniScheda gets a row's card (or
// nothing, for an empty row) with the row's number. Progress is told every so many rows.
template <typename OgniRiga>
FileImportato::Problema perRiga(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
                                const Avanzamento &avanzamento, bool &interrotto, OgniRiga ogniRiga) {
    FileImportato::Lettore lettore(file, formato);
    QStringList valori;
    qint64 riga = 0;
    interrotto = false;
    while (lettore.prossima(valori)) {
        ++riga;
        if (riga == 1 && mappatura.intestazioni)
            continue;
        if (!ogniRiga(riga, valori))
            break;
        if (avanzamento && riga % 1024 == 0 && !avanzamento(lettore.letti(), lettore.dimensione())) {
            interrotto = true;
            break;
        }
    }
    return lettore.problema();
}

} // namespace

Esame Esamina(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
              const std::function<void(const Avviso &)> &avviso, const Avanzamento &avanzamento) {
    Esame esame;
    TScheda scheda;
    esame.problema = perRiga(file, formato, mappatura, avanzamento, esame.interrotto,
                             [&](qint64 riga, const QStringList &valori) {
                                 esame.colonne = std::max(esame.colonne, int(valori.size()));
                                 const bool piena = ConvertiRiga(
                                     valori, mappatura, scheda,
                                     [&](int colonna, const QString &valore, const QString &esito) {
                                         ++esame.avvisi;
                                         avviso({riga, colonna, valore, esito});
                                     });
                                 ++(piena ? esame.schede : esame.righeVuote);
                                 return true;
                             });
    return esame;
}

QString Riga(const Avviso &a, const QStringList &intestazioni) {
    const QString nome = intestazioni.value(a.colonna);
    return QStringLiteral("Riga %1, colonna %2%3: «%4». %5")
        .arg(a.riga)
        .arg(a.colonna + 1)
        .arg(nome.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(nome), a.valore, a.esito);
}

bool SalvaElenco(const QString &destinazione, const QString &file, const FileImportato::Formato &formato,
                 const Mappatura &mappatura, const QStringList &intestazioni) {
    FileAtomico elenco(destinazione);
    bool scritto = elenco.apri()
                   && elenco.scrivi(QStringLiteral("Valori del file «%1» che non possono essere memorizzati così "
                                                   "come sono:\n")
                                        .arg(QFileInfo(file).fileName())
                                        .toUtf8());
    const Esame esame = Esamina(file, formato, mappatura, [&](const Avviso &a) {
        scritto = scritto && elenco.scrivi((Riga(a, intestazioni) + u'\n').toUtf8());
    });
    return scritto && esame.problema == FileImportato::Problema::Nessuno && elenco.conferma();
}

Scrittura Scrivi(const QString &archivio, const QString &file, const FileImportato::Formato &formato,
                 const Mappatura &mappatura, const Avanzamento &avanzamento) {
    Scrittura esito;
    try {
        TArchivio::Accodamento accodamento(archivio);
        TScheda scheda;
        bool interrotto = false;
        const FileImportato::Problema problema =
            perRiga(file, formato, mappatura, avanzamento, interrotto, [&](qint64, const QStringList &valori) {
                if (ConvertiRiga(valori, mappatura, scheda, [](int, const QString &, const QString &) {}))
                    accodamento.aggiungi(scheda);
                return true;
            });
        // Leaving without concludi puts the card file back as it was.
        if (interrotto)
            return {EsitoScrittura::Interrotta};
        if (problema != FileImportato::Problema::Nessuno)
            return {EsitoScrittura::FileIlleggibile};
        const auto [primo, ultimo] = accodamento.concludi();
        return {EsitoScrittura::Scritte, primo, ultimo};
    } catch (const ErroreArchivio &e) {
        esito.esito = std::string(e.what()) == TArchivio::Accodamento::Occupato ? EsitoScrittura::Occupato
                                                                                : EsitoScrittura::NonScritte;
    }
    return esito;
}

} // namespace Importazione

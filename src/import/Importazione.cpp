#include "Importazione.h"

#include "Archivio.h"
#include "FileAtomico.h"

#include <QFileInfo>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace Importazione {

namespace {

// A row into a card, as ConvertiRiga does, from the values' bytes: a value that needs no
// rule (text of the card file's code page, on one line, within its field) goes straight
// into its field, the others through the rules.
bool convertiGrezza(const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica,
                    const Mappatura &mappatura, TScheda &scheda, const Segnalazione &segnala) {
    scheda = TScheda{};
    ScriviSegnalato(scheda, false);
    bool qualcosa = false;
    for (int d = 0; d < Destinazioni; ++d) {
        const int c = mappatura.colonna[std::size_t(d)];
        if (c < 0 || c >= riga.valori())
            continue;
        const QByteArray valore = riga.valore(c);
        const auto *b = reinterpret_cast<const unsigned char *>(valore.constData());
        int inizio = 0, fine = int(valore.size());
        while (inizio < fine && b[inizio] <= 32)
            ++inizio;
        while (fine > inizio && b[fine - 1] <= 32)
            --fine;
        if (inizio == fine)
            continue;
        qualcosa = true;
        const Campo campo = CampoDi(d);
        bool semplice = campo != Campo::Data && campo != Campo::Segnalato && fine - inizio <= collocazione(campo).capacita;
        for (int i = inizio; semplice && i < fine; ++i)
            semplice = b[i] >= 32 && (codifica == FileImportato::Codifica::Windows1252 || b[i] < 0x80);
        if (semplice) {
            CampoDaByte(scheda, campo, {valore.constData() + inizio, fine - inizio});
            continue;
        }
        const QString testo = FileImportato::Decodifica(valore, codifica);
        MettiValore(scheda, d, testo, [&](const QString &esito) { segnala(c, testo, esito); });
    }
    return qualcosa;
}

// Reads the cards of the file in order: each call of ogniRiga gets a row with its number.
// Progress is told every so many rows.
template <typename OgniRiga>
FileImportato::Problema perRiga(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
                                const Avanzamento &avanzamento, bool &interrotto, OgniRiga ogniRiga) {
    FileImportato::Lettore lettore(file, formato);
    FileImportato::RigaGrezza valori;
    qint64 riga = 0;
    interrotto = false;
    while (lettore.prossima(valori)) {
        ++riga;
        if (riga == 1 && mappatura.intestazioni)
            continue;
        if (!ogniRiga(riga, valori, lettore.codificaGrezza()))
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
                             [&](qint64 riga, const FileImportato::RigaGrezza &valori,
                                 FileImportato::Codifica codifica) {
                                 esame.colonne = std::max(esame.colonne, valori.valori());
                                 const bool piena = convertiGrezza(
                                     valori, codifica, mappatura, scheda,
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

namespace {

// The cards of the file, made in a thread of their own a block at a time, while the
// caller writes the blocks before.
class SchedeDelFile {
public:
    SchedeDelFile(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura)
        : m_filo([=] { produci(file, formato, mappatura); }) {}
    ~SchedeDelFile() {
        {
            std::lock_guard<std::mutex> blocco(m_mutex);
            m_fermati = true;
        }
        m_cambiato.notify_all();
        m_filo.join();
    }

    // The next block; false at the end (or when the file could not be read: problema).
    bool prossimo(std::vector<TScheda> &blocco) {
        std::unique_lock<std::mutex> attesa(m_mutex);
        m_cambiato.wait(attesa, [&] { return !m_pronti.empty() || m_finito; });
        if (m_pronti.empty())
            return false;
        blocco = std::move(m_pronti.front());
        m_pronti.pop_front();
        m_cambiato.notify_all();
        return true;
    }
    FileImportato::Problema problema() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_problema;
    }
    qint64 letti() const { return m_letti; }
    qint64 dimensione() const { return m_dimensione; }

private:
    void produci(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura) {
        FileImportato::Lettore lettore(file, formato);
        m_dimensione = lettore.dimensione();
        FileImportato::RigaGrezza riga;
        std::vector<TScheda> blocco;
        TScheda scheda;
        auto consegna = [&] {
            std::unique_lock<std::mutex> attesa(m_mutex);
            m_cambiato.wait(attesa, [&] { return m_pronti.size() < 4 || m_fermati; });
            m_pronti.push_back(std::move(blocco));
            blocco.clear();
            m_cambiato.notify_all();
            return !m_fermati;
        };
        for (qint64 n = 0; lettore.prossima(riga);) {
            if (++n == 1 && mappatura.intestazioni)
                continue;
            if (convertiGrezza(riga, lettore.codificaGrezza(), mappatura, scheda,
                               [](int, const QString &, const QString &) {}))
                blocco.push_back(scheda);
            m_letti = lettore.letti();
            if (blocco.size() == 1024 && !consegna())
                return;
        }
        if (!blocco.empty())
            consegna();
        std::lock_guard<std::mutex> fine(m_mutex);
        m_problema = lettore.problema();
        m_finito = true;
        m_cambiato.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::deque<std::vector<TScheda>> m_pronti;
    bool m_finito = false, m_fermati = false;
    FileImportato::Problema m_problema = FileImportato::Problema::Nessuno;
    std::atomic<qint64> m_letti{0}, m_dimensione{0};
    std::thread m_filo; // last: it starts when the rest is ready
};

} // namespace

Scrittura Scrivi(const QString &archivio, const QString &file, const FileImportato::Formato &formato,
                 const Mappatura &mappatura, const Avanzamento &avanzamento) {
    try {
        // Leaving without concludi puts the card file back as it was.
        TArchivio::Accodamento accodamento(archivio);
        SchedeDelFile schede(file, formato, mappatura);
        std::vector<TScheda> blocco;
        while (schede.prossimo(blocco)) {
            for (const TScheda &scheda : blocco)
                accodamento.aggiungi(scheda);
            if (avanzamento && !avanzamento(schede.letti(), schede.dimensione()))
                return {EsitoScrittura::Interrotta};
        }
        if (schede.problema() != FileImportato::Problema::Nessuno)
            return {EsitoScrittura::FileIlleggibile};
        const auto [primo, ultimo] = accodamento.concludi();
        return {EsitoScrittura::Scritte, primo, ultimo};
    } catch (const ErroreArchivio &e) {
        return {std::string(e.what()) == TArchivio::Accodamento::Occupato ? EsitoScrittura::Occupato
                                                                         : EsitoScrittura::NonScritte};
    }
}

} // namespace Importazione

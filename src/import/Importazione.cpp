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

// The file's rows, read and cut into values in a thread of their own, a batch at a time,
// while the caller turns the rows before into cards.
class RigheDelFile {
public:
    RigheDelFile(const QString &file, const FileImportato::Formato &formato)
        : m_filo([this, file, formato] { leggi(file, formato); }) {}
    ~RigheDelFile() {
        {
            std::lock_guard<std::mutex> blocco(m_mutex);
            m_fermati = true;
        }
        m_cambiato.notify_all();
        m_filo.join();
    }

    // The next batch; false at the end (or when the file could not be read: problema).
    // The batch given back is filled again, so that the memory is used over and over.
    bool prossime(std::vector<FileImportato::RigaGrezza> &righe) {
        std::unique_lock<std::mutex> attesa(m_mutex);
        if (!righe.empty())
            m_liberi.push_back(std::move(righe));
        m_cambiato.wait(attesa, [&] { return !m_pronte.empty() || m_finito; });
        if (m_pronte.empty())
            return false;
        righe = std::move(m_pronte.front());
        m_pronte.pop_front();
        m_cambiato.notify_all();
        return true;
    }
    FileImportato::Problema problema() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_problema;
    }
    FileImportato::Codifica codifica() const { return m_codifica; }
    qint64 letti() const { return m_letti; }
    qint64 dimensione() const { return m_dimensione; }

private:
    void leggi(const QString &file, const FileImportato::Formato &formato) {
        FileImportato::Lettore lettore(file, formato);
        m_dimensione = lettore.dimensione();
        m_codifica = lettore.codificaGrezza();
        std::vector<FileImportato::RigaGrezza> righe(1024);
        std::size_t n = 0;
        auto consegna = [&] {
            righe.resize(n);
            std::unique_lock<std::mutex> attesa(m_mutex);
            m_cambiato.wait(attesa, [&] { return m_pronte.size() < 4 || m_fermati; });
            m_pronte.push_back(std::move(righe));
            if (m_liberi.empty()) {
                righe = std::vector<FileImportato::RigaGrezza>();
            } else {
                righe = std::move(m_liberi.back());
                m_liberi.pop_back();
            }
            righe.resize(1024);
            n = 0;
            m_cambiato.notify_all();
            return !m_fermati;
        };
        while (lettore.prossima(righe[n])) {
            m_letti = lettore.letti();
            if (++n == righe.size() && !consegna())
                return;
        }
        if (n > 0)
            consegna();
        std::lock_guard<std::mutex> fine(m_mutex);
        m_problema = lettore.problema();
        m_finito = true;
        m_cambiato.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::deque<std::vector<FileImportato::RigaGrezza>> m_pronte;
    std::vector<std::vector<FileImportato::RigaGrezza>> m_liberi;
    bool m_finito = false, m_fermati = false;
    FileImportato::Problema m_problema = FileImportato::Problema::Nessuno;
    std::atomic<FileImportato::Codifica> m_codifica{FileImportato::Codifica::Windows1252};
    std::atomic<qint64> m_letti{0}, m_dimensione{0};
    std::thread m_filo; // last: it starts when the rest is ready
};

// Every row of the file in order, with its number (the first row is 1), to ogniRiga; the
// header row, when there is one, is passed over. Progress is told once a batch.
template <typename OgniRiga>
FileImportato::Problema perRiga(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
                                const Avanzamento &avanzamento, bool &interrotto, OgniRiga ogniRiga) {
    RigheDelFile righe(file, formato);
    std::vector<FileImportato::RigaGrezza> lotto;
    qint64 numero = 0;
    interrotto = false;
    while (righe.prossime(lotto)) {
        for (const FileImportato::RigaGrezza &riga : lotto)
            if (++numero > 1 || !mappatura.intestazioni)
                ogniRiga(numero, riga, righe.codifica());
        if (avanzamento && !avanzamento(righe.letti(), righe.dimensione())) {
            interrotto = true;
            return FileImportato::Problema::Nessuno;
        }
    }
    return righe.problema();
}

} // namespace

bool ConvertiRiga(const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica, const Mappatura &mappatura,
                  TScheda *scheda, const Segnalazione &segnala) {
    if (scheda)
        *scheda = SchedaVuota();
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
        // Without an early exit, so that the loop runs many bytes at a time.
        const unsigned char alti = codifica == FileImportato::Codifica::Windows1252 ? 0 : 0x80;
        unsigned char fuori = 0;
        for (int i = inizio; i < fine; ++i)
            fuori |= static_cast<unsigned char>((b[i] < 32) | (b[i] & alti));
        if (fuori == 0 && campo != Campo::Data && campo != Campo::Segnalato
            && fine - inizio <= collocazione(campo).capacita) {
            if (scheda)
                CampoDaByte(*scheda, campo, {valore.constData() + inizio, fine - inizio});
            continue;
        }
        const QString testo = FileImportato::Decodifica(valore, codifica);
        TScheda prova;
        MettiValore(scheda ? *scheda : prova, d, testo, [&](const QString &esito) { segnala(c, testo, esito); });
    }
    return qualcosa;
}

Esame Esamina(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
              const std::function<void(const Avviso &)> &avviso, const Avanzamento &avanzamento) {
    Esame esame;
    esame.problema =
        perRiga(file, formato, mappatura, avanzamento, esame.interrotto,
                [&](qint64 riga, const FileImportato::RigaGrezza &valori, FileImportato::Codifica codifica) {
                    esame.colonne = std::max(esame.colonne, valori.valori());
                    const bool piena = ConvertiRiga(valori, codifica, mappatura, nullptr,
                                                    [&](int colonna, const QString &valore, const QString &esito) {
                                                        ++esame.avvisi;
                                                        avviso({riga, colonna, valore, esito});
                                                    });
                    ++(piena ? esame.schede : esame.righeVuote);
                });
    return esame;
}

QString Colonna(int colonna, const QStringList &intestazioni) {
    const QString nome = intestazioni.value(colonna);
    return nome.isEmpty() ? QString::number(colonna + 1) : QStringLiteral("%1 (%2)").arg(colonna + 1).arg(nome);
}

QString Riga(const Avviso &a, const QStringList &intestazioni) {
    return QStringLiteral("Riga %1, colonna %2: «%3». %4")
        .arg(a.riga)
        .arg(Colonna(a.colonna, intestazioni), a.valore, a.esito);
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
    try {
        // Leaving without concludi puts the card file back as it was.
        TArchivio::Accodamento accodamento(archivio);
        TScheda scheda;
        bool interrotto = false;
        const FileImportato::Problema problema = perRiga(
            file, formato, mappatura, avanzamento, interrotto,
            [&](qint64, const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica) {
                if (ConvertiRiga(riga, codifica, mappatura, &scheda, [](int, const QString &, const QString &) {}))
                    accodamento.aggiungi(scheda);
            });
        if (interrotto)
            return {EsitoScrittura::Interrotta};
        if (problema != FileImportato::Problema::Nessuno)
            return {EsitoScrittura::FileIlleggibile};
        const auto [primo, ultimo] = accodamento.concludi();
        return {EsitoScrittura::Scritte, primo, ultimo};
    } catch (const ErroreArchivio &e) {
        return {std::string(e.what()) == TArchivio::Accodamento::Occupato ? EsitoScrittura::Occupato
                                                                          : EsitoScrittura::NonScritte};
    }
}

} // namespace Importazione

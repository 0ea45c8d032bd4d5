#include "Importazione.h"

#include "Archivio.h"
#include "FileAtomico.h"
#include "Testo.h"
#include "Windows1252.h"

#include <QDate>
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
    // Once prossime has said the end: what went wrong, where, and the file as read.
    FileImportato::Problema problema() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_problema;
    }
    qint64 rigaProblema() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_rigaProblema;
    }
    FileImportato::Impronta impronta() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_impronta;
    }
    FileImportato::Codifica codifica() const { return m_codifica; }
    qint64 letti() const { return m_letti; }
    qint64 dimensione() const { return m_dimensione; }

private:
    void leggi(const QString &file, const FileImportato::Formato &formato) {
        FileImportato::Lettore lettore(file, formato);
        m_dimensione = lettore.dimensione();
        m_codifica = lettore.codificaGrezza();
        // A batch is 1,024 rows or a megabyte of values, whichever comes first: rows of long
        // values (each kept up to its bound) never pile up tens of megabytes in flight.
        constexpr qsizetype ByteDelLotto = 1 << 20;
        std::vector<FileImportato::RigaGrezza> righe(1024);
        std::size_t n = 0;
        qsizetype byte = 0;
        auto consegna = [&] {
            righe.resize(n);
            byte = 0;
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
            byte += righe[n].byte.size();
            if ((++n == righe.size() || byte >= ByteDelLotto) && !consegna())
                return;
        }
        if (n > 0)
            consegna();
        std::lock_guard<std::mutex> fine(m_mutex);
        m_problema = lettore.problema();
        m_rigaProblema = lettore.rigaProblema();
        m_impronta = lettore.impronta();
        m_finito = true;
        m_cambiato.notify_all();
    }

    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::deque<std::vector<FileImportato::RigaGrezza>> m_pronte;
    std::vector<std::vector<FileImportato::RigaGrezza>> m_liberi;
    bool m_finito = false, m_fermati = false;
    FileImportato::Problema m_problema = FileImportato::Problema::Nessuno;
    qint64 m_rigaProblema = 0;
    FileImportato::Impronta m_impronta;
    std::atomic<FileImportato::Codifica> m_codifica{FileImportato::Codifica::Windows1252};
    std::atomic<qint64> m_letti{0}, m_dimensione{0};
    std::thread m_filo; // last: it starts when the rest is ready
};

// How a reading of the whole file ended.
struct Lettura {
    FileImportato::Problema problema = FileImportato::Problema::Nessuno;
    qint64 rigaProblema = 0;
    FileImportato::Impronta impronta;
    bool interrotta = false;
};

// Every row of the file in order, with its number (the first row is 1; of delimited text,
// the file's line it begins on), to ogniRiga; the header row, when there is one, is
// passed over. Progress is told once a batch.
template <typename OgniRiga>
Lettura perRiga(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
                const Avanzamento &avanzamento, OgniRiga ogniRiga) {
    RigheDelFile righe(file, formato);
    std::vector<FileImportato::RigaGrezza> lotto;
    qint64 numero = 0;
    while (righe.prossime(lotto)) {
        for (const FileImportato::RigaGrezza &riga : lotto)
            if (++numero > 1 || !mappatura.intestazioni)
                ogniRiga(riga.linea ? riga.linea : numero, riga, righe.codifica());
        if (avanzamento && !avanzamento(righe.letti(), righe.dimensione())) {
            Lettura fermata;
            fermata.interrotta = true;
            return fermata;
        }
    }
    return {righe.problema(), righe.rigaProblema(), righe.impronta(), false};
}

// A date already written as the card keeps it, "dd/mm/yyyy", of a day of the calendar:
// it goes in as it is (the export's own dates, every row of them).
bool DataComeLaScheda(const unsigned char *t, int n) {
    if (n != 10 || t[2] != '/' || t[5] != '/')
        return false;
    int parti[3] = {0, 0, 0};
    for (int i = 0, p = 0; i < 10; ++i) {
        if (i == 2 || i == 5) {
            ++p;
            continue;
        }
        if (t[i] < '0' || t[i] > '9')
            return false;
        parti[p] = parti[p] * 10 + (t[i] - '0');
    }
    return QDate::isValid(parti[2], parti[1], parti[0]);
}

} // namespace

QString Estratto(const QString &valore, bool *intero) {
    constexpr qsizetype Massimo = 60;
    QString estratto;
    qsizetype i = 0;
    for (; i < valore.size() && estratto.size() < Massimo; ++i) {
        const char16_t c = valore[i].unicode();
        if (c == u'\r' || c == u'\n') {
            estratto += u'\u21B5'; // ↵, one for CRLF
            if (c == u'\r' && i + 1 < valore.size() && valore[i + 1] == u'\n')
                ++i;
        } else if (c < 0x20 && c != u'\t') {
            estratto += QChar(char16_t(0x2400 + c)); // the control character's picture
        } else {
            estratto += valore[i];
        }
    }
    if (intero)
        *intero = i == valore.size();
    return estratto;
}

bool ConvertiRiga(const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica, const Mappatura &mappatura,
                  TScheda *scheda, const Segnalazione &segnala, Mancanti *mancanti) {
    if (scheda)
        *scheda = SchedaVuota();
    bool qualcosa = false, codice = false, data = false;
    for (int d = 0; d < Destinazioni; ++d) {
        const int c = mappatura.colonna[std::size_t(d)];
        if (c < 0 || c >= riga.valori())
            continue;
        if (riga.formulaSenzaValore(c)) {
            segnala(c, QString(), 0, QStringLiteral("La formula non ha un valore salvato: il campo resterà vuoto."));
            continue;
        }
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
        unsigned char controllo = 0, alti = 0;
        for (int i = inizio; i < fine; ++i) {
            controllo |= static_cast<unsigned char>((b[i] < 32) | (b[i] == 127));
            alti |= b[i];
        }
        const bool utf8 = codifica != FileImportato::Codifica::Windows1252 && (alti & 0x80);
        const bool diTesto = campo != Campo::Data && campo != Campo::Segnalato;
        const int capacita = collocazione(campo).capacita;
        // The usual values go in as they are: bytes the card can keep as they stand, a date
        // already written as the card keeps it, UTF-8 of characters the card's code page holds.
        char convertiti[256]; // a field keeps its length in one byte
        int quanti = 0;
        const bool comeStanno = !controllo && !utf8
                                && (campo == Campo::Data ? DataComeLaScheda(b + inizio, fine - inizio)
                                                         : diTesto && fine - inizio <= capacita);
        const bool convertibili =
            !controllo && utf8 && diTesto
            && Windows1252::DaUtf8(valore.constData() + inizio, fine - inizio, convertiti, capacita, quanti);
        if (comeStanno || convertibili) {
            if (scheda)
                CampoDaByte(*scheda, campo,
                            comeStanno ? ByteCampo{valore.constData() + inizio, fine - inizio}
                                       : ByteCampo{convertiti, quanti});
            codice = codice || campo == Campo::Codice;
            data = data || campo == Campo::Data;
            continue;
        }
        const QString testo = FileImportato::Decodifica(valore, codifica);
        const qint64 tagliato = riga.tagliato(c);
        TScheda prova{};
        TScheda &dove = scheda ? *scheda : prova;
        MettiValore(dove, d, testo, [&](const QString &esito) {
            segnala(c, testo, tagliato >= 0 ? tagliato : testo.size(), esito);
        });
        if (campo == Campo::Codice || campo == Campo::Data)
            (campo == Campo::Codice ? codice : data) = ByteDiCampo(dove, campo).lunghezza > 0;
    }
    // A row of the program's own export that holds only its number is an empty card.
    if (!qualcosa && mappatura.colonnaNumero >= 0 && mappatura.colonnaNumero < riga.valori())
        qualcosa = !riga.valore(mappatura.colonnaNumero).trimmed().isEmpty();
    if (mancanti)
        *mancanti = {!codice, !data};
    if (scheda && qualcosa) {
        if (!codice && !mappatura.codiceMancante.isEmpty())
            CampoDaTesto(*scheda, Campo::Codice, mappatura.codiceMancante);
        if (!data && !mappatura.dataMancante.isEmpty())
            CampoDaTesto(*scheda, Campo::Data, mappatura.dataMancante);
    }
    return qualcosa;
}

Esame Esamina(const QString &file, const FileImportato::Formato &formato, const Mappatura &mappatura,
              const std::function<void(const Avviso &)> &avviso, const Avanzamento &avanzamento) {
    Esame esame;
    const Lettura letta = perRiga(
        file, formato, mappatura, avanzamento,
        [&](qint64 riga, const FileImportato::RigaGrezza &valori, FileImportato::Codifica codifica) {
            esame.colonne = std::max(esame.colonne, valori.valori());
            esame.colonneInTutto = std::max(esame.colonneInTutto, valori.colonne());
            Mancanti mancanti;
            const bool piena = ConvertiRiga(
                valori, codifica, mappatura, nullptr,
                [&](int colonna, const QString &valore, qint64 lunghezza, const QString &esito) {
                    ++esame.avvisi;
                    bool intero = false;
                    const QString estratto = Estratto(valore, &intero);
                    avviso({riga, colonna, estratto, intero && lunghezza == valore.size() ? -1 : lunghezza, esito});
                },
                &mancanti);
            ++(piena ? esame.schede : esame.righeVuote);
            if (piena) {
                esame.senzaCodice += mancanti.codice;
                esame.senzaData += mancanti.data;
            }
        });
    esame.problema = letta.problema;
    esame.rigaProblema = letta.rigaProblema;
    esame.interrotto = letta.interrotta;
    esame.impronta = letta.impronta;
    return esame;
}

Anteprima LeggiAnteprima(const QString &file, const FileImportato::Formato &formato, int righe,
                         const std::atomic<bool> *fermato) {
    // What a preview shows of a value (and a column's name): up to a thousand characters,
    // fewer in a very wide row, so that a hundred rows of a thousand columns stay small.
    constexpr int CaratteriPerRiga = 64 << 10;
    Anteprima a;
    FileImportato::Lettore lettore(file, formato);
    lettore.fermaCon(fermato);
    FileImportato::RigaGrezza riga;
    while (int(a.righe.size()) < righe && lettore.prossima(riga)) {
        a.colonne = std::max(a.colonne, riga.valori());
        a.colonneInTutto = std::max(a.colonneInTutto, riga.colonne());
        QStringList valori;
        valori.reserve(riga.valori());
        const int mostrati = std::clamp(CaratteriPerRiga / std::max(1, riga.valori()), 64, 1000);
        for (int i = 0; i < riga.valori(); ++i) {
            // Only the bytes of the characters shown are decoded (at most 4 a character).
            QString v = FileImportato::Decodifica(riga.valore(i).left(4 * mostrati), lettore.codificaGrezza());
            if (v.size() > mostrati)
                v = v.left(mostrati); // a string of its own size, not the longer one's
            a.valori = a.valori || !Testo::Rifila(QStringView(v)).isEmpty();
            valori.append(std::move(v));
        }
        a.righe.push_back(std::move(valori));
    }
    a.tutto = !lettore.prossima(riga) && !(fermato && *fermato);
    a.problema = lettore.problema();
    a.rigaProblema = lettore.rigaProblema();
    return a;
}

QString Colonna(int colonna, const QStringList &intestazioni) {
    const QString nome = intestazioni.value(colonna);
    return nome.isEmpty() ? QString::number(colonna + 1) : QStringLiteral("%1 (%2)").arg(colonna + 1).arg(nome);
}

QString Riga(const Avviso &a, const QStringList &intestazioni) {
    // A long value is named by its start and its length.
    const QString valore = a.lunghezza >= 0 ? QStringLiteral("«%1…» (%2 caratteri)").arg(a.valore).arg(a.lunghezza)
                                            : QStringLiteral("«%1»").arg(a.valore);
    return QStringLiteral("Riga %1, colonna %2: %3. %4")
        .arg(a.riga)
        .arg(Colonna(a.colonna, intestazioni), valore, a.esito);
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
                 const Mappatura &mappatura, const FileImportato::Impronta &verificato,
                 const Avanzamento &avanzamento) {
    // Changed in size or time since the check: refused before anything is written.
    {
        FileImportato::FileLetto ora;
        if (ora.apri(file) != FileImportato::Problema::Nessuno)
            return {EsitoScrittura::FileIlleggibile};
        const FileImportato::Impronta i = ora.impronta();
        if (i.dimensione != verificato.dimensione || i.modifica != verificato.modifica)
            return {EsitoScrittura::FileCambiato};
    }
    try {
        // Leaving without concludi puts the card file back as it was.
        TArchivio::Accodamento accodamento(archivio);
        TScheda scheda;
        const Lettura letta = perRiga(
            file, formato, mappatura, avanzamento,
            [&](qint64, const FileImportato::RigaGrezza &riga, FileImportato::Codifica codifica) {
                if (ConvertiRiga(riga, codifica, mappatura, &scheda,
                                 [](int, const QString &, qint64, const QString &) {}))
                    accodamento.aggiungi(scheda);
            });
        if (letta.interrotta)
            return {EsitoScrittura::Interrotta};
        if (letta.problema != FileImportato::Problema::Nessuno)
            return {EsitoScrittura::FileIlleggibile};
        // Every byte read must be the one the check read, or nothing is kept.
        if (letta.impronta != verificato)
            return {EsitoScrittura::FileCambiato};
        const auto [primo, ultimo] = accodamento.concludi();
        return {EsitoScrittura::Scritte, primo, ultimo};
    } catch (const ErroreArchivio &e) {
        return {std::string(e.what()) == TArchivio::Accodamento::Occupato ? EsitoScrittura::Occupato
                                                                          : EsitoScrittura::NonScritte};
    }
}

} // namespace Importazione

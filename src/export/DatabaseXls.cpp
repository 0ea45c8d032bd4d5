#include "DatabaseXls.h"

#include "FileAtomico.h"
#include "TabellaSchede.h"
#include "Testo.h"
#include "Windows1252.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

namespace {

const char *const PezziDellaTesta[] = {
    "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" xmlns:x=\"urn:schemas-microsoft-com:office:excel\" "
    "xmlns=\"http://www.w3.org/TR/REC-html40\">",
    "<head>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">",
    "<!--[if gte mso 9]><xml>",
    "<x:ExcelWorkbook>",
    "<x:ExcelWorksheets>",
    "<x:ExcelWorksheet>",
    "<x:Name>Riepilogo Schede Database</x:Name>",
    "<x:WorksheetOptions>",
    "<x:Selected/>",
    "<x:Panes>",
    "<x:Pane>",
    "<x:Number>1</x:Number>",
    "<x:ActiveRow>3</x:ActiveRow>",
    "</x:Pane>",
    "</x:Panes>",
    "<x:ProtectContents>False</x:ProtectContents>",
    "<x:ProtectObjects>False</x:ProtectObjects>",
    "<x:ProtectScenarios>False</x:ProtectScenarios>",
    "</x:WorksheetOptions>",
    "</x:ExcelWorksheet>",
    "</x:ExcelWorksheets>",
    "</x:ExcelWorkbook>",
    "</xml><![endif]-->",
    "</head>",
    "<body>",
    "<table x:str>",
    "<tr>",
};

// sdnum: LibreOffice ignores the table's x:str and would read "007" as 7 and "=1+1"
// as a formula; the other spreadsheet program honours x:str.
const QByteArray InizioCella("<td style=\"text-align: left;\" sdnum=\"1040;0;@\">");
const QByteArray FineCella("</td>");

// The bytes with "&", "<" and ">" as entities, written at p (at most five bytes for each);
// runs without them are copied whole.
char *sfuggi(char *p, const char *dati, int n) {
    int inizio = 0;
    for (int i = 0; i < n; ++i) {
        const char c = dati[i];
        if (c != '&' && c != '<' && c != '>')
            continue;
        std::memcpy(p, dati + inizio, std::size_t(i - inizio));
        p += i - inizio;
        const char *entita = c == '&' ? "&amp;" : c == '<' ? "&lt;" : "&gt;";
        const std::size_t lunghezza = std::strlen(entita);
        std::memcpy(p, entita, lunghezza);
        p += lunghezza;
        inizio = i + 1;
    }
    std::memcpy(p, dati + inizio, std::size_t(n - inizio));
    return p + n - inizio;
}

char *copia(char *p, const QByteArray &testo) {
    std::memcpy(p, testo.constData(), std::size_t(testo.size()));
    return p + testo.size();
}

// A cell of the card file's bytes, written at p.
char *cella(char *p, const char *dati, int n) { return copia(sfuggi(copia(p, InizioCella), dati, n), FineCella); }

// The most a row can take unedited: every field full, every byte an entity.
const qsizetype MassimoPerRiga = 4 + 24 * (InizioCella.size() + 5 * 250 + FineCella.size()) + 5;
constexpr int RighePerBlocco = 1024;

// A card's row at the end of the block.
void riga(QByteArray &blocco, const TScheda &scheda, const TabellaSchede &tabella, int numeroRiga) {
    const qsizetype base = blocco.size();
    blocco.resize(base + MassimoPerRiga);
    char *p = blocco.data() + base;
    p = copia(p, QByteArrayLiteral("<tr>"));
    for (int colonna = 1; colonna <= 24; ++colonna) {
        if (const QString *modificata = tabella.modifica(numeroRiga, colonna)) {
            const QByteArray scritta = DatabaseXls::Cella(*modificata); // a typed text may be longer than a field
            const qsizetype fatto = p - blocco.data();
            blocco.resize(blocco.size() + scritta.size());
            p = copia(blocco.data() + fatto, scritta);
            continue;
        }
        const ByteCampo b = ByteDiCampo(scheda, TabellaSchede::CampoDi(colonna));
        p = cella(p, b.dati, b.lunghezza);
    }
    p = copia(p, QByteArrayLiteral("</tr>"));
    blocco.resize(p - blocco.data());
}

// Reads the grid's cards and makes their rows, block by block, in threads of their own
// (one block each in turn, as many threads as cores), while the caller writes the blocks
// before: the export then costs little more than writing the file.
class Righe {
public:
    explicit Righe(const TabellaSchede &tabella)
        : m_tabella(tabella), m_blocchi((tabella.rowCount() + RighePerBlocco - 1) / RighePerBlocco) {
        const int fili = std::clamp(int(std::thread::hardware_concurrency()), 1, 4);
        for (int f = 0; f < fili; ++f)
            m_fili.emplace_back([this, f, fili] { produci(f, fili); });
    }
    ~Righe() {
        {
            std::lock_guard<std::mutex> blocco(m_mutex);
            m_fermati = true;
        }
        m_cambiato.notify_all();
        for (std::thread &t : m_fili)
            t.join();
    }

    // The next block, in order; false at the end or on a failure (fallita tells). The
    // block given back is filled again, so that the memory is used over and over.
    bool prossimo(QByteArray &blocco) {
        std::unique_lock<std::mutex> attesa(m_mutex);
        if (!blocco.isNull()) {
            blocco.resize(0);
            m_liberi.push_back(std::move(blocco));
        }
        m_cambiato.wait(attesa, [&] { return m_pronti.count(m_prossimo) || m_fallita || m_prossimo == m_blocchi; });
        if (m_fallita || m_prossimo == m_blocchi)
            return false;
        blocco = std::move(m_pronti[m_prossimo]);
        m_pronti.erase(m_prossimo++);
        m_cambiato.notify_all();
        return true;
    }
    bool fallita() {
        std::lock_guard<std::mutex> blocco(m_mutex);
        return m_fallita;
    }

private:
    void produci(int primo, int passo) {
        try {
            TArchivio archivio(m_tabella.percorso());
            archivio.Apri();
            const int righe = m_tabella.rowCount();
            if (archivio.NumeroSchede() < righe)
                throw ErroreArchivio("the card file has fewer cards than the grid");
            for (int b = primo; b < m_blocchi; b += passo) {
                QByteArray blocco;
                {
                    // No more than a few blocks ahead of the writing.
                    std::unique_lock<std::mutex> attesa(m_mutex);
                    m_cambiato.wait(attesa, [&] { return b - m_prossimo < 8 || m_fermati; });
                    if (m_fermati)
                        return;
                    if (!m_liberi.empty()) {
                        blocco = std::move(m_liberi.front());
                        m_liberi.pop_front();
                    }
                }
                blocco.reserve(RighePerBlocco * 2048);
                const int fine = std::min(righe, (b + 1) * RighePerBlocco);
                riga(blocco, archivio.LeggiScheda(b * RighePerBlocco + 1), m_tabella, b * RighePerBlocco);
                for (int r = b * RighePerBlocco + 1; r < fine; ++r) {
                    int numero = 0;
                    riga(blocco, archivio.LeggiSuccessiva(numero), m_tabella, r);
                }
                std::lock_guard<std::mutex> fatto(m_mutex);
                m_pronti[b] = std::move(blocco);
                m_cambiato.notify_all();
            }
            archivio.Chiudi();
        } catch (const std::exception &) {
            std::lock_guard<std::mutex> fatto(m_mutex);
            m_fallita = true;
            m_cambiato.notify_all();
        }
    }

    const TabellaSchede &m_tabella;
    const int m_blocchi;
    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    std::map<int, QByteArray> m_pronti;
    std::deque<QByteArray> m_liberi;
    int m_prossimo = 0;
    bool m_fermati = false, m_fallita = false;
    std::vector<std::thread> m_fili; // last: they start when the rest is ready
};

} // namespace

namespace DatabaseXls {

QByteArray Testa() {
    QByteArray testa;
    for (const char *pezzo : PezziDellaTesta)
        testa += pezzo;
    // The header row: 24 cells with their widths ("Segnalato" 150 here, 120 in the grid).
    for (int colonna = 1; colonna <= 24; ++colonna) {
        const int larghezza = colonna == 24 ? 150 : TabellaSchede::Larghezza(colonna);
        testa += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(larghezza) + '>'
                 + TabellaSchede::Intestazione(colonna).toLatin1() + "</td>";
    }
    testa += "</tr>";
    return testa;
}

QByteArray CellaDaByte(const QByteArray &byte) {
    QByteArray risultato(InizioCella.size() + 5 * byte.size() + FineCella.size(), Qt::Uninitialized);
    risultato.resize(cella(risultato.data(), byte.constData(), int(byte.size())) - risultato.data());
    return risultato;
}

QByteArray Cella(const QString &testo) {
    QByteArray cella = InizioCella;
    const QString valore = Windows1252::composto(Testo::Rifila(testo));
    const QList<uint> caratteri = valore.toUcs4();
    for (uint c : caratteri) {
        const int b = Windows1252::byteDi(c);
        if (b >= 0) {
            char byte = char(b), sfuggito[5];
            cella.append(sfuggito, sfuggi(sfuggito, &byte, 1) - sfuggito);
        } else
            cella += "&#" + QByteArray::number(c) + ';';
    }
    cella += FineCella;
    return cella;
}

QByteArray Coda() { return QByteArrayLiteral("</table></body></html>"); }

Esito Scrivi(const QString &percorso, const TabellaSchede &tabella, QString *errore,
             const std::function<bool(int)> &avanzamento) {
    FileAtomico file(percorso);
    auto nonScritto = [&] {
        if (errore)
            *errore = file.errore();
        return Esito::NonScritto;
    };
    if (!file.apri() || !file.scrivi(Testa()))
        return nonScritto();
    Righe righe(tabella);
    QByteArray blocco;
    for (int scritte = 0; righe.prossimo(blocco);) {
        if (!file.scrivi(blocco))
            return nonScritto();
        scritte = std::min(scritte + RighePerBlocco, tabella.rowCount());
        if (avanzamento && !avanzamento(scritte))
            return Esito::Interrotto; // the old file stays
    }
    if (righe.fallita())
        return Esito::ArchivioIlleggibile;
    if (!file.scrivi(Coda()) || !file.conferma())
        return nonScritto();
    return Esito::Scritto;
}

} // namespace DatabaseXls

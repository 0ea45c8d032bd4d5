/*
 * Streams the export grid into a single HTML table that spreadsheet programs open. Scrivi sends
 * Testa(), then the blocks of rows that BlocchiParalleli composes through riga, then Coda(), and
 * confirms the file last. Within a row, an edited cell goes through Cella() as Unicode text, while
 * an unedited one goes through cella() as the card's own bytes; both escape through sfuggi. The
 * helpers taking a char pointer write at it and return the position just past their output, so the
 * caller must have made the room beforehand.
 */
#include "DatabaseXls.h"

#include "BlocchiParalleli.h"
#include "FileAtomico.h"
#include "SegnoCifratura.h"
#include "TabellaSchede.h"
#include "Testo.h"
#include "Windows1252.h"

#include <algorithm>
#include <cstring>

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
    // inizio marks the start of the run not yet copied. With "a<b", meeting "<" copies "a", writes
    // "&lt;" and moves inizio to 2; the copy after the loop then adds "b", for six bytes in all.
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

// A card's row at the end of the block.
void riga(QByteArray &blocco, const TScheda &scheda, const TabellaSchede &tabella, int numeroRiga) {
    // The block grows by the worst case once per row, so the unedited cells need no size check of
    // their own; the last line cuts it back to what was used.
    const qsizetype base = blocco.size();
    blocco.resize(base + MassimoPerRiga);
    char *p = blocco.data() + base;
    p = copia(p, QByteArrayLiteral("<tr>"));
    for (int colonna = 1; colonna <= 24; ++colonna) {
        if (const QString *modificata = tabella.modifica(numeroRiga, colonna)) {
            const QByteArray scritta = DatabaseXls::Cella(*modificata); // a typed text may be longer than a field
            const qsizetype fatto = p - blocco.data();
            // The block is enlarged by exactly the edited cell's size, so the room set aside for
            // the remaining cells stays untouched. The resize may move the buffer, which is why p
            // is kept as an offset and rebuilt from data() afterwards.
            blocco.resize(blocco.size() + scritta.size());
            p = copia(blocco.data() + fatto, scritta);
            continue;
        }
        const ByteCampo b = ByteDiCampo(scheda, TabellaSchede::CampoDi(colonna));
        p = cella(p, b.dati, b.lunghezza);
    }
    p = copia(p, QByteArrayLiteral("</tr>"));
    // Without this cut the unused room would stay in the file between this row and the next.
    blocco.resize(p - blocco.data());
}

} // namespace

namespace DatabaseXls {

QByteArray Testa() {
    QByteArray testa;
    for (const char *pezzo : PezziDellaTesta)
        testa += pezzo;
    // The header row: 24 cells with their widths ("Segnalato" 150 here, 120 in the grid).
    for (int colonna = 1; colonna <= 24; ++colonna) {
        const int larghezza = colonna == 24 ? 150 : TabellaSchede::Larghezza(colonna);
        // The fixed headings are plain ASCII without "&", "<" or ">", so toLatin1() loses nothing
        // and they need no escaping. Titles typed by the user would need both handled.
        testa += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(larghezza) + '>'
                 + TabellaSchede::Intestazione(colonna).toLatin1() + "</td>";
    }
    testa += "</tr>";
    return testa;
}

QByteArray CellaDaByte(const QByteArray &byte) {
    // Room for every byte becoming a five-byte entity, then cut to the length written: "A&B"
    // reserves 15 bytes for its content and uses 7.
    QByteArray risultato(InizioCella.size() + 5 * byte.size() + FineCella.size(), Qt::Uninitialized);
    risultato.resize(cella(risultato.data(), byte.constData(), int(byte.size())) - risultato.data());
    return risultato;
}

QByteArray Cella(const QString &testo) {
    QByteArray cella = InizioCella;
    const QString valore = Windows1252::composto(Testo::Rifila(testo));
    // UCS-4 joins surrogate pairs, so a character beyond the BMP becomes one numeric reference:
    // U+1F600 is written as "&#128512;".
    const QList<uint> caratteri = valore.toUcs4();
    for (uint c : caratteri) {
        const int b = Windows1252::byteDi(c);
        if (b >= 0) {
            // Five bytes are exactly the longest entity, "&amp;", and sfuggi adds no terminating
            // null.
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
    if (SegnoCifratura::Atteso(tabella.percorso()))
        file.soloPerIlProprietario(); // the cards of an encrypted archive, in the clear
    auto nonScritto = [&] {
        if (errore)
            *errore = file.errore();
        return Esito::NonScritto;
    };
    if (!file.apri() || !file.scrivi(Testa()))
        return nonScritto();
    // riga only reads the table and appends to the block it is given. The table is captured by
    // reference, so it must outlive righe and must not be edited while rows are being composed.
    BlocchiParalleli righe(tabella, [&tabella](QByteArray &blocco, const TScheda &scheda, int numeroRiga) {
        riga(blocco, scheda, tabella, numeroRiga);
    });
    BlocchiParalleli::Blocco blocco;
    while (righe.prossimo(blocco)) {
        if (!file.scrivi(blocco.byte))
            return nonScritto();
        // The count includes the block just written: one with primaRiga 128 and 64 rows reports
        // 192.
        if (avanzamento && !avanzamento(blocco.primaRiga + blocco.righe))
            return Esito::Interrotto; // the old file stays
    }
    // prossimo() answers false both after the last row and on a failed read, so this check must
    // come before the tail is written and the file confirmed.
    if (righe.fallita())
        return Esito::ArchivioIlleggibile;
    // conferma() runs only once the tail has been written; every earlier return leaves the file
    // unconfirmed.
    if (!file.scrivi(Coda()) || !file.conferma())
        return nonScritto();
    return Esito::Scritto;
}

} // namespace DatabaseXls

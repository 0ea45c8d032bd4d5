#include "DatabaseXls.h"

#include "FileAtomico.h"
#include "TabellaSchede.h"
#include "Testo.h"
#include "Windows1252.h"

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

void sfuggi(QByteArray &uscita, char c) {
    switch (c) {
    case '&':
        uscita += "&amp;";
        break;
    case '<':
        uscita += "&lt;";
        break;
    case '>':
        uscita += "&gt;";
        break;
    default:
        uscita += c;
    }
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
        testa += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(larghezza) + '>'
                 + TabellaSchede::Intestazione(colonna).toLatin1() + "</td>";
    }
    testa += "</tr>";
    return testa;
}

QByteArray CellaDaByte(const QByteArray &byte) {
    QByteArray cella = InizioCella;
    cella.reserve(InizioCella.size() + byte.size() + FineCella.size() + 8);
    for (char c : byte)
        sfuggi(cella, c);
    cella += FineCella;
    return cella;
}

QByteArray Cella(const QString &testo) {
    QByteArray cella = InizioCella;
    const QString valore = Windows1252::composto(Testo::Rifila(testo));
    const QList<uint> caratteri = valore.toUcs4();
    for (uint c : caratteri) {
        const int b = Windows1252::byteDi(c);
        if (b >= 0)
            sfuggi(cella, char(b));
        else
            cella += "&#" + QByteArray::number(c) + ';';
    }
    cella += FineCella;
    return cella;
}

QByteArray Coda() { return QByteArrayLiteral("</table></body></html>"); }

bool Scrivi(const QString &percorso, const TabellaSchede &tabella, QString *errore,
            const std::function<bool(int)> &avanzamento) {
    FileAtomico file(percorso);
    bool scritto = file.apri() && file.scrivi(Testa());
    QByteArray riga;
    for (int r = 0; scritto && r < tabella.rowCount(); ++r) {
        riga = "<tr>";
        for (int colonna = 1; colonna <= 24; ++colonna) {
            const QString *modificata = tabella.modifica(r, colonna);
            riga += modificata ? Cella(*modificata) : CellaDaByte(tabella.byte(r, colonna));
        }
        riga += "</tr>";
        scritto = file.scrivi(riga);
        if (scritto && avanzamento && r % 1000 == 999 && !avanzamento(r + 1)) {
            file.annulla();
            if (errore)
                errore->clear();
            return false;
        }
    }
    scritto = scritto && file.scrivi(Coda()) && file.conferma();
    if (!scritto && errore)
        *errore = file.errore();
    return scritto;
}

} // namespace DatabaseXls

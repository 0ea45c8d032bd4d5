// An OpenDocument spreadsheet: a ZIP (libzip) of the mimetype, the manifest, the view
// settings (the header row frozen) and content.xml, which is made row by row while
// libzip compresses it, so that a million cards are never held at once.
#include "AltriFormati.h"

#include "FileAtomico.h"
#include "TabellaSchede.h"
#include "ZipSuFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <set>

namespace AltriFormati {

namespace {

const QByteArray TipoMime("application/vnd.oasis.opendocument.spreadsheet");

const QByteArray Manifesto(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>");

QByteArray xml(const QString &testo) { return testo.toHtmlEscaped().toUtf8(); }

// Each sheet with its first row frozen, the first sheet shown.
QByteArray impostazioni(int fogli) {
    auto voce = [](const char *nome, const char *tipo, const QByteArray &valore) {
        return "<config:config-item config:name=\"" + QByteArray(nome) + "\" config:type=\"" + tipo + "\">" + valore
               + "</config:config-item>";
    };
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.2\">"
                   "<office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
                   "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                   + voce("ViewId", "string", "view1") + "<config:config-item-map-named config:name=\"Tables\">";
    for (int f = 1; f <= fogli; ++f)
        s += "<config:config-item-map-entry config:name=\"" + xml(NomeFoglio(f)) + "\">"
             + voce("HorizontalSplitMode", "short", "0") + voce("VerticalSplitMode", "short", "2")
             + voce("VerticalSplitPosition", "int", "1") + voce("ActiveSplitRange", "short", "2")
             + voce("PositionTop", "int", "0") + voce("PositionBottom", "int", "1")
             + "</config:config-item-map-entry>";
    s += "</config:config-item-map-named>" + voce("ActiveTable", "string", xml(NomeFoglio(1)))
         + "</config:config-item-map-entry></config:config-item-map-indexed></config:config-item-set>"
           "</office:settings></office:document-settings>";
    return s;
}

QByteArray stileColonna(int pixel) { return "co" + QByteArray::number(pixel); }

QByteArray testaContenuto() {
    QByteArray s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                   "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                   "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                   "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
                   "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                   "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
                   "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.2\">"
                   "<office:automatic-styles>";
    std::set<int> larghezze;
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        larghezze.insert(TabellaSchede::Larghezza(c));
    for (int pixel : larghezze) // the grid's pixels at 96 to the inch
        s += "<style:style style:name=\"" + stileColonna(pixel)
             + "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\""
             + QByteArray::number(pixel / 96.0, 'f', 4) + "in\"/></style:style>";
    s += "<number:date-style style:name=\"N1\"><number:day number:style=\"long\"/><number:text>/</number:text>"
         "<number:month number:style=\"long\"/><number:text>/</number:text><number:year number:style=\"long\"/>"
         "</number:date-style>"
         "<number:text-style style:name=\"N2\"><number:text-content/></number:text-style>"
         "<style:style style:name=\"ceI\" style:family=\"table-cell\"><style:text-properties fo:font-weight=\"bold\"/>"
         "</style:style>"
         "<style:style style:name=\"ceD\" style:family=\"table-cell\" style:data-style-name=\"N1\"/>"
         "<style:style style:name=\"ceT\" style:family=\"table-cell\" style:data-style-name=\"N2\"/>"
         "</office:automatic-styles><office:body><office:spreadsheet>";
    return s;
}

QByteArray testaFoglio(int foglio) {
    QByteArray s = "<table:table table:name=\"" + xml(NomeFoglio(foglio)) + "\">";
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        s += "<table:table-column table:style-name=\"" + stileColonna(TabellaSchede::Larghezza(c)) + '"'
             + (c == 0 ? "" : c == ColonnaData ? " table:default-cell-style-name=\"ceD\""
                                               : " table:default-cell-style-name=\"ceT\"")
             + "/>";
    s += "<table:table-header-rows><table:table-row>";
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        s += "<table:table-cell table:style-name=\"ceI\" office:value-type=\"string\"><text:p>"
             + xml(TabellaSchede::Intestazione(c)) + "</text:p></table:table-cell>";
    return s + "</table:table-row></table:table-header-rows>";
}

const QByteArray FineFoglio("</table:table>");
const QByteArray FineContenuto("</office:spreadsheet></office:body></office:document-content>");

// A text as a paragraph's content: markup escaped; a run of blanks, a tab and a line break
// as ODF writes them (a paragraph otherwise folds blanks into one); other control
// characters, which XML cannot hold, as blanks.
void testo(QByteArray &s, const QByteArray &v) {
    int spazi = 0;
    auto chiudiSpazi = [&] {
        if (spazi > 1)
            s += spazi == 2 ? QByteArrayLiteral("<text:s/>") : "<text:s text:c=\"" + QByteArray::number(spazi - 1) + "\"/>";
        spazi = 0;
    };
    for (qsizetype i = 0; i < v.size(); ++i) {
        char c = v[i];
        if (static_cast<unsigned char>(c) < 32 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';
        if (c == ' ') {
            if (spazi++ == 0)
                s += ' ';
            continue;
        }
        chiudiSpazi();
        switch (c) {
        case '&': s += "&amp;"; break;
        case '<': s += "&lt;"; break;
        case '>': s += "&gt;"; break;
        case '\t': s += "<text:tab/>"; break;
        case '\r':
            if (i + 1 < v.size() && v[i + 1] == '\n')
                break;
            Q_FALLTHROUGH();
        case '\n': s += "<text:line-break/>"; break;
        default: s += c;
        }
    }
    chiudiSpazi();
}

void riga(QByteArray &s, const RigheGriglia &righe) {
    const QByteArray n = QByteArray::number(righe.numero());
    s += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"" + n + "\"><text:p>" + n
         + "</text:p></table:table-cell>";
    int vuote = 0;
    for (int c = 1; c < TabellaSchede::Colonne; ++c) {
        const QByteArray &v = righe.valore(c);
        if (v.isEmpty()) {
            ++vuote;
            continue;
        }
        if (vuote)
            s += vuote == 1 ? QByteArrayLiteral("<table:table-cell/>")
                            : "<table:table-cell table:number-columns-repeated=\"" + QByteArray::number(vuote) + "\"/>";
        vuote = 0;
        const Giorno g = c == ColonnaData ? DataDiCella(v) : Giorno{};
        if (g.valido()) {
            s += "<table:table-cell office:value-type=\"date\" office:date-value=\""
                 + QByteArray::number(g.anno).rightJustified(4, '0') + '-' + v.mid(3, 2) + '-' + v.left(2)
                 + "\"><text:p>" + v + "</text:p></table:table-cell>";
            continue;
        }
        s += "<table:table-cell office:value-type=\"string\"><text:p>";
        testo(s, v);
        s += "</text:p></table:table-cell>";
    }
    s += "</table:table-row>";
}

// content.xml as libzip reads it: made a few hundred rows at a time.
struct Contenuto {
    RigheGriglia &righe;
    const AvanzamentoEsportazione &avanzamento;
    QByteArray pronto;
    qsizetype letto = 0;
    int foglio = 0, nelFoglio = 0;
    bool finito = false, interrotto = false;
    zip_error_t errore{};

    void prepara() {
        pronto.resize(0);
        letto = 0;
        if (foglio == 0) {
            pronto += testaContenuto() + testaFoglio(foglio = 1);
            return;
        }
        for (int n = 0; n < 256; ++n) {
            if (!righe.prossima()) {
                pronto += FineFoglio + FineContenuto;
                finito = true;
                return;
            }
            if (nelFoglio == RighePerFoglio) {
                pronto += FineFoglio + testaFoglio(++foglio);
                nelFoglio = 0;
            }
            riga(pronto, righe);
            ++nelFoglio;
            if (righe.numero() % 1024 == 0 && avanzamento && !avanzamento(righe.numero())) {
                interrotto = true;
                return;
            }
        }
    }

    static zip_int64_t richiesta(void *io, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando) {
        auto *c = static_cast<Contenuto *>(io);
        switch (comando) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT:
            zip_stat_init(static_cast<zip_stat_t *>(dati));
            return sizeof(zip_stat_t);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&c->errore, dati, quanti);
        case ZIP_SOURCE_READ: {
            while (c->letto == c->pronto.size() && !c->finito) {
                c->prepara();
                if (c->interrotto || c->righe.fallita()) {
                    zip_error_set(&c->errore, ZIP_ER_CANCELLED, 0);
                    return -1;
                }
            }
            const auto n = std::min<zip_uint64_t>(quanti, zip_uint64_t(c->pronto.size() - c->letto));
            std::memcpy(dati, c->pronto.constData() + c->letto, n);
            c->letto += qsizetype(n);
            return zip_int64_t(n);
        }
        default:
            zip_error_set(&c->errore, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

bool aggiungi(zip_t *archivio, const char *nome, zip_source_t *sorgente, bool comprimi) {
    if (!sorgente)
        return false;
    const zip_int64_t indice = zip_file_add(archivio, nome, sorgente, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
        zip_source_free(sorgente);
        return false;
    }
    // The mimetype first and stored, as the format asks; the rest deflated fast.
    return zip_set_file_compression(archivio, zip_uint64_t(indice), comprimi ? ZIP_CM_DEFLATE : ZIP_CM_STORE,
                                    comprimi ? 1 : 0)
           == 0;
}

zip_source_t *daTesto(zip_t *archivio, const QByteArray &testo) {
    // libzip keeps the pointer until the archive is written: the texts live that long.
    return zip_source_buffer(archivio, testo.constData(), zip_uint64_t(testo.size()), 0);
}

} // namespace

EsitoEsportazione Interno::ScriviOds(FileAtomico &file, RigheGriglia &righe, const TabellaSchede &,
                                     QString *errore, const AvanzamentoEsportazione &avanzamento) {
    ZipSuFile destinazione(file.descrittore());
    Contenuto contenuto{righe, avanzamento, {}, 0, 0, 0, false, false, {}};
    const QByteArray impostazioniFogli = impostazioni(std::max(1, (righe.righe() + RighePerFoglio - 1) / RighePerFoglio));
    zip_t *archivio = destinazione.apri();
    bool fatto = archivio && aggiungi(archivio, "mimetype", daTesto(archivio, TipoMime), false)
                 && aggiungi(archivio, "META-INF/manifest.xml", daTesto(archivio, Manifesto), true)
                 && aggiungi(archivio, "settings.xml", daTesto(archivio, impostazioniFogli), true)
                 && aggiungi(archivio, "content.xml",
                             zip_source_function(archivio, &Contenuto::richiesta, &contenuto), true);
    fatto = fatto && zip_close(archivio) == 0;
    if (!fatto && archivio)
        zip_discard(archivio);
    if (contenuto.interrotto)
        return EsitoEsportazione::Interrotto;
    if (righe.fallita())
        return EsitoEsportazione::ArchivioIlleggibile;
    if (!fatto) {
        file.fallito(destinazione.errnoScrittura() ? destinazione.errnoScrittura() : EIO);
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    }
    return EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

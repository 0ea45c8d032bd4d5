// An OpenDocument spreadsheet: a ZIP (libzip) of the mimetype, the manifest, the view
// settings (the header row frozen) and content.xml, made and deflated a block of rows at a
// time on every core, so that a million cards are never held at once.
#include "AltriFormati.h"

#include "BlocchiParalleli.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "PezzoDeflate.h"
#include "TabellaSchede.h"
#include "ZipSuFile.h"

#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>

namespace AltriFormati {

namespace {

// The same type stands in Manifesto for the root entry, so the two have to change together.
const QByteArray TipoMime("application/vnd.oasis.opendocument.spreadsheet");

// Names the parts that ScriviOds puts in the archive: a new part needs an entry here as well as a
// call to aggiungi.
const QByteArray Manifesto(
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" "
    "manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" "
    "manifest:media-type=\"application/vnd.oasis.opendocument.spreadsheet\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>");

// toHtmlEscaped also turns the double quote into an entity, so the result can stand inside an
// attribute as well as in a text.
QByteArray xml(const QString &testo) { return testo.toHtmlEscaped().toUtf8(); }

// Each sheet with its first row frozen, the first sheet shown.
QByteArray impostazioni(int fogli) {
    // Puts the value in as it is: whatever may hold markup, such as a sheet's name, has to be
    // passed through xml first.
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
    // The split falls after one row, and the lower pane starts at row 1, counted from 0. An entry
    // finds its sheet by name, so it uses the same NomeFoglio that testaFoglio gives the table.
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

// The name is made from the width, 120 giving "co120". testaContenuto defines the styles and
// testaFoglio refers to them, both through this function, so the names agree.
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
    // A set, because columns of equal width share one style and a style name must not be defined
    // twice.
    std::set<int> larghezze;
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        larghezze.insert(TabellaSchede::Larghezza(c));
    // A column of 120 pixels is 120 / 96 = 1.2500 inches.
    for (int pixel : larghezze) // the grid's pixels at 96 to the inch
        s += "<style:style style:name=\"" + stileColonna(pixel)
             + "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\""
             + QByteArray::number(pixel / 96.0, 'f', 4) + "in\"/></style:style>";
    // The long forms give two digits for day and month and four for the year. N1 serves the date
    // cells through ceD and N2 marks text through ceT, while ceI is the bold of the header row.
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

QByteArray testaFoglio(int foglio, const TabellaSchede &tabella) {
    QByteArray s = "<table:table table:name=\"" + xml(NomeFoglio(foglio)) + "\">";
    // The cells that riga writes name no style of their own and take the default given to their
    // column here: ceD for ColonnaData, ceT for the other columns and none for column 0, which
    // holds the row number.
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        s += "<table:table-column table:style-name=\"" + stileColonna(TabellaSchede::Larghezza(c)) + '"'
             + (c == 0 ? "" : c == ColonnaData ? " table:default-cell-style-name=\"ceD\""
                                               : " table:default-cell-style-name=\"ceT\"")
             + "/>";
    s += "<table:table-header-rows><table:table-row>";
    for (int c = 0; c < TabellaSchede::Colonne; ++c)
        s += "<table:table-cell table:style-name=\"ceI\" office:value-type=\"string\"><text:p>"
             + xml(tabella.titolo(c)) + "</text:p></table:table-cell>";
    return s + "</table:table-row></table:table-header-rows>";
}

// Closes the sheet that testaFoglio opened. riga writes it between two sheets, and ScriviOds after
// the last one.
const QByteArray FineFoglio("</table:table>");
const QByteArray FineContenuto("</office:spreadsheet></office:body></office:document-content>");

// A text as a paragraph's content: markup escaped; a run of blanks, a tab and a line break
// as ODF writes them (a paragraph otherwise folds blanks into one); other control
// characters, which XML cannot hold, as blanks.
void testo(QByteArray &s, const QByteArray &v) {
    // Plain characters, by far the most, are copied a run at a time.
    auto semplice = [](unsigned char c) { return c > ' ' && c != '&' && c != '<' && c != '>'; };
    const char *p = v.constData();
    const qsizetype n = v.size();
    // Blanks seen since the last other character. The first is already in s when the count is 1;
    // the others are owed until chiudiSpazi writes them.
    int spazi = 0;
    // A run of blanks: the first as it is, the others counted (a paragraph folds them).
    auto chiudiSpazi = [&] {
        // Three blanks come out as one plain blank followed by a text:s with a count of 2; two
        // blanks need only the bare text:s, which stands for one.
        if (spazi > 1)
            s += spazi == 2 ? QByteArrayLiteral("<text:s/>") : "<text:s text:c=\"" + QByteArray::number(spazi - 1) + "\"/>";
        spazi = 0;
    };
    for (qsizetype i = 0; i < n;) {
        qsizetype j = i;
        // The cast matters: where char is signed, the bytes of a multi-byte UTF-8 character would
        // be negative and look like control characters. As unsigned they are above the blank and
        // are copied with the run.
        while (j < n && semplice(static_cast<unsigned char>(p[j])))
            ++j;
        if (j > i) {
            // The blanks owed come before this text, so they are written first.
            chiudiSpazi();
            s.append(p + i, j - i);
            i = j;
            continue;
        }
        char c = p[i++];
        // Changed before the test for blanks, so that such a character joins the run around it and
        // is counted with it.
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
        case '\t': s += '\t'; break; // as it is: LibreOffice drops a <text:tab/> in a cell
        // Before a line feed the carriage return writes nothing and leaves the break to the line
        // feed: "a\r\nb" gives two paragraphs, not three. A lone one falls through and breaks the
        // line itself.
        case '\r':
            if (i < n && p[i] == '\n')
                break;
            Q_FALLTHROUGH();
        // Closes the paragraph the caller opened and opens another, which the caller's own closing
        // tag then ends, so the tags stay balanced however many lines there are.
        case '\n': s += "</text:p><text:p>"; break; // a line its own paragraph, as LibreOffice keeps them
        }
    }
    chiudiSpazi(); // values are trimmed: only control characters at the end get here
}

// Appends one grid row as a table row, with the change of sheet before it where one is due. It
// runs in the threads of BlocchiParalleli and writes only to the block it is given and to buffers
// of its own thread.
void riga(QByteArray &s, const TScheda &scheda, const TabellaSchede &tabella, int numero) {
    // Row 0 is left out because ScriviOds has already opened the first sheet. Row RighePerFoglio
    // gives 1 + 1, so it opens sheet 2, wherever in a block it falls.
    if (numero > 0 && numero % RighePerFoglio == 0) // the sheet is full: the next one
        s += FineFoglio + testaFoglio(numero / RighePerFoglio + 1, tabella);
    char cifre[16];
    const int lunghezza = std::snprintf(cifre, sizeof cifre, "%d", numero + 1);
    s += "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"";
    s.append(cifre, lunghezza).append("\"><text:p>").append(cifre, lunghezza).append("</text:p></table:table-cell>");
    // Empty cells are only counted, and written as one repeated cell when a filled one follows:
    // columns 2 to 4 empty before a filled column 5 give a repeat of 3. Those at the end of the
    // row are never written, as no cell comes after them.
    int vuote = 0;
    // One for each thread, so its memory serves row after row without being shared.
    thread_local QByteArray v;
    for (int c = 1; c < TabellaSchede::Colonne; ++c) {
        v.resize(0);
        AggiungiValoreUtf8(v, scheda, tabella, numero, c);
        if (v.isEmpty()) {
            ++vuote;
            continue;
        }
        if (vuote == 1)
            s += "<table:table-cell/>";
        else if (vuote > 1)
            s.append("<table:table-cell table:number-columns-repeated=\"").append(QByteArray::number(vuote)).append("\"/>");
        vuote = 0;
        // Only ColonnaData is tried as a date. A text there that is not one goes on to the string
        // cell below, unchanged.
        const Giorno g = c == ColonnaData ? DataDiCella(v) : Giorno{};
        if (g.valido()) {
            char iso[16];
            // The attribute takes the ISO order, so "05/03/2024" gives "2024-03-05", while the
            // paragraph keeps the text as the grid shows it. That text is appended without testo,
            // which relies on a valid date holding no markup.
            std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", g.anno, g.mese, g.giorno);
            s.append("<table:table-cell office:value-type=\"date\" office:date-value=\"").append(iso);
            s.append("\"><text:p>").append(v).append("</text:p></table:table-cell>");
            continue;
        }
        s += "<table:table-cell office:value-type=\"string\"><text:p>";
        testo(s, v);
        s += "</text:p></table:table-cell>";
    }
    s += "</table:table-row>";
}

// A piece of content.xml deflated on its own, so that pieces made apart join into one
// deflate stream; the last piece ends the stream. False when it could not be.
bool deflaziona(const QByteArray &dati, bool ultimo, QByteArray &uscita) {
    // One compressor for each thread: the row blocks use those of the making threads, the head and
    // the tail that of the thread that called ScriviOds.
    thread_local PezzoDeflate deflate;
    return deflate.comprimi(reinterpret_cast<const unsigned char *>(dati.constData()), std::size_t(dati.size()),
                            nullptr, 0, ultimo, uscita);
}

// content.xml deflated into a nameless file beside the export, its rows made and deflated
// on every core; libzip then stores the stream as it is.
struct Contenuto {
    // Owned by this object and closed by its destructor; -1 as long as no file is open.
    int fd = -1;
    // originali counts the bytes before deflating. byte counts those after it and is also the
    // place of the next write. letti is how far libzip has read.
    qint64 originali = 0, byte = 0, letti = 0;
    quint32 crc = 0;
    zip_error_t errore{};

    ~Contenuto() {
        if (fd >= 0)
            ::close(fd);
    }
    // Appends one deflated piece. The pieces must come in document order, since both the stream
    // and the combined checksum depend on it. The totals change only after the write has
    // succeeded.
    bool scrivi(const QByteArray &compressi, quint32 crcPezzo, qint64 lunghezza) {
        if (!IOFile::scriviTutto(fd, compressi.constData(), std::size_t(compressi.size()), off_t(byte)))
            return false;
        byte += compressi.size();
        // Joins two checksums without reading the data again. zlib needs the length of the second
        // part for this, and it is the length before deflating, because the ZIP entry's checksum
        // is that of the plain content.
        crc = quint32(crc32_combine(crc, crcPezzo, z_off_t(lunghezza)));
        originali += lunghezza;
        return true;
    }
    bool scrivi(const QByteArray &testo, bool ultimo) {
        QByteArray compressi;
        if (!deflaziona(testo, ultimo, compressi)) {
            // A failed compression does not come from a system call, yet the callers report errno:
            // without this they could pass on an old, unrelated code.
            errno = EIO;
            return false;
        }
        return scrivi(compressi,
                      PezzoDeflate::Crc32(reinterpret_cast<const unsigned char *>(testo.constData()),
                                          std::size_t(testo.size())),
                      testo.size());
    }

    // The callback through which libzip reads the finished stream; io is the Contenuto given to
    // zip_source_function. It is called during zip_close, so the object and its descriptor must
    // still be alive then.
    static zip_int64_t richiesta(void *io, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando) {
        auto *c = static_cast<Contenuto *>(io);
        switch (comando) {
        case ZIP_SOURCE_SUPPORTS:
            // The list of commands has to end with -1. No seeking is offered: the stream is read
            // forwards from its start.
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                                  ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        case ZIP_SOURCE_OPEN:
            // Each opening starts again from the first byte.
            c->letti = 0;
            return 0;
        case ZIP_SOURCE_CLOSE:
        // Nothing is released here: the object is a local of ScriviOds, and its destructor closes
        // the descriptor.
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto *st = static_cast<zip_stat_t *>(dati);
            zip_stat_init(st);
            st->size = zip_uint64_t(c->originali);
            st->comp_size = zip_uint64_t(c->byte);
            // Naming the method as deflate, with both sizes and the checksum marked valid, tells
            // libzip that the data are already compressed. It then copies them for an entry that
            // asks for deflate, instead of compressing them a second time.
            st->comp_method = ZIP_CM_DEFLATE;
            st->crc = c->crc;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC;
            return sizeof(zip_stat_t);
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&c->errore, dati, quanti);
        case ZIP_SOURCE_READ: {
            // Never past the bytes written. When all have been read this is 0, which libzip takes
            // as the end of the data.
            const std::size_t n = std::size_t(std::min<qint64>(qint64(quanti), c->byte - c->letti));
            if (!IOFile::leggiTutto(c->fd, dati, n, off_t(c->letti))) {
                zip_error_set(&c->errore, ZIP_ER_READ, errno);
                return -1;
            }
            c->letti += qint64(n);
            return zip_int64_t(n);
        }
        default:
            zip_error_set(&c->errore, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

bool aggiungi(zip_t *archivio, const char *nome, zip_source_t *sorgente, bool comprimi) {
    // The source is made in the caller's argument, so a failure to make it arrives here as null.
    if (!sorgente)
        return false;
    // On success the archive takes over the source; on failure it still belongs to the caller,
    // hence the free below.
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

// The final 0 tells libzip not to free the bytes. TipoMime and Manifesto last as long as the
// program, and the settings are a local of ScriviOds that outlives zip_close.
zip_source_t *daTesto(zip_t *archivio, const QByteArray &testo) {
    // libzip keeps the pointer until the archive is written: the texts live that long.
    return zip_source_buffer(archivio, testo.constData(), zip_uint64_t(testo.size()), 0);
}

} // namespace

// Works in two stages: first content.xml is completed in the nameless file, then the archive is
// built in file around it. The order is needed because the entry's sizes and checksum are known
// only once the last piece is written.
EsitoEsportazione Interno::ScriviOds(FileAtomico &file, const TabellaSchede &tabella, QString *errore,
                                     const AvanzamentoEsportazione &avanzamento) {
    // Hands the code to file before asking it for the text of the error. A code of 0 becomes EIO,
    // so that a failure is never reported as a success.
    auto nonScritto = [&](int codice) {
        file.fallito(codice ? codice : EIO);
        if (errore)
            *errore = file.errore();
        return EsitoEsportazione::NonScritto;
    };
    Contenuto contenuto;
    const QByteArray cartella =
        QFile::encodeName(QFileInfo(QFile::decodeName(file.percorsoTemporaneo())).absolutePath());
    // The folder of the temporary file is used, so the intermediate stream takes its space where
    // the export itself is going.
    contenuto.fd = IOFile::FileAnonimo(cartella.constData());
    // The head and the opening of the first sheet are written before any row, even for an empty
    // grid. With false the deflate stream stays open for the blocks that follow.
    if (contenuto.fd < 0 || !contenuto.scrivi(testaContenuto() + testaFoglio(1, tabella), false))
        return nonScritto(errno);
    {
        // The inner scope ends the threads before the archive is built.
        BlocchiParalleli righe(
            tabella,
            [&tabella](QByteArray &blocco, const TScheda &scheda, int numero) { riga(blocco, scheda, tabella, numero); },
            [](BlocchiParalleli::Blocco &b) {
                // Checksum and length are taken while the block still holds the plain bytes; after
                // the swap only the deflated ones are left.
                b.crc = PezzoDeflate::Crc32(reinterpret_cast<const unsigned char *>(b.byte.constData()),
                                            std::size_t(b.byte.size()));
                b.originali = b.byte.size();
                QByteArray compressi;
                // trasforma has no result to return, so a failure travels with the block as a
                // length of -1.
                if (!deflaziona(b.byte, false, compressi))
                    b.originali = -1; // said when it is written
                b.byte.swap(compressi);
            });
        BlocchiParalleli::Blocco blocco;
        while (righe.prossimo(blocco)) {
            // errno belongs to each thread, and the compression failed in another one, so the code
            // is set here, where it is read.
            if (blocco.originali < 0)
                errno = EIO;
            if (blocco.originali < 0 || !contenuto.scrivi(blocco.byte, blocco.crc, blocco.originali))
                return nonScritto(errno);
            // Counts the rows already in the nameless file; the building of the archive afterwards
            // is not reported.
            if (avanzamento && !avanzamento(blocco.primaRiga + blocco.righe))
                return EsitoEsportazione::Interrotto;
        }
        // Asked before the closing tags are written, because prossimo also answers false when a
        // card could not be read.
        if (righe.fallita())
            return EsitoEsportazione::ArchivioIlleggibile;
    }
    // The only piece written with true, and it must be the last: it ends the deflate stream.
    if (!contenuto.scrivi(FineFoglio + FineContenuto, true))
        return nonScritto(errno);

    ZipSuFile destinazione(file.descrittore());
    // Rounded up, to agree with the sheets that riga opens: exactly RighePerFoglio rows give one
    // sheet, one row more gives two. An empty grid still has the first sheet, hence the minimum of
    // 1.
    const QByteArray impostazioniFogli =
        impostazioni(std::max(1, (tabella.rowCount() + RighePerFoglio - 1) / RighePerFoglio));
    zip_t *archivio = destinazione.apri();
    // The order of the calls is the order of the entries. After the first failure the remaining
    // ones are skipped.
    bool fatto = archivio && aggiungi(archivio, "mimetype", daTesto(archivio, TipoMime), false)
                 && aggiungi(archivio, "META-INF/manifest.xml", daTesto(archivio, Manifesto), true)
                 && aggiungi(archivio, "settings.xml", daTesto(archivio, impostazioniFogli), true)
                 && aggiungi(archivio, "content.xml",
                             zip_source_function(archivio, &Contenuto::richiesta, &contenuto), true);
    // libzip reads the sources and writes the archive only here, so errors of reading, writing and
    // disk space appear at this call.
    fatto = fatto && zip_close(archivio) == 0;
    // A successful zip_close has already released the archive; after a failure it is still there
    // and has to be discarded.
    if (!fatto && archivio)
        zip_discard(archivio);
    if (!fatto)
        return nonScritto(destinazione.errnoScrittura());
    // The file is complete but still under its temporary name; conferma is left to
    // AltriFormati::Scrivi.
    return EsitoEsportazione::Scritto;
}

} // namespace AltriFormati

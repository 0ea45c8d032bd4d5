/*
 * Loads what an .xlsx workbook holds around its sheets, then turns a sheet's XML events into rows
 * of cell text. LibroXlsx::carica follows the relationships from the package's root to the
 * workbook, its sheets, the styles and the shared texts, reading each part through leggiXml into a
 * small handler that fills the LibroXlsx. FoglioXlsx takes the start, text and end events of a
 * sheet, asks that LibroXlsx for shared texts and number formats, and leaves finished rows in
 * righe with their numbers in numeri. So carica must have run, texts included, before cells are
 * parsed.
 */
#include "FoglioXlsx.h"

#include "IOFile.h"
#include "ValoriFoglio.h"
#include "XmlFlusso.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstdlib>

namespace FileImportato {

namespace {

// A small part's XML through a handler, whole; an empty part (some producers leave the
// styles so) holds nothing.
template <typename Gestore> Problema leggiXml(CartellaDiLavoro &cartella, const QByteArray &parte, Gestore &g) {
    // The workbook has one open stream, and opening a part closes the one before: parts are read
    // one after another, never from inside a handler.
    if (const Problema p = cartella.apriFlusso(parte); p != Problema::Nessuno)
        return p;
    XmlFlusso<Gestore> xml(g);
    for (QByteArray blocco;;) {
        if (const Problema p = cartella.blocco(blocco); p != Problema::Nessuno)
            return p;
        // Asked before the parser sees anything, as a document of no bytes would be broken XML to
        // it.
        if (blocco.isEmpty() && cartella.letti() == 0)
            return Problema::Nessuno;
        if (!xml.leggi(blocco.constData(), std::size_t(blocco.size()), blocco.isEmpty()))
            return Problema::Danneggiato;
        if (blocco.isEmpty())
            return Problema::Nessuno;
    }
}

// The relationships of a part: id to target, and the target of a type.
struct Relazioni {
    QHash<QByteArray, QByteArray> destinazioni, perTipo;
    void inizio(const char *nome, const char **a) {
        if (std::strcmp(nome, "Relationship") != 0)
            return;
        const char *id = AttributoXml(a, "Id"), *tipo = AttributoXml(a, "Type"), *dove = AttributoXml(a, "Target");
        if (!id || !tipo || !dove)
            return;
        destinazioni.insert(id, dove);
        QByteArray t(tipo);
        // Keyed by the last segment of the type's URI, so ".../relationships/styles" is found as
        // "styles" whatever comes before it. Of several targets with one type the last stays,
        // which is why sheets are looked up by id instead.
        perTipo.insert(t.mid(t.lastIndexOf('/') + 1), dove);
    }
    void fine(const char *) {}
    void testo(const char *, int) {}
};

// A target relative to the part that names it ("worksheets/sheet1.xml" of "xl/workbook.xml").
QByteArray risolvi(const QByteArray &parte, const QByteArray &destinazione) {
    if (destinazione.startsWith('/'))
        return destinazione.mid(1);
    // "xl/workbook.xml" leaves "xl" once its file name is dropped, and "worksheets/sheet1.xml"
    // then gives "xl/worksheets/sheet1.xml". An empty part splits into one empty piece, so
    // removeLast has something to take and the target is resolved from the package's root.
    QList<QByteArray> pezzi = parte.split('/');
    pezzi.removeLast();
    for (const QByteArray &p : destinazione.split('/')) {
        if (p == "..") {
            // A ".." at the root is ignored: the path cannot climb out of the package.
            if (!pezzi.isEmpty())
                pezzi.removeLast();
        } else if (p != "." && !p.isEmpty()) {
            pezzi.append(p);
        }
    }
    return pezzi.join('/');
}

// The workbook's sheets in the order it lists them. Only their ids are known here; carica turns
// these into parts once the relationships are read.
struct PartiLibro {
    LibroXlsx &libro;
    std::vector<std::pair<QString, QByteArray>> fogli; // name, relationship id
    void inizio(const char *nome, const char **a) {
        if (std::strcmp(nome, "sheet") == 0) {
            const char *n = AttributoXml(a, "name"), *id = AttributoXml(a, "id");
            if (n && id)
                fogli.emplace_back(QString::fromUtf8(n), id);
        } else if (std::strcmp(nome, "workbookPr") == 0) {
            const char *d = AttributoXml(a, "date1904");
            // A missing attribute means false, that is, dates not counted from 1904.
            libro.impostaSistema1904(d && (std::strcmp(d, "1") == 0 || std::strcmp(d, "true") == 0));
        }
    }
    void fine(const char *) {}
    void testo(const char *, int) {}
};

// The formats of the cell styles. A spreadsheet program keeps a few hundred of each: what a
// file holds beyond these bounds is shown as General.
constexpr std::size_t FormatiMassimi = 4096, StiliMassimi = 65536;
struct Stili {
    LibroXlsx &libro;
    QHash<int, std::size_t> formati; // by the number a style names
    // The styles part has xf elements in other lists too; a cell's style number counts only those
    // inside cellXfs.
    bool inXf = false;
    std::size_t stili = 0;
    // The position in libro.formati() of a format number, adding the built-in one at its first
    // use: on an empty list the numbers 0, 14, 0 give 0, 1, 0.
    std::size_t indice(int numero) {
        if (const auto f = formati.constFind(numero); f != formati.constEnd())
            return *f;
        if (libro.formati().size() >= FormatiMassimi)
            return SIZE_MAX; // General
        libro.formati().push_back(FormatoNumero::Incorporato(numero));
        return formati[numero] = libro.formati().size() - 1;
    }
    void inizio(const char *nome, const char **a) {
        if (std::strcmp(nome, "numFmt") == 0) {
            const char *id = AttributoXml(a, "numFmtId"), *codice = AttributoXml(a, "formatCode");
            if (id && codice && libro.formati().size() < FormatiMassimi) {
                libro.formati().emplace_back(QByteArray(codice));
                // The file's own formats stand before cellXfs, so indice finds them here before it
                // would fall back to a built-in one.
                formati.insert(std::atoi(id), libro.formati().size() - 1);
            }
        } else if (std::strcmp(nome, "cellXfs") == 0) {
            inXf = true;
        } else if (inXf && std::strcmp(nome, "xf") == 0 && ++stili <= StiliMassimi) {
            const char *id = AttributoXml(a, "numFmtId");
            // One style is added for each xf, even one with no format number (taken as 0), because
            // cells name a style by its position: skipping one would shift all those after it.
            libro.aggiungiStile(indice(id ? std::atoi(id) : 0));
        }
    }
    void fine(const char *nome) {
        if (std::strcmp(nome, "cellXfs") == 0)
            inXf = false;
    }
    void testo(const char *, int) {}
};

// The shared texts, one for each si, whose runs of t are joined in cella. A cell names a text by
// its position, so empty ones are added too.
struct Testi {
    LibroXlsx &libro;
    CellaFoglio cella;
    bool inTesto = false;
    // Depth inside phonetic runs (rPh): their t is a reading aid, not part of the text.
    int fonetica = 0;
    void inizio(const char *nome, const char **) {
        if (std::strcmp(nome, "si") == 0)
            cella.svuota();
        else if (std::strcmp(nome, "t") == 0)
            inTesto = fonetica == 0;
        else if (std::strcmp(nome, "rPh") == 0)
            ++fonetica;
    }
    void fine(const char *nome) {
        if (std::strcmp(nome, "si") == 0) {
            // Only now that the text is whole: the parser may hand it over in pieces, with an
            // escape split between two.
            cella.decodificaEscape();
            libro.aggiungiTesto(cella);
        }
        else if (std::strcmp(nome, "t") == 0)
            inTesto = false;
        else if (std::strcmp(nome, "rPh") == 0)
            --fonetica;
    }
    void testo(const char *dati, int n) {
        if (inTesto)
            cella.aggiungi(dati, n);
    }
};

} // namespace

LibroXlsx::~LibroXlsx() {
    if (m_fdTesti >= 0)
        ::close(m_fdTesti);
}

void LibroXlsx::aggiungiTesto(const CellaFoglio &c) {
    // The size before the push is the index this text is about to get, so this must come first.
    if (c.oltre())
        m_oltre.insert(qint64(m_fineTesti.size()), c.oltre());
    m_testi += c.byte();
    // Ends are counted over the file and the memory as one run: "ab" then "cde" give 2 and 5, so
    // the second text starts at 2 and is 3 bytes long.
    m_fineTesti.push_back(m_suDisco + m_testi.size());
    if (m_testi.size() < TestiInMemoria)
        return;
    if (m_fdTesti < 0)
        m_fdTesti = IOFile::FileAnonimo(QFile::encodeName(QDir::tempPath()).constData());
    // Kept in memory when no file can take them.
    if (m_fdTesti >= 0 && IOFile::scriviTutto(m_fdTesti, m_testi.constData(), std::size_t(m_testi.size()), off_t(m_suDisco))) {
        // Moved only once the write has succeeded. After a failure both stay as they were, and the
        // next text tries again from the same offset with all that is still in memory.
        m_suDisco += m_testi.size();
        m_testi.clear();
    }
}

// Appends to cella without emptying it, so the caller passes an empty one. False for an index no
// text has, or when the file cannot be read.
bool LibroXlsx::testo(qint64 indice, CellaFoglio &cella) const {
    if (indice < 0 || indice >= qint64(m_fineTesti.size()))
        return false;
    const qint64 inizio = indice == 0 ? 0 : m_fineTesti[std::size_t(indice - 1)];
    const qint64 lunghezza = m_fineTesti[std::size_t(indice)] - inizio;
    // All of m_testi goes to the file at once, so a text lies wholly in the file or wholly in
    // memory.
    if (inizio >= m_suDisco) {
        cella.aggiungi(m_testi.constData() + (inizio - m_suDisco), lunghezza);
    } else {
        QByteArray letto(qsizetype(lunghezza), Qt::Uninitialized);
        if (!IOFile::leggiTutto(m_fdTesti, letto.data(), std::size_t(lunghezza), off_t(inizio)))
            return false;
        cella.aggiungi(letto);
    }
    // Gives 0 for a text that was kept whole; otherwise the characters cut from it are counted
    // again for this cell.
    cella.conta(m_oltre.value(indice));
    return true;
}

// To be called once for each LibroXlsx, since sheets, formats and texts are added to what is
// there. With testi false it stops at the list of sheets.
Problema LibroXlsx::carica(CartellaDiLavoro &cartella, bool testi) {
    Relazioni radice;
    // The usual place, kept when the root relationships are missing or name no workbook.
    QByteArray libro = "xl/workbook.xml";
    if (cartella.esiste("_rels/.rels")) {
        if (const Problema p = leggiXml(cartella, "_rels/.rels", radice); p != Problema::Nessuno)
            return p;
        if (radice.perTipo.contains("officeDocument"))
            libro = risolvi({}, radice.perTipo.value("officeDocument"));
    }
    if (!cartella.esiste(libro))
        return Problema::NonCartellaDiLavoro;
    PartiLibro l{*this, {}};
    if (const Problema p = leggiXml(cartella, libro, l); p != Problema::Nessuno)
        return p;
    // For "xl/workbook.xml" this is "xl/_rels/workbook.xml.rels".
    const QByteArray nomeRelazioni = risolvi(libro, "_rels/" + libro.mid(libro.lastIndexOf('/') + 1) + ".rels");
    Relazioni relazioni;
    if (cartella.esiste(nomeRelazioni))
        if (const Problema p = leggiXml(cartella, nomeRelazioni, relazioni); p != Problema::Nessuno)
            return p;
    for (const auto &[nome, id] : l.fogli) {
        const QByteArray parte = risolvi(libro, relazioni.destinazioni.value(id));
        // The id is checked as well, because an unknown one gives an empty target, which resolves
        // to the folder "xl". Sheets left out here take no place in m_fogli.
        if (relazioni.destinazioni.contains(id) && cartella.esiste(parte))
            m_fogli.push_back({nome, parte});
    }
    if (m_fogli.empty())
        return Problema::NonCartellaDiLavoro;
    if (!testi)
        return Problema::Nessuno;
    if (relazioni.perTipo.contains("styles")) {
        Stili s{*this, {}};
        if (const Problema p = leggiXml(cartella, risolvi(libro, relazioni.perTipo.value("styles")), s);
            p != Problema::Nessuno)
            return p;
    }
    if (relazioni.perTipo.contains("sharedStrings")) {
        Testi t{*this, {}};
        if (const Problema p = leggiXml(cartella, risolvi(libro, relazioni.perTipo.value("sharedStrings")), t);
            p != Problema::Nessuno)
            return p;
    }
    return Problema::Nessuno;
}

// Splits a reference such as "AB12" into a column from 0 and a row from 1: A is 1, B makes 1 * 26
// + 2 = 28, less one is 27, and the row is 12. Both outputs are written even when the answer is
// false.
bool LeggiRiferimento(const char *r, int &colonna, qint64 &riga) {
    colonna = 0;
    int lettere = 0;
    for (; *r >= 'A' && *r <= 'Z'; ++r, ++lettere)
        if (lettere < 3) // more letters are no column of a sheet: only counted, never summed past an int
            colonna = colonna * 26 + (*r - 'A' + 1);
    riga = 0;
    int cifre = 0;
    // Eight digits at most, so the sum stays small; a ninth is left unread and fails the check for
    // the end of the text.
    for (; *r >= '0' && *r <= '9' && cifre < 8; ++r, ++cifre)
        riga = riga * 10 + (*r - '0');
    --colonna;
    // The last column, "XFD", gives 16383 and passes; "XFE" gives 16384 and does not. Small
    // letters and "$" are refused, as they stop the loops early.
    return *r == '\0' && lettere >= 1 && lettere <= 3 && colonna < ColonneMassime && cifre >= 1 && riga >= 1
           && riga <= RigheMassime;
}

void FoglioXlsx::inizio(const char *nome, const char **a) {
    // After a problem the remaining events are ignored, so the row it was found in is never given
    // out.
    if (problema != Problema::Nessuno)
        return;
    if (std::strcmp(nome, "row") == 0) {
        // The row's number, or -1: the one after the row before (which may be in another
        // piece of the sheet).
        const char *r = AttributoXml(a, "r");
        m_numeroRiga = r ? std::atoll(r) : -1;
        // A number that is not one reads as 0, and is refused here too.
        if (r && (m_numeroRiga < 1 || m_numeroRiga > RigheMassime))
            return danno();
        m_riga.svuota();
        m_inRiga = true;
        m_colonna = -1;
    } else if (m_inRiga && std::strcmp(nome, "c") == 0) {
        const char *r = AttributoXml(a, "r");
        // A cell without a reference is the one after the cell before, or column 0 at the start of
        // a row.
        int colonna = m_colonna + 1;
        qint64 numero = m_numeroRiga;
        // The row in the reference must agree with the row's own number, when that is known.
        if (r && (!LeggiRiferimento(r, colonna, numero) || (m_numeroRiga > 0 && numero != m_numeroRiga)))
            return danno();
        // Columns must only go forward, since metti cannot write to a column the row has already
        // reached: B3 after C3, or C3 twice, is damage.
        if (colonna <= m_colonna || colonna >= ColonneMassime)
            return danno();
        m_colonna = colonna;
        const char *t = AttributoXml(a, "t"), *s = AttributoXml(a, "s");
        m_tipo = t ? t : "n";
        m_stile = s ? std::atoi(s) : -1;
        m_valore.resize(0);
        m_cella.svuota();
        m_inCella = true;
        m_formula = m_conValore = false;
    } else if (m_inCella && std::strcmp(nome, "v") == 0) {
        // An empty v counts as a value as well: only a formula with no v at all is told as lacking
        // its result.
        m_inValore = m_conValore = true;
    } else if (m_inCella && std::strcmp(nome, "f") == 0) {
        m_formula = true;
    } else if (m_inCella && std::strcmp(nome, "t") == 0) {
        m_inTesto = m_fonetica == 0;
    } else if (m_inCella && std::strcmp(nome, "rPh") == 0) {
        ++m_fonetica;
    }
}

void FoglioXlsx::testo(const char *dati, int n) {
    if (m_inValore && m_valore.size() < 4096)
        m_valore.append(dati, n);
    else if (m_inTesto)
        m_cella.aggiungi(dati, n);
}

// Runs at the cell's end, when its value and inline text are complete, and turns them into the
// text shown according to the cell's type.
void FoglioXlsx::cella() {
    using namespace ValoriFoglio;
    if (m_tipo == "s") {
        bool ok = false;
        // The value is a position among the shared texts; one that is empty, not a number or out
        // of range makes the sheet damaged.
        const qint64 indice = m_valore.trimmed().toLongLong(&ok);
        if (!ok || !m_libro.testo(indice, m_cella))
            return danno();
    } else if (m_tipo == "str" || m_tipo == "e") {
        m_cella.aggiungi(m_valore);
        m_cella.decodificaEscape();
    } else if (m_tipo == "b") {
        m_cella.aggiungi(Booleano(m_valore.trimmed() == "1"));
    } else if (m_tipo == "d") {
        double seriale = 0;
        QByteArray testo;
        const FormatoNumero &f = m_libro.formato(m_stile);
        if (SerialeIso(m_valore, seriale)
            && (f.data() ? f : FormatoNumero(QByteArrayLiteral("dd/mm/yyyy"))).mostra(seriale, Epoca::Continua, testo))
            m_cella.aggiungi(testo);
        else
            m_cella.aggiungi(m_valore);
    } else if (m_tipo == "inlineStr") {
        // The text is already in m_cella, gathered by testo from the t elements; only its escapes
        // are left.
        m_cella.decodificaEscape();
    } else {
        // A number as its format shows it; the text as written when it is none.
        bool ok = false;
        const double v = m_valore.trimmed().toDouble(&ok);
        QByteArray testo;
        if (ok && m_libro.formato(m_stile).mostra(v, m_libro.epoca(), testo))
            m_cella.aggiungi(testo);
        else
            m_cella.aggiungi(NumeroDaTesto(m_valore));
    }
    if (m_formula && !m_conValore) // written without its result (openpyxl does): said, not guessed
        m_cella.senzaValore();
    // Empty cells are skipped, and the next metti fills their columns. A formula without its
    // result is not empty here, so it takes its place in the row and is marked there.
    if (!m_cella.vuota())
        m_cella.metti(m_riga, m_colonna);
}

void FoglioXlsx::fine(const char *nome) {
    if (problema != Problema::Nessuno)
        return;
    if (m_inCella && std::strcmp(nome, "c") == 0) {
        m_inCella = m_inValore = m_inTesto = false;
        m_fonetica = 0;
        cella();
    } else if (std::strcmp(nome, "v") == 0) {
        m_inValore = false;
    } else if (std::strcmp(nome, "t") == 0) {
        m_inTesto = false;
    } else if (std::strcmp(nome, "rPh") == 0) {
        // A start is counted only inside a cell but an end anywhere, so the count is kept from
        // falling below 0.
        m_fonetica = std::max(0, m_fonetica - 1);
    } else if (m_inRiga && std::strcmp(nome, "row") == 0) {
        m_inRiga = false;
        // Rows without cells are given out too, and righe and numeri grow together: the same
        // position in both is the same row.
        righe.push_back(std::move(m_riga));
        numeri.push_back(m_numeroRiga);
        // A moved-from row has no known content, so a new one takes its place.
        m_riga = RigaGrezza();
    }
}


} // namespace FileImportato

/*
 * Guesses the format of a file of cards, then hands out its rows one by one. Rileva works on a
 * first sample and narrows it down step by step: workbook, encoding, HTML table, separator; the
 * Formato it fills is what a Lettore is built from. A Lettore draws on one source, either a
 * workbook reader or a FileLetto that feeds a CSV or HTML parser block by block, with rows waiting
 * in the parser's queue. Byte-order marks and UTF-16 are dealt with before the parsers, which
 * receive UTF-8 or Windows-1252 bytes.
 */
#include "FileImportato.h"

#include "LettoreCartella.h"
#include "LettoreCsv.h"
#include "TabellaHtml.h"
#include "Windows1252.h"

#include <QStringDecoder>

#include <algorithm>
#include <map>

namespace FileImportato {

namespace {

// Blocco is what the reader takes at a time (64 KiB), Campione what the detection takes (1 MiB).
constexpr qint64 Blocco = 1 << 16;
constexpr qint64 Campione = 1 << 20;

const QByteArray BomUtf8("\xEF\xBB\xBF", 3);
const QByteArray BomUtf16LE("\xFF\xFE", 2);
const QByteArray BomUtf16BE("\xFE\xFF", 2);

// How many bytes to drop from the start: the mark counts only if it belongs to the given encoding,
// so a file read with another encoding keeps those bytes as text.
qsizetype lunghezzaBom(Codifica codifica, const QByteArray &inizio) {
    switch (codifica) {
    case Codifica::Utf8:
        return inizio.startsWith(BomUtf8) ? BomUtf8.size() : 0;
    case Codifica::Utf16LE:
        return inizio.startsWith(BomUtf16LE) ? BomUtf16LE.size() : 0;
    case Codifica::Utf16BE:
        return inizio.startsWith(BomUtf16BE) ? BomUtf16BE.size() : 0;
    case Codifica::Windows1252:
        break;
    }
    return 0;
}

bool utf16(Codifica c) { return c == Codifica::Utf16LE || c == Codifica::Utf16BE; }

QByteArray daUtf16(Codifica c, const QByteArray &byte) {
    return QString(QStringDecoder(c == Codifica::Utf16LE ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE)(byte))
        .toUtf8();
}

// Whether the bytes are UTF-8; a sequence cut at the end of a sample counts as valid.
bool utf8Valido(const QByteArray &byte) {
    const auto *p = reinterpret_cast<const unsigned char *>(byte.constData());
    const qsizetype n = byte.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2. A continuation
        // byte (0x80 to 0xBF) in lead position, or anything from 0xF8 up, gives -1.
        const int seguiti = c < 0x80             ? 0
                            : (c & 0xE0) == 0xC0 ? 1
                            : (c & 0xF0) == 0xE0 ? 2
                            : (c & 0xF8) == 0xF0 ? 3
                                                 : -1;
        // 0xC0 and 0xC1 could only begin a two-byte form of an ASCII character, which UTF-8
        // forbids.
        if (seguiti < 0 || (seguiti == 1 && c < 0xC2))
            return false;
        // Windows-1252 text usually fails here: "é," is E9 2C, where E9 announces two continuation
        // bytes and 2C is not one. Positions from n on are not looked at, which lets a cut
        // sequence pass.
        for (int k = 1; k <= seguiti; ++k)
            if (i + k < n && (p[i + k] & 0xC0) != 0x80)
                return false;
        i += 1 + seguiti;
    }
    return true;
}

bool nonTesto(const QByteArray &campione) {
    // Control bytes other than tab, line ends and form feed mark a binary file.
    qsizetype controlli = 0;
    for (char c : campione) {
        const auto b = static_cast<unsigned char>(c);
        // One zero byte is enough, so UTF-16 must be recognised before this test: its ASCII
        // characters are half zeros.
        if (b == 0)
            return true;
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            ++controlli;
    }
    // Up to one control byte in a hundred is tolerated: in 1000 bytes, 10 still pass as text and
    // 11 do not.
    return controlli * 100 > campione.size();
}

// True for no bytes at all too, which is how a file holding just a byte-order mark counts as
// blank.
bool soloSpazi(const QByteArray &testo) {
    return std::all_of(testo.begin(), testo.end(), [](char c) { return static_cast<unsigned char>(c) <= 32; });
}

bool tabellaHtml(const QByteArray &campione) {
    const QByteArray inizio = campione.left(4096).trimmed().toLower();
    return inizio.startsWith("<html") || inizio.startsWith("<!doctype html") || inizio.startsWith("<table");
}

char separatoreProbabile(const QByteArray &testoUtf8) {
    // The first lines, cut with each separator: the one that gives the same number of
    // values (more than one) to the most lines wins; on a tie, the first in Separatori.
    char migliore = ';';
    // Starting from 0 means a separator must split at least one line to win; when none does, the
    // semicolon stays.
    int punteggio = 0;
    for (char s : Separatori) {
        LettoreCsv csv(s, true, true);
        csv.leggi(testoUtf8.constData(), std::size_t(testoUtf8.size()));
        // The answer is ignored on purpose: a sample may well end inside a quoted value. The call
        // still closes the last row.
        csv.fine();
        // From number of values to number of lines having it. With 50 lines like "Rossi;12,5" of
        // which 40 contain a comma, the semicolon scores 50 and the comma 40.
        std::map<int, int> quante;
        int righe = 0;
        for (const RigaGrezza &r : csv.righe) {
            if (++righe > 50)
                break;
            if (r.valori() > 1)
                ++quante[r.valori()];
        }
        int meglio = 0;
        for (const auto &[colonne, volte] : quante)
            meglio = std::max(meglio, volte);
        // Strictly greater, so that the earlier separator keeps a tie.
        if (meglio > punteggio) {
            punteggio = meglio;
            migliore = s;
        }
    }
    return migliore;
}

} // namespace

QString Decodifica(const QByteArray &byte, Codifica codifica) {
    // UTF-16 reaches the parser already turned into UTF-8.
    return codifica == Codifica::Windows1252 ? Windows1252::decodifica(byte) : QString::fromUtf8(byte);
}

QString NomeCodifica(Codifica codifica) {
    // No default case, so that a compiler which checks switches over enums can point out a new
    // encoding left without a name.
    switch (codifica) {
    case Codifica::Utf8:
        return QStringLiteral("UTF-8");
    case Codifica::Utf16LE:
        return QStringLiteral("UTF-16 (little endian)");
    case Codifica::Utf16BE:
        return QStringLiteral("UTF-16 (big endian)");
    case Codifica::Windows1252:
        break;
    }
    return QStringLiteral("Windows-1252 (Europa occidentale)");
}

QString NomeSeparatore(char separatore) {
    switch (separatore) {
    case ';':
        return QStringLiteral("Punto e virgola ( ; )");
    case ',':
        return QStringLiteral("Virgola ( , )");
    case '\t':
        return QStringLiteral("Tabulazione");
    // Any other character gets the bar's name too: a new entry in Separatori needs its own case
    // here.
    default:
        return QStringLiteral("Barra verticale ( | )");
    }
}

// The order of the tests matters: each one relies on the earlier ones having ruled out their
// formats. An early return carries the format as far as it was known by then.
Rilevato Rileva(const QString &percorso, const std::atomic<bool> *fermato) {
    Rilevato r;
    FileLetto file;
    // The further reads: a file of blanks, or of plain ASCII, is read to its end.
    auto altro = [&](QByteArray &blocco) { return !(fermato && *fermato) && file.leggi(blocco, Campione); };
    if (const Problema p = file.apri(percorso); p != Problema::Nessuno)
        return {r.formato, p, {}};
    QByteArray campione;
    if (!file.leggi(campione, Campione))
        return {r.formato, Problema::Illeggibile, {}};
    if (campione.isEmpty())
        return {r.formato, Problema::Vuoto, {}};

    Formato &f = r.formato;
    if (InizioZip(campione)) {
        // The workbook is read from its path, apart from the sample. Any kind but Ods, a failed
        // reading included, is given as Xlsx, and r.problema tells whether it can be used.
        const Libro libro = LeggiLibro(percorso, fermato);
        f.tipo = libro.genere == CartellaDiLavoro::Genere::Ods ? Tipo::Ods : Tipo::Xlsx;
        f.codifica = Codifica::Utf8;
        r.fogli = libro.fogli;
        r.problema = libro.problema;
        return r;
    }
    // Asked before nonTesto, whose answer for a binary file would be the less precise NonTesto.
    if (const Problema p = FileComposto(percorso, campione); p != Problema::Nessuno)
        return {f, p, {}};
    // A mark settles the encoding and skips nonTesto, which would refuse UTF-16 for its zero
    // bytes.
    if (campione.startsWith(BomUtf8))
        f.codifica = Codifica::Utf8;
    else if (campione.startsWith(BomUtf16LE))
        f.codifica = Codifica::Utf16LE;
    else if (campione.startsWith(BomUtf16BE))
        f.codifica = Codifica::Utf16BE;
    else if (nonTesto(campione))
        return {f, Problema::NonTesto, {}};

    // A file of nothing but blanks and line ends holds no card: said at once, even when
    // the blanks go on for long.
    auto testoDi = [&](const QByteArray &byte) { return utf16(f.codifica) ? daUtf16(f.codifica, byte) : byte; };
    // The mark is taken off first: its bytes are above 32 and would make a blank file look filled.
    const QByteArray corpo = campione.mid(lunghezzaBom(f.codifica, campione));
    if (soloSpazi(testoDi(corpo))) {
        QByteArray resto;
        // Goes on block by block until something other than blanks turns up, or an empty block
        // tells the end of the file.
        do {
            if (!altro(resto))
                return {f, Problema::Illeggibile, {}};
        } while (!resto.isEmpty() && soloSpazi(testoDi(resto)));
        if (resto.isEmpty())
            return {f, Problema::SenzaValori, {}};
    }

    if (!campione.startsWith(BomUtf8) && !utf16(f.codifica)) {
        // The first bytes beyond plain ASCII decide: valid UTF-8, or Windows-1252.
        QByteArray dove = campione;
        auto nonAscii = [](const QByteArray &b) {
            return std::find_if(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        };
        while (nonAscii(dove) == dove.end() && !dove.isEmpty())
            if (!altro(dove))
                return {f, Problema::Illeggibile, {}};
        const auto primo = nonAscii(dove);
        // The window starts up to four bytes before the first non-ASCII one: found at 10, it
        // starts at 6; found at 2, at 0. Those bytes are ASCII, so it never opens in the middle of
        // a sequence, and utf8Valido forgives one cut at its end.
        const qsizetype da = std::max<qsizetype>(0, (primo - dove.begin()) - 4);
        // With no such byte the result is Windows-1252, which reads ASCII just as UTF-8 does.
        f.codifica = primo != dove.end() && utf8Valido(dove.mid(da, 4096)) ? Codifica::Utf8 : Codifica::Windows1252;
    }

    const QByteArray utf8 = testoDi(corpo);
    if (tabellaHtml(utf8)) {
        f.tipo = Tipo::TabellaHtml;
        // The page's own charset can correct the guess made from the bytes, for instance when the
        // sample gave no proof of UTF-8.
        const QByteArray testa = utf8.left(4096).toLower();
        if (f.codifica == Codifica::Windows1252 && testa.contains("charset=utf-8"))
            f.codifica = Codifica::Utf8;
        else if (testa.contains("charset=windows-1252"))
            f.codifica = Codifica::Windows1252;
        return r;
    }
    f.separatore = separatoreProbabile(utf8);
    return r;
}

// --- the reader ----------------------------------------------------------------------

struct Lettore::Stato {
    // Used for text and HTML only; with a workbook it stays unopened and cartella does the
    // reading.
    FileLetto file;
    Formato formato;
    Problema problema = Problema::Nessuno;
    qint64 rigaProblema = 0;
    // finito: nothing more is to be read from the file, though rows may still be queued. inizio:
    // the first block, the one that may carry the mark, has not been read yet.
    bool finito = false, inizio = true;
    // The constructor fills exactly one of csv, html and cartella.
    std::unique_ptr<LettoreCsv> csv;
    std::unique_ptr<TabellaHtml> html;
    std::unique_ptr<LettoreCartella> cartella;
    // One decoder for the whole reading: it keeps its state between calls, so a character cut by
    // the end of a block is completed by the next.
    std::unique_ptr<QStringDecoder> daUtf16;
    const std::atomic<bool> *fermato = nullptr;

    // True for UTF-16 too, because leggiBlocco has converted it by the time a parser sees it.
    bool utf8() const { return formato.codifica != Codifica::Windows1252; }

    // The next block of the file, as the parsers take it; an empty one at the end.
    bool leggiBlocco(QByteArray &blocco) {
        if (!file.leggi(blocco, Blocco)) {
            problema = Problema::Illeggibile;
            return false;
        }
        if (inizio)
            blocco.remove(0, lunghezzaBom(formato.codifica, blocco));
        inizio = false;
        if (daUtf16)
            blocco = QString((*daUtf16)(blocco)).toUtf8();
        return true;
    }

    // Rows come out of the parser's queue; the file is read further only when it is empty.
    template <typename Parser> bool prossima(Parser &parser, RigaGrezza &riga) {
        while (parser.righe.empty() && !finito) {
            // Looked at only when a new block is needed: rows already queued still come out after
            // the flag is set. A stop leaves problema as it was.
            if (fermato && *fermato)
                return false;
            QByteArray blocco;
            if (!leggiBlocco(blocco))
                return false;
            if (!blocco.isEmpty()) {
                parser.leggi(blocco.constData(), std::size_t(blocco.size()));
                continue;
            }
            // An empty block is the end. fine() may still queue a last row that had no line end,
            // which the code below then hands out.
            finito = true;
            // Only the CSV parser reports an unclosed quote and its line, hence the choice at
            // compile time.
            if constexpr (std::is_same_v<Parser, LettoreCsv>) {
                if (!parser.fine()) {
                    problema = Problema::VirgoletteAperte;
                    rigaProblema = parser.lineaVirgolette();
                }
            } else {
                parser.fine();
            }
        }
        if (parser.righe.empty())
            return false;
        riga = std::move(parser.righe.front());
        parser.righe.pop_front();
        return true;
    }
};

Lettore::Lettore(const QString &percorso, const Formato &formato) : m(std::make_unique<Stato>()) {
    m->formato = formato;
    if (FoglioDiCalcolo(formato.tipo)) {
        m->cartella = std::make_unique<LettoreCartella>(percorso, formato.foglio);
        return;
    }
    m->problema = m->file.apri(percorso);
    // A file that failed to open counts as finished, so no read is tried on it.
    m->finito = m->problema != Problema::Nessuno;
    if (utf16(formato.codifica))
        m->daUtf16 = std::make_unique<QStringDecoder>(formato.codifica == Codifica::Utf16LE ? QStringDecoder::Utf16LE
                                                                                            : QStringDecoder::Utf16BE);
    if (formato.tipo == Tipo::Delimitato)
        m->csv = std::make_unique<LettoreCsv>(formato.separatore, formato.virgolette, m->utf8());
    else
        m->html = std::make_unique<TabellaHtml>(m->utf8());
}

Lettore::~Lettore() = default;

bool Lettore::prossima(RigaGrezza &riga) {
    if (m->cartella)
        return m->cartella->prossima(riga);
    if (m->problema != Problema::Nessuno)
        return false;
    if (m->csv) {
        // Whatever riga held is handed to the parser before the next row is fetched: the caller
        // must be done with it by then.
        m->csv->restituisci(std::move(riga));
        return m->prossima(*m->csv, riga);
    }
    return m->prossima(*m->html, riga);
}

bool Lettore::prossima(QStringList &valori) {
    // On false, valori keeps what the caller had in it; it is cleared only once a row has arrived.
    RigaGrezza riga;
    if (!prossima(riga))
        return false;
    valori.clear();
    for (int i = 0; i < riga.valori(); ++i)
        valori.append(Decodifica(riga.valore(i), codificaGrezza()));
    return true;
}

// Not always the file's encoding: UTF-16 has become UTF-8 on the way, and HTML and workbook values
// are taken as UTF-8 whatever formato says.
Codifica Lettore::codificaGrezza() const {
    return m->formato.tipo == Tipo::Delimitato && m->formato.codifica == Codifica::Windows1252 ? Codifica::Windows1252
                                                                                               : Codifica::Utf8;
}

Problema Lettore::problema() const { return m->cartella ? m->cartella->problema() : m->problema; }
// Stays 0 unless the CSV parser found a quote left open.
qint64 Lettore::rigaProblema() const { return m->rigaProblema; }
qint64 Lettore::letti() const { return m->cartella ? m->cartella->letti() : m->file.letti(); }
qint64 Lettore::dimensione() const { return m->cartella ? m->cartella->dimensione() : m->file.dimensione(); }
Impronta Lettore::impronta() const { return m->cartella ? m->cartella->impronta() : m->file.impronta(); }
// Only the pointer is kept, so the flag must outlive the reading.
void Lettore::fermaCon(const std::atomic<bool> *fermato) {
    m->fermato = fermato;
    if (m->cartella)
        m->cartella->fermaCon(fermato);
}

} // namespace FileImportato

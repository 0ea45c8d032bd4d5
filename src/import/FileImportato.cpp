#include "FileImportato.h"

#include "Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <csv.h>

#include <algorithm>
#include <deque>
#include <map>

namespace FileImportato {

namespace {

constexpr qint64 Blocco = 1 << 16;
constexpr qint64 Campione = 1 << 20;

const QByteArray BomUtf8("\xEF\xBB\xBF", 3);
const QByteArray BomUtf16LE("\xFF\xFE", 2);
const QByteArray BomUtf16BE("\xFE\xFF", 2);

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

// Whether the bytes are UTF-8; a sequence cut at the end of a sample counts as valid.
bool utf8Valido(const QByteArray &byte) {
    const auto *p = reinterpret_cast<const unsigned char *>(byte.constData());
    const qsizetype n = byte.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        const int seguiti = c < 0x80             ? 0
                            : (c & 0xE0) == 0xC0 ? 1
                            : (c & 0xF0) == 0xE0 ? 2
                            : (c & 0xF8) == 0xF0 ? 3
                                                 : -1;
        if (seguiti < 0 || (seguiti == 1 && c < 0xC2))
            return false;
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
        if (b == 0)
            return true;
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f')
            ++controlli;
    }
    return controlli * 100 > campione.size();
}

bool tabellaHtml(const QByteArray &campione) {
    const QByteArray inizio = campione.left(4096).trimmed().toLower();
    return inizio.startsWith("<html") || inizio.startsWith("<!doctype html") || inizio.startsWith("<table");
}

// The fields of each row, through libcsv.
class Csv {
public:
    explicit Csv(char separatore) {
        csv_init(&m_parser, 0);
        csv_set_delim(&m_parser, static_cast<unsigned char>(separatore));
        // libcsv skips blanks around an unquoted value: never the tab a tab-separated
        // file is cut at.
        if (separatore == '\t')
            csv_set_space_func(&m_parser, [](unsigned char c) { return c == ' ' ? 1 : 0; });
    }
    ~Csv() { csv_free(&m_parser); }
    Csv(const Csv &) = delete;
    Csv &operator=(const Csv &) = delete;

    void leggi(const char *dati, std::size_t n) { csv_parse(&m_parser, dati, n, campo, riga, this); }
    // At the end of the file; false when it ends inside a quoted value (then the unfinished
    // row is not given).
    bool fine() {
        // libcsv's states: 2 is "inside a field"; with quoted set, inside quotes.
        if (m_parser.pstate == 2 && m_parser.quoted)
            return false;
        csv_fini(&m_parser, campo, riga, this);
        return true;
    }

    std::deque<RigaGrezza> righe;
    // A row done with, whose memory serves the next one.
    void restituisci(RigaGrezza &&riga) {
        riga.byte.resize(0);
        riga.fine.clear();
        m_liberi.push_back(std::move(riga));
    }

private:
    static void campo(void *dati, std::size_t n, void *io) {
        RigaGrezza &r = static_cast<Csv *>(io)->m_riga;
        r.byte.append(static_cast<const char *>(dati), qsizetype(n));
        r.fine.push_back(int(r.byte.size()));
    }
    static void riga(int, void *io) {
        auto *csv = static_cast<Csv *>(io);
        csv->righe.push_back(std::move(csv->m_riga));
        if (csv->m_liberi.empty()) {
            csv->m_riga = RigaGrezza();
        } else {
            csv->m_riga = std::move(csv->m_liberi.back());
            csv->m_liberi.pop_back();
        }
    }

    csv_parser m_parser{};
    RigaGrezza m_riga;
    std::vector<RigaGrezza> m_liberi;
};

char separatoreProbabile(const QByteArray &testoUtf8) {
    // The first lines, cut with each separator: the one that gives the same number of
    // values (more than one) to the most lines wins; on a tie, the first in Separatori.
    char migliore = ';';
    int punteggio = 0;
    for (char s : Separatori) {
        Csv csv(s);
        csv.leggi(testoUtf8.constData(), std::size_t(testoUtf8.size()));
        csv.fine();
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
    default:
        return QStringLiteral("Barra verticale ( | )");
    }
}

Rilevato Rileva(const QString &percorso) {
    Rilevato r;
    const QFileInfo info(percorso);
    if (info.isDir())
        return {r.formato, Problema::Cartella};
    QFile file(percorso);
    if (!file.open(QIODevice::ReadOnly))
        return {r.formato, Problema::Illeggibile};
    const QByteArray campione = file.read(Campione);
    if (file.error() != QFileDevice::NoError)
        return {r.formato, Problema::Illeggibile};
    if (campione.isEmpty())
        return {r.formato, Problema::Vuoto};

    Formato &f = r.formato;
    if (campione.startsWith(BomUtf8))
        f.codifica = Codifica::Utf8;
    else if (campione.startsWith(BomUtf16LE))
        f.codifica = Codifica::Utf16LE;
    else if (campione.startsWith(BomUtf16BE))
        f.codifica = Codifica::Utf16BE;
    else if (nonTesto(campione))
        return {f, Problema::NonTesto};
    else {
        // The first bytes beyond plain ASCII decide: valid UTF-8, or Windows-1252.
        QByteArray dove = campione;
        auto nonAscii = [](const QByteArray &b) {
            return std::find_if(b.begin(), b.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
        };
        while (nonAscii(dove) == dove.end() && !file.atEnd())
            dove = file.read(Campione);
        const auto primo = nonAscii(dove);
        const qsizetype da = std::max<qsizetype>(0, (primo - dove.begin()) - 4);
        f.codifica = primo != dove.end() && utf8Valido(dove.mid(da, 4096)) ? Codifica::Utf8 : Codifica::Windows1252;
    }

    const QByteArray corpo = campione.mid(lunghezzaBom(f.codifica, campione));
    QByteArray utf8 = corpo;
    if (f.codifica == Codifica::Utf16LE || f.codifica == Codifica::Utf16BE)
        utf8 = QString(QStringDecoder(f.codifica == Codifica::Utf16LE ? QStringDecoder::Utf16LE
                                                                      : QStringDecoder::Utf16BE)(corpo))
                   .toUtf8();
    if (tabellaHtml(utf8)) {
        f.tipo = Tipo::TabellaHtml;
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
    QFile file;
    Formato formato;
    Problema problema = Problema::Nessuno;
    bool finito = false;
    std::unique_ptr<Csv> csv;
    std::unique_ptr<QStringDecoder> daUtf16;
    QByteArray html; // what has been read of the table, from the next row on
    qsizetype htmlDa = 0;

    bool leggiBlocco(QByteArray &blocco) {
        blocco = file.read(Blocco);
        if (file.error() != QFileDevice::NoError) {
            problema = Problema::Illeggibile;
            return false;
        }
        if (file.pos() - blocco.size() == 0)
            blocco.remove(0, lunghezzaBom(formato.codifica, blocco));
        if (daUtf16)
            blocco = QString((*daUtf16)(blocco)).toUtf8();
        return true;
    }

    bool prossimaCsv(RigaGrezza &riga) {
        while (csv->righe.empty() && !finito) {
            QByteArray blocco;
            if (!leggiBlocco(blocco))
                return false;
            if (blocco.isEmpty() && file.atEnd()) {
                finito = true;
                if (!csv->fine())
                    problema = Problema::VirgoletteAperte;
            } else {
                csv->leggi(blocco.constData(), std::size_t(blocco.size()));
            }
        }
        if (csv->righe.empty())
            return false;
        csv->restituisci(std::move(riga));
        riga = std::move(csv->righe.front());
        csv->righe.pop_front();
        return true;
    }

    bool prossimaHtml(RigaGrezza &riga);
};

namespace {

QString testoDiCella(const QByteArray &cella, Codifica codifica) {
    // Tags inside a cell are dropped; entities become their characters.
    QByteArray senzaTag;
    for (qsizetype i = 0; i < cella.size(); ++i) {
        if (cella[i] == '<') {
            const qsizetype fine = cella.indexOf('>', i);
            if (fine < 0)
                break;
            i = fine;
            continue;
        }
        senzaTag += cella[i];
    }
    const QString testo = Decodifica(senzaTag, codifica);
    QString risultato;
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype fine = testo[i] == u'&' ? testo.indexOf(u';', i) : -1;
        if (fine < 0 || fine - i > 10) {
            risultato += testo[i];
            continue;
        }
        static const std::map<QString, char32_t> nominate = {
            {QStringLiteral("amp"), U'&'},  {QStringLiteral("lt"), U'<'},    {QStringLiteral("gt"), U'>'},
            {QStringLiteral("quot"), U'"'}, {QStringLiteral("apos"), U'\''}, {QStringLiteral("nbsp"), U' '}};
        const QStringView nome = QStringView(testo).mid(i + 1, fine - i - 1);
        char32_t c = 0;
        bool ok = true;
        if (nome.startsWith(u"#x") || nome.startsWith(u"#X"))
            c = char32_t(nome.mid(2).toUInt(&ok, 16));
        else if (nome.startsWith(u'#'))
            c = char32_t(nome.mid(1).toUInt(&ok, 10));
        else if (const auto n = nominate.find(nome.toString()); n != nominate.end())
            c = n->second;
        else
            ok = false;
        if (!ok || c == 0 || c > 0x10FFFF) {
            risultato += testo[i];
            continue;
        }
        risultato += QString::fromUcs4(&c, 1);
        i = fine;
    }
    return risultato;
}

qsizetype trova(const QByteArray &dove, const char *cosa, qsizetype da) {
    // Tags in any case: the file may come from elsewhere than the export.
    const qsizetype n = qsizetype(std::strlen(cosa));
    for (qsizetype i = da; i + n <= dove.size(); ++i) {
        i = dove.indexOf('<', i);
        if (i < 0)
            return -1;
        if (qstrnicmp(dove.constData() + i, cosa, n) == 0)
            return i;
    }
    return -1;
}

} // namespace

bool Lettore::Stato::prossimaHtml(RigaGrezza &riga) {
    for (;;) {
        const qsizetype inizio = trova(html, "<tr", htmlDa);
        const qsizetype fine = inizio < 0 ? -1 : trova(html, "</tr>", inizio);
        if (fine >= 0) {
            riga = RigaGrezza();
            for (qsizetype c = trova(html, "<t", inizio + 3); c >= 0 && c < fine;) {
                const char tipo = char(html[c + 2] | 0x20);
                if (tipo != 'd' && tipo != 'h') {
                    c = trova(html, "<t", c + 2);
                    continue;
                }
                const qsizetype apertura = html.indexOf('>', c);
                qsizetype chiusura = trova(html, "</t", apertura);
                if (apertura < 0 || chiusura < 0 || chiusura > fine)
                    chiusura = fine;
                // A cell's text comes out of its entities decoded: it is given on in UTF-8.
                riga.byte += testoDiCella(html.mid(apertura + 1, chiusura - apertura - 1), formato.codifica).toUtf8();
                riga.fine.push_back(int(riga.byte.size()));
                c = trova(html, "<t", chiusura + 3);
                if (c >= 0 && c >= fine)
                    break;
            }
            htmlDa = fine + 5;
            if (htmlDa > (1 << 20)) { // what is done goes
                html.remove(0, htmlDa);
                htmlDa = 0;
            }
            return true;
        }
        if (finito)
            return false;
        QByteArray blocco;
        if (!leggiBlocco(blocco))
            return false;
        if (blocco.isEmpty() && file.atEnd())
            finito = true;
        html += blocco;
    }
}

Lettore::Lettore(const QString &percorso, const Formato &formato) : m(std::make_unique<Stato>()) {
    m->file.setFileName(percorso);
    m->formato = formato;
    if (!m->file.open(QIODevice::ReadOnly)) {
        m->problema = QFileInfo(percorso).isDir() ? Problema::Cartella : Problema::Illeggibile;
        m->finito = true;
    }
    if (formato.codifica == Codifica::Utf16LE || formato.codifica == Codifica::Utf16BE)
        m->daUtf16 = std::make_unique<QStringDecoder>(formato.codifica == Codifica::Utf16LE ? QStringDecoder::Utf16LE
                                                                                            : QStringDecoder::Utf16BE);
    if (formato.tipo == Tipo::Delimitato)
        m->csv = std::make_unique<Csv>(formato.separatore);
}

Lettore::~Lettore() = default;

bool Lettore::prossima(RigaGrezza &riga) {
    if (m->problema != Problema::Nessuno)
        return false;
    return m->formato.tipo == Tipo::Delimitato ? m->prossimaCsv(riga) : m->prossimaHtml(riga);
}

bool Lettore::prossima(QStringList &valori) {
    RigaGrezza riga;
    if (!prossima(riga))
        return false;
    valori.clear();
    for (int i = 0; i < riga.valori(); ++i)
        valori.append(Decodifica(riga.valore(i), codificaGrezza()));
    return true;
}

Codifica Lettore::codificaGrezza() const {
    return m->formato.tipo == Tipo::Delimitato && m->formato.codifica == Codifica::Windows1252 ? Codifica::Windows1252
                                                                                               : Codifica::Utf8;
}

Problema Lettore::problema() const { return m->problema; }
qint64 Lettore::letti() const { return m->file.isOpen() ? m->file.pos() : 0; }
qint64 Lettore::dimensione() const { return m->file.size(); }

} // namespace FileImportato

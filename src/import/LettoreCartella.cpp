/*
 * Hands out the rows of one workbook sheet one at a time, and separately lists a workbook's sheet
 * names. The constructor picks the source: rows saved by an earlier reading when there are some
 * for this file and sheet, otherwise the sheet's own XML, whose rows are saved as they pass. After
 * that, prossima draws from that source until it answers false, and m_problema tells a failure
 * from a plain end. LeggiLibro stands apart and opens the workbook for itself.
 */
#include "LettoreCartella.h"

#include "FoglioOds.h"
#include "FoglioXlsx.h"
#include "RigheOds.h"
#include "RigheXlsx.h"
#include "XmlFlusso.h"

namespace FileImportato {

namespace {

// The names of an .ods file's tables, found by their start tags in the bytes of
// content.xml as they stream past: a fraction of what parsing the whole XML costs (the
// chosen sheet's rows are parsed later anyway). A file whose tables carry another prefix
// than "table" (none seen) is parsed as XML instead.
class NomiTabelle {
public:
    // Blocks may cut a tag anywhere, so what is not yet settled stays in m_resto for the next
    // call. Each turn takes whichever comes first, a start tag or an end tag, since the depth is
    // right only if they are counted in document order.
    void leggi(const QByteArray &blocco) {
        m_resto += blocco;
        qsizetype da = 0;
        for (;;) {
            const qsizetype tag = m_resto.indexOf(Tag, da), fine = m_resto.indexOf(Fine, da);
            if (fine >= 0 && (tag < 0 || fine < tag)) { // a table ends: one within a cell, or a sheet
                m_profondita = std::max(0, m_profondita - 1);
                da = fine + Fine.size();
                continue;
            }
            if (tag < 0) {
                // The last 14 bytes stay, enough for the beginning of either tag cut by the
                // block's end; max keeps da from going back over what was already counted.
                da = std::max(da, m_resto.size() - Fine.size());
                break;
            }
            const qsizetype chiusa = m_resto.indexOf('>', tag);
            if (chiusa < 0) {
                da = tag;
                break;
            }
            if (m_profondita == 0) { // tables within a cell are no sheets
                const QByteArray attributi = m_resto.mid(tag, chiusa - tag);
                const qsizetype nome = attributi.indexOf(" table:name=\"");
                const qsizetype fine = nome < 0 ? -1 : attributi.indexOf('"', nome + 13);
                // A table without a name still gets an entry, so that a name's place in the list
                // remains the sheet's index.
                nomi.append(fine < 0 ? QString() : testoXml(attributi.mid(nome + 13, fine - nome - 13)));
            }
            // A self-closed tag has no end tag to bring the depth back down, so it is not counted.
            m_profondita += m_resto[chiusa - 1] != '/';
            da = chiusa + 1;
        }
        m_resto.remove(0, da);
        if (m_resto.size() > (1 << 20)) // a start tag this long is no table's
            m_resto.clear();
    }
    QStringList nomi;

private:
    static QString testoXml(const QByteArray &valore) {
        QString s = QString::fromUtf8(valore);
        s.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        s.replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"));
        // The ampersand comes last: "&amp;lt;" must become "&lt;", and replacing it first would
        // turn it into "<".
        return s.replace(QLatin1String("&amp;"), QLatin1String("&"));
    }

    inline static const QByteArray Tag = QByteArrayLiteral("<table:table "), Fine = QByteArrayLiteral("</table:table>");
    QByteArray m_resto;
    int m_profondita = 0;
};

// Every block of content.xml to leggi (a function taking the block, false to stop on
// malformed XML); the problem, if any.
template <typename Leggi>
Problema percorri(CartellaDiLavoro &cartella, const std::atomic<bool> *fermato, Leggi leggi) {
    if (const Problema p = cartella.apriFlusso("content.xml"); p != Problema::Nessuno)
        return p;
    for (QByteArray blocco;;) {
        if (fermato && *fermato)
            return Problema::Illeggibile;
        if (const Problema p = cartella.blocco(blocco); p != Problema::Nessuno)
            return p;
        // The empty block that marks the end is passed on too, before returning, because an XML
        // parser needs it to close the document.
        if (!leggi(blocco))
            return Problema::Danneggiato;
        if (blocco.isEmpty())
            return Problema::Nessuno;
    }
}

} // namespace

// Whenever m_problema is Nessuno at the end, either m_lettura or m_righe is set; prossima relies
// on this and checks m_problema before using them.
LettoreCartella::LettoreCartella(const QString &percorso, int foglio) : m_percorso(percorso), m_foglio(foglio) {
    m_problema = m_cartella.apri(percorso);
    if (m_problema != Problema::Nessuno)
        return;
    if (auto salvate = RigheSalvate::Cerca(percorso, m_cartella.impronta(), foglio)) {
        m_lettura = std::make_unique<RigheSalvate::Lettura>(std::move(salvate));
        return;
    }
    m_salvate = RigheSalvate::Nuove(percorso);
    if (m_cartella.genere() == CartellaDiLavoro::Genere::Ods) {
        m_stili = std::make_unique<StiliOds>();
        m_problema = m_stili->carica(m_cartella);
        // The content stream is opened only after the styles are loaded, as both are read through
        // the same m_cartella.
        if (m_problema == Problema::Nessuno)
            m_problema = m_cartella.apriFlusso("content.xml");
        m_righe = std::make_unique<RigheOds>(m_cartella, foglio, *m_stili);
        return;
    }
    m_libro = std::make_unique<LibroXlsx>();
    m_problema = m_libro->carica(m_cartella, true);
    if (m_problema != Problema::Nessuno)
        return;
    if (foglio < 0 || std::size_t(foglio) >= m_libro->fogli().size())
        m_problema = Problema::NonCartellaDiLavoro;
    else
        m_problema = m_cartella.apriFlusso(m_libro->fogli()[std::size_t(foglio)].parte);
    m_righe = std::make_unique<RigheXlsx>(m_cartella, *m_libro);
}

LettoreCartella::~LettoreCartella() = default;

// Passes riga through unchanged. A row that cannot be added drops the saving, not the reading.
// Rows are kept only at a true end: a false answer without m_finito, or with a problem, would
// otherwise leave a partial sheet to be taken for the whole.
bool LettoreCartella::salva(bool riga, const RigaGrezza &letta, qint64 volte) {
    if (!m_salvate)
        return riga;
    if (riga) {
        if (!m_salvate->aggiungi(letta, volte))
            m_salvate.reset();
    } else if (m_finito && m_problema == Problema::Nessuno) {
        // The whole sheet: kept for the next reading.
        RigheSalvate::Conserva(std::move(m_salvate), m_percorso, m_cartella.impronta(), m_foglio);
    }
    return riga;
}

bool LettoreCartella::prossima(RigaGrezza &riga) {
    if (m_problema != Problema::Nessuno)
        return false;
    // Repeats of the last row are served before anything new is read.
    if (m_ancora > 0) {
        if (m_fermato && *m_fermato)
            return false;
        --m_ancora;
        riga = m_ripetuta;
        return true;
    }
    qint64 volte = 1;
    bool letta = false;
    if (m_lettura) {
        if (m_fermato && *m_fermato)
            return false;
        letta = m_lettura->prossima(riga, volte);
        if (m_lettura->errore())
            m_problema = Problema::Illeggibile;
    } else {
        letta = m_righe->prossima(riga, volte, m_fermato);
        m_problema = m_righe->problema();
        m_finito = m_righe->finita();
        // Must follow the two lines above, since salva looks at m_finito and m_problema.
        salva(letta, riga, volte);
    }
    // A row read with volte 3 is returned now and leaves m_ancora at 2, so the next two calls give
    // copies of it.
    if (letta && volte > 1) {
        m_ripetuta = riga;
        m_ancora = volte - 1;
    }
    return letta;
}

Libro LeggiLibro(const QString &percorso, const std::atomic<bool> *fermato) {
    Libro l;
    CartellaDiLavoro cartella;
    if ((l.problema = cartella.apri(percorso, false)) != Problema::Nessuno)
        return l;
    l.genere = cartella.genere();
    if (l.genere == CartellaDiLavoro::Genere::Xlsx) {
        LibroXlsx libro;
        l.problema = libro.carica(cartella, false);
        for (const FoglioDelLibro &f : libro.fogli())
            l.fogli.append(f.nome);
        return l;
    }
    NomiTabelle scansione;
    l.problema = percorri(cartella, fermato, [&](const QByteArray &b) {
        scansione.leggi(b);
        return true;
    });
    l.fogli = scansione.nomi;
    // No name found and no problem: percorri opens content.xml again from its start, this time for
    // the full parser.
    if (l.problema == Problema::Nessuno && l.fogli.isEmpty()) {
        FoglioOds nomi(FoglioOds::Nomi);
        XmlFlusso<FoglioOds> xml(nomi);
        l.problema = percorri(cartella, fermato, [&](const QByteArray &b) {
            return xml.leggi(b.constData(), std::size_t(b.size()), b.isEmpty());
        });
        l.fogli = nomi.nomi;
    }
    // A list cut short by a problem is emptied, so that it is not taken for the complete one.
    if (l.problema != Problema::Nessuno)
        l.fogli.clear();
    else if (l.fogli.isEmpty())
        l.problema = Problema::NonCartellaDiLavoro;
    return l;
}

} // namespace FileImportato

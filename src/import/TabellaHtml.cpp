/*
 * Turns a stream of HTML bytes into rows with a three-state machine whose state outlives each call
 * of leggi, so a tag or comment may be split between two blocks. Text goes to the open cell as raw
 * bytes and is decoded only when the cell closes, which keeps split entities and multi-byte
 * characters whole. A new row or cell first closes the one left open before it. Call fine after
 * the last block, or a row still open never reaches righe.
 */
#include "TabellaHtml.h"

#include "Windows1252.h"

#include <QString>

#include <map>

namespace FileImportato {

namespace {

bool lettera(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// The entity at the start of testo (after its "&"), as a character; 0 when it is none.
char32_t entita(QStringView nome) {
    static const std::map<QString, char32_t> nominate = {
        {QStringLiteral("amp"), U'&'},  {QStringLiteral("lt"), U'<'},    {QStringLiteral("gt"), U'>'},
        {QStringLiteral("quot"), U'"'}, {QStringLiteral("apos"), U'\''}, {QStringLiteral("nbsp"), U' '}};
    bool ok = true;
    char32_t c = 0;
    if (nome.startsWith(u"#x") || nome.startsWith(u"#X"))
        c = char32_t(nome.mid(2).toUInt(&ok, 16));
    else if (nome.startsWith(u'#'))
        c = char32_t(nome.mid(1).toUInt(&ok, 10));
    else if (const auto n = nominate.find(nome.toString()); n != nominate.end())
        c = n->second;
    else
        ok = false;
    return ok && c != 0 && c <= 0x10FFFF ? c : 0;
}

} // namespace

QByteArray TestoDiCella(const QByteArray &cella, bool utf8) {
    const QString testo = utf8 ? QString::fromUtf8(cella) : Windows1252::decodifica(cella);
    QString risultato;
    risultato.reserve(testo.size());
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const qsizetype fine = testo[i] == u'&' ? testo.indexOf(u';', i) : -1;
        // At most nine characters may stand between "&" and ";". Otherwise, or when the name is
        // unknown, the "&" is kept as text and reading goes on right after it.
        const char32_t c = fine > i && fine - i <= 10 ? entita(QStringView(testo).mid(i + 1, fine - i - 1)) : 0;
        if (c == 0) {
            risultato += testo[i];
            continue;
        }
        risultato += QString::fromUcs4(&c, 1);
        // Going on after the ";" means a result is never read again: "&amp;lt;" gives "&lt;", not
        // "<".
        i = fine;
    }
    return risultato.toUtf8();
}

void TabellaHtml::leggi(const char *dati, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        carattere(dati[i]);
}

void TabellaHtml::nellaCella(char c) {
    if (!m_cella)
        return;
    if (m_testo.size() < ValoreMassimo)
        m_testo += c;
    else
        m_oltre += Caratteri(&c, 1, m_utf8);
}

void TabellaHtml::carattere(char c) {
    switch (m_stato) {
    case Stato::Testo:
        if (c == '<') {
            m_stato = Stato::Tag;
            m_tag.clear();
            m_virgolette = 0;
        } else {
            nellaCella(c);
        }
        return;
    case Stato::Commento:
        // Tested before the count is updated: at the ">" of "-->" it is still 2, and any other
        // character resets it.
        if (c == '>' && m_trattini >= 2)
            m_stato = Stato::Testo;
        m_trattini = c == '-' ? m_trattini + 1 : 0;
        return;
    case Stato::Tag:
        break;
    }
    if (m_tag.isEmpty() && !lettera(c) && c != '/' && c != '!') {
        // "a < b": no tag, just text.
        m_stato = Stato::Testo;
        nellaCella('<');
        // The character is read again as text because it may open a tag itself, as the second "<"
        // of "<<td>" does.
        carattere(c);
        return;
    }
    if (m_virgolette) {
        if (c == m_virgolette)
            m_virgolette = 0;
        return;
    }
    if (c == '>') {
        m_stato = Stato::Testo;
        tag();
        return;
    }
    // A quote counts only after the space that ends the tag's name; from there to its match a ">"
    // does not close the tag.
    if ((c == '"' || c == '\'') && m_tag.contains(' ')) {
        m_virgolette = c;
        return;
    }
    if (c == '\t' || c == '\n' || c == '\r')
        c = ' ';
    // Only the first 16 bytes are kept, in lower case, enough for every name compared in tag(), so
    // long attributes take no memory.
    if (m_tag.size() < 16)
        m_tag += char(lettera(c) ? c | 0x20 : c);
    if (m_tag == "!--") {
        m_stato = Stato::Commento;
        m_trattini = 0;
    }
}

void TabellaHtml::tag() {
    qsizetype fineNome = 0;
    // A slash ends the name except in first place: "br/" gives "br", while "/td" stays whole.
    while (fineNome < m_tag.size() && m_tag[fineNome] != ' ' && (m_tag[fineNome] != '/' || fineNome == 0))
        ++fineNome;
    const QByteArray nome = m_tag.left(fineNome);
    if (nome == "tr") {
        chiudiRiga();
        m_riga = true;
    } else if (nome == "td" || nome == "th") {
        chiudiCella();
        // A cell without a "tr" before it opens its row itself, otherwise chiudiRiga would not
        // deliver it.
        m_riga = true;
        m_cella = true;
    } else if (nome == "/td" || nome == "/th") {
        chiudiCella();
    } else if (nome == "/tr" || nome == "table" || nome == "/table") {
        chiudiRiga();
    } else if (nome == "br" && m_cella && m_testo.size() < ValoreMassimo) {
        m_testo += '\n';
    }
}

void TabellaHtml::chiudiCella() {
    if (!m_cella)
        return;
    const QByteArray testo = TestoDiCella(m_testo, m_utf8);
    // The full length is passed only for a cell that was cut: the characters of the decoded text
    // plus those counted past the limit; -1 says nothing was left out.
    m_corrente.aggiungi(testo.constData(), testo.size(),
                        m_oltre > 0 ? Caratteri(testo.constData(), testo.size(), true) + m_oltre : -1);
    m_testo.clear();
    m_oltre = 0;
    m_cella = false;
}

void TabellaHtml::chiudiRiga() {
    // The cell goes first because it is added to m_corrente, which is moved away below.
    chiudiCella();
    if (!m_riga)
        return;
    righe.push_back(std::move(m_corrente));
    m_corrente = RigaGrezza();
    m_riga = false;
}

void TabellaHtml::fine() { chiudiRiga(); }

} // namespace FileImportato

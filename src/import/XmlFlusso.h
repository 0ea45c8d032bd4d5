#pragma once

#include <expat.h>

#include <cstring>

namespace FileImportato {

// A name without its prefix.
inline const char *NomeLocale(const char *nome) {
    const char *dopo = std::strchr(nome, ':');
    return dopo ? dopo + 1 : nome;
}

// The value of an attribute by its local name, or null.
inline const char *AttributoXml(const char **attributi, const char *nome) {
    for (; *attributi; attributi += 2)
        if (std::strcmp(NomeLocale(attributi[0]), nome) == 0)
            return attributi[1];
    return nullptr;
}

// An XML part of a workbook read as a stream through expat: the handler (a class with
// inizio(nome, attributi), fine(nome) and testo(dati, n)) sees each element by its local
// name, its prefix left out (expat's namespace processing would copy every name, and
// costs a third of the reading; the names the readers look for are unambiguous without
// it). A document type declaration stops the reading: a workbook never has one, and it
// is where entity tricks live.
template <typename Gestore> class XmlFlusso {
public:
    explicit XmlFlusso(Gestore &gestore) : m_parser(XML_ParserCreate("UTF-8")), m_gestore(gestore) {
        XML_SetUserData(m_parser, this);
        XML_SetElementHandler(m_parser, &XmlFlusso::inizio, &XmlFlusso::fine);
        XML_SetCharacterDataHandler(m_parser, &XmlFlusso::testo);
        XML_SetStartDoctypeDeclHandler(m_parser, &XmlFlusso::tipo);
    }
    ~XmlFlusso() { XML_ParserFree(m_parser); }
    XmlFlusso(const XmlFlusso &) = delete;
    XmlFlusso &operator=(const XmlFlusso &) = delete;

    // False when the XML is not well formed or has a document type.
    bool leggi(const char *dati, std::size_t n, bool ultimo) {
        return !m_rifiutato && XML_Parse(m_parser, dati, int(n), ultimo) == XML_STATUS_OK;
    }

private:
    static void inizio(void *io, const char *nome, const char **attributi) {
        static_cast<XmlFlusso *>(io)->m_gestore.inizio(NomeLocale(nome), attributi);
    }
    static void fine(void *io, const char *nome) { static_cast<XmlFlusso *>(io)->m_gestore.fine(NomeLocale(nome)); }
    static void testo(void *io, const char *dati, int n) {
        static_cast<XmlFlusso *>(io)->m_gestore.testo(dati, n);
    }
    static void tipo(void *io, const char *, const char *, const char *, int) {
        auto *x = static_cast<XmlFlusso *>(io);
        x->m_rifiutato = true;
        XML_StopParser(x->m_parser, XML_FALSE);
    }

    XML_Parser m_parser;
    Gestore &m_gestore;
    bool m_rifiutato = false;
};

} // namespace FileImportato

#include "FoglioOds.h"

#include "ValoriFoglio.h"
#include "XmlFlusso.h"

#include <cstdlib>

namespace FileImportato {

namespace {

qint64 ripetizioni(const char **a, const char *nome) {
    const char *r = AttributoXml(a, nome);
    const qint64 n = r ? std::atoll(r) : 1;
    return std::clamp<qint64>(n, 1, RigheMassime);
}

bool uguale(const char *a, const char *b) { return std::strcmp(a, b) == 0; }

} // namespace

void FoglioOds::inizio(const char *nome, const char **a) {
    if (finito)
        return;
    if (uguale(nome, "table")) {
        if (m_inTabella) {
            ++m_annidate;
            return;
        }
        if (m_foglio == Nomi) {
            const char *n = AttributoXml(a, "name");
            nomi.append(n ? QString::fromUtf8(n) : QString());
        }
        m_inTabella = m_tabelle++ == m_foglio;
        return;
    }
    if (!m_inTabella || m_annidate)
        return;
    if (uguale(nome, "table-row")) {
        m_inRiga = true;
        m_ripetiRiga = ripetizioni(a, "number-rows-repeated");
        m_riga.svuota();
        m_colonna = m_celleVuote = 0;
    } else if (m_inRiga && (uguale(nome, "table-cell") || uguale(nome, "covered-table-cell"))) {
        m_inCella = true;
        m_coperta = uguale(nome, "covered-table-cell");
        m_ripetiCella = int(std::min<qint64>(ripetizioni(a, "number-columns-repeated"), ColonneMassime));
        const char *tipo = AttributoXml(a, "value-type");
        m_tipo = tipo ? tipo : "";
        const char *valore = m_tipo == "float"     ? AttributoXml(a, "value")
                             : m_tipo == "date"    ? AttributoXml(a, "date-value")
                             : m_tipo == "boolean" ? AttributoXml(a, "boolean-value")
                                                   : nullptr;
        m_valore = valore ? valore : "";
        m_cella.svuota();
        m_paragrafi = m_nascosto = 0;
    } else if (m_inCella) {
        if (uguale(nome, "annotation"))
            ++m_nascosto; // a comment on the cell, not its text
        else if (m_nascosto)
            return;
        else if (uguale(nome, "p") || uguale(nome, "h")) {
            if (m_paragrafi++)
                m_cella.aggiungi("\n", 1);
        } else if (uguale(nome, "s")) {
            const char *c = AttributoXml(a, "c");
            const int n = std::clamp(c ? std::atoi(c) : 1, 1, ValoreMassimo);
            m_cella.aggiungi(QByteArray(n, ' '));
        } else if (uguale(nome, "tab")) {
            m_cella.aggiungi("\t", 1);
        } else if (uguale(nome, "line-break")) {
            m_cella.aggiungi("\n", 1);
        }
    }
}

void FoglioOds::testo(const char *dati, int n) {
    if (m_inCella && m_paragrafi && !m_nascosto && !m_coperta)
        m_cella.aggiungi(dati, n);
}

void FoglioOds::cella() {
    using namespace ValoriFoglio;
    QByteArray valore;
    if (m_coperta)
        m_cella.svuota(); // the hidden part of a merged cell
    else if (m_tipo == "float")
        valore = NumeroDaTesto(m_valore);
    else if (m_tipo == "date")
        valore = DataIso(m_valore);
    else if (m_tipo == "boolean")
        valore = Booleano(m_valore == "true" || m_valore == "1");
    if (!valore.isEmpty()) {
        m_cella.svuota();
        m_cella.aggiungi(valore);
    }
    if (m_cella.vuota()) {
        m_celleVuote += m_ripetiCella;
        return;
    }
    m_colonna += m_celleVuote;
    m_celleVuote = 0;
    const int volte = std::min(m_ripetiCella, ColonneMassime - m_colonna);
    if (volte > 0)
        m_cella.metti(m_riga, m_colonna, volte);
    m_colonna += std::max(0, volte);
}

void FoglioOds::riga() {
    righe.push_back(std::move(m_riga));
    numeri.push_back(m_ripetiRiga);
    m_riga = RigaGrezza();
}

void FoglioOds::fine(const char *nome) {
    if (finito)
        return;
    if (uguale(nome, "table")) {
        if (m_annidate) {
            --m_annidate;
        } else if (m_inTabella) {
            m_inTabella = false;
            finito = m_foglio >= 0;
        }
        return;
    }
    if (!m_inTabella || m_annidate)
        return;
    if (m_inCella && (uguale(nome, "table-cell") || uguale(nome, "covered-table-cell"))) {
        m_inCella = false;
        cella();
    } else if (m_inCella && uguale(nome, "annotation")) {
        --m_nascosto;
    } else if (m_inRiga && uguale(nome, "table-row")) {
        m_inRiga = false;
        riga();
    }
}

} // namespace FileImportato

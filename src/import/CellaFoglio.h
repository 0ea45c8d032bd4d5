#pragma once

#include "RigaGrezza.h"
#include "EscapeXlsx.h"

#include <algorithm>

namespace FileImportato {

// A workbook's cell text as it is read, kept up to ValoreMassimo bytes and only counted
// beyond; then put in its column of the row (the columns before it left empty).
class CellaFoglio {
public:
    void svuota() {
        m_byte.resize(0);
        m_oltre = 0;
        m_senzaValore = false;
    }
    void aggiungi(const char *dati, qsizetype n) {
        const qsizetype posto = std::max<qsizetype>(0, ValoreMassimo - m_byte.size());
        m_byte.append(dati, std::min(n, posto));
        if (n > posto)
            m_oltre += Caratteri(dati + posto, n - posto, true);
    }
    void aggiungi(const QByteArray &testo) { aggiungi(testo.constData(), testo.size()); }
    // Characters beyond the kept bytes, only counted.
    void conta(qint64 caratteri) { m_oltre += caratteri; }
    qint64 oltre() const { return m_oltre; }
    bool vuota() const { return m_byte.isEmpty() && m_oltre == 0 && !m_senzaValore; }
    const QByteArray &byte() const { return m_byte; }

    // Into column colonna (from 0) of the row, which must not have reached it yet, and
    // into the volte - 1 columns after it (its bytes kept once).
    void metti(RigaGrezza &riga, int colonna, int volte = 1) const {
        riga.finoA(colonna);
        riga.aggiungi(m_byte.constData(), m_byte.size(),
                      m_oltre ? Caratteri(m_byte.constData(), m_byte.size(), true) + m_oltre : -1);
        if (m_senzaValore && riga.valori() > 0 && riga.oltre == 0)
            riga.senzaValore.push_back(riga.valori() - 1);
        riga.ripeti(volte - 1);
    }
    // A formula cell whose value the file does not keep (a notice tells it).
    void senzaValore() { m_senzaValore = true; }
    // An .xlsx text's escapes as the spreadsheet shows them: "_x000D_" is a carriage
    // return, "_x005F_" the underscore of a text that holds "_x" itself.
    void decodificaEscape() { m_byte = EscapeXlsx::Senza(m_byte); }

private:
    QByteArray m_byte;
    qint64 m_oltre = 0;
    bool m_senzaValore = false;
};

// A sheet's XML is parsed in pieces of about this size, a few at a time (small enough that
// what a piece's rows can expand to stays small); a head this long before the rows, or a
// row this long, is not one the pieces can be cut from.
inline constexpr qsizetype DimensionePezzo = 256 << 10;
inline constexpr std::size_t PezziInVolo = 4;
inline constexpr qsizetype TestaMassima = 4 << 20;

// A sheet's limits: no cell lies beyond them.
inline constexpr int ColonneMassime = 16384;
inline constexpr qint64 RigheMassime = 1048576;

} // namespace FileImportato

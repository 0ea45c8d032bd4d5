#pragma once

#include "CartellaDiLavoro.h"
#include "FormatoNumero.h"

#include <QHash>

namespace FileImportato {

// The number format of each cell style of an .ods file: its data styles (in styles.xml and
// among the automatic styles at the head of content.xml, before the body) turned into
// format codes, a style's conditions ("value()>=0" and the like) into sections, and each
// cell style's format found through its parents. Read once, then only read.
class StiliOds {
public:
    // Leaves no part open; a damaged styles.xml is read as having no styles.
    Problema carica(CartellaDiLavoro &cartella);
    // The format of a cell style; null for a style without one (General).
    const FormatoNumero *formato(const char *stile) const;

    // What the reading gathers (used by the parts' handler).
    struct Dati {
        QByteArray codice;
        std::vector<std::pair<QByteArray, QByteArray>> condizioni; // "value()>=0", the style it applies
    };
    struct Cella {
        QByteArray dati, genitore;
    };
    QHash<QByteArray, Dati> dati;
    QHash<QByteArray, Cella> celle;

private:
    QByteArray codice(const QByteArray &nome) const;
    std::vector<FormatoNumero> m_formati;
    QHash<QByteArray, std::size_t> m_celle; // each cell style's among them
};

} // namespace FileImportato

/*
 * Fills text objects from a template's values, turns a page's format, orientation and margins into
 * a Qt page layout, and finds a template's objects by name.
 */
#include "Modello.h"

#include <stdexcept>

OggettoReport OggettoReport::Testo(const char *nome, QRectF mm, const char *famiglia, qreal punti, bool grassetto,
                                   QColor colore, QColor riempimento, Qt::Alignment allineamento,
                                   const QString &testo) {
    OggettoReport o;
    o.nome = QString::fromLatin1(nome);
    o.mm = mm;
    o.famiglia = QString::fromLatin1(famiglia);
    o.punti = punti;
    o.grassetto = grassetto;
    o.colore = colore;
    o.riempimento = riempimento;
    o.allineamento = allineamento;
    o.testo = testo;
    return o;
}

QPageLayout PaginaReport::layout() const {
    return QPageLayout(QPageSize(formato), orientamento, margini, QPageLayout::Millimeter);
}

// A4 portrait with the default 10 mm margins gives about 190 by 277.
QSizeF PaginaReport::area() const { return layout().paintRect(QPageLayout::Millimeter).size(); }

OggettoReport &ModelloReport::oggetto(const QString &nome) {
    // The first match wins if a name occurs twice. The reference points into the vector, so adding
    // objects can invalidate it.
    for (OggettoReport &o : oggetti)
        if (o.nome == nome)
            return o;
    throw std::logic_error("report object not in the template: " + nome.toStdString());
}

#pragma once

#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QString>

#include <vector>

// A report template as data: a page and objects placed on it in millimetres from the
// top-left corner of the printable area (or of their band). Texts print literally, on
// one line, cut at their box.
struct OggettoReport {
    enum class Tipo { Testo, Immagine, Linea };
    QString nome;
    Tipo tipo = Tipo::Testo;
    QRectF mm;
    QString famiglia;
    qreal punti = 10;
    bool grassetto = false;
    QColor colore = Qt::black;
    QColor riempimento; // invalid: no fill
    Qt::Alignment allineamento = Qt::AlignLeft;
    QString testo;
    QImage immagine;

    // A text object, as the templates list them.
    static OggettoReport Testo(const char *nome, QRectF mm, const char *famiglia, qreal punti, bool grassetto,
                               QColor colore, QColor riempimento, Qt::Alignment allineamento, const QString &testo);
};

struct PaginaReport {
    QPageSize::PageSizeId formato = QPageSize::A4;
    QPageLayout::Orientation orientamento = QPageLayout::Portrait;
    QMarginsF margini{10, 10, 10, 10};

    QPageLayout layout() const;
    // The printable area's size in millimetres.
    QSizeF area() const;
};

struct ModelloReport {
    PaginaReport pagina;
    std::vector<OggettoReport> oggetti;

    // The object of that name; the template holds every name it is asked for.
    OggettoReport &oggetto(const QString &nome);
};

#pragma once

#include "Modello.h"

#include <QHash>
#include <QRawFont>

class QPainter;

// Draws report objects with a painter on a paged device, millimetres turned into the
// device's units: texts in their font on their fill, on one line, cut at their box.
class DisegnoReport {
public:
    explicit DisegnoReport(QPainter &painter);
    // Draws the object moved by origine (its band's place on the page), in millimetres.
    void disegna(const OggettoReport &oggetto, QPointF origine = {});

private:
    QRectF inUnita(const QRectF &mm) const;
    void impostaFont(const OggettoReport &o);
    QPainter &m_painter;
    qreal m_unitaPerMm;
    // The font last set, so that a run of lines in one font sets it once.
    QString m_famiglia;
    qreal m_punti = 0;
    bool m_grassetto = false;
    bool m_passoFisso = false;
    qreal m_larghezzaCarattere = 0, m_ascesa = 0, m_discesa = 0;
    // A fixed-pitch line is drawn as glyphs at their columns: no text shaping for each of
    // a hundred thousand lines.
    QRawFont m_glifi;
    QHash<char16_t, quint32> m_glifoDi;
    QList<quint32> m_indici;
    QList<QPointF> m_posizioni;
    void disegnaAPassoFisso(QStringView testo, QPointF inizio);
};

#include "Disegno.h"

#include <QPaintDevice>
#include <QGlyphRun>
#include <QPainter>

namespace {
// The gap between a text and the edge of its box, as report designers leave it.
constexpr qreal MargineTesto = 0.5;
constexpr qreal SpessoreLinea = 0.25;
} // namespace

DisegnoReport::DisegnoReport(QPainter &painter)
    : m_painter(painter), m_unitaPerMm(painter.device()->logicalDpiX() / 25.4) {}

QRectF DisegnoReport::inUnita(const QRectF &mm) const {
    return QRectF(mm.x() * m_unitaPerMm, mm.y() * m_unitaPerMm, mm.width() * m_unitaPerMm, mm.height() * m_unitaPerMm);
}

void DisegnoReport::disegna(const OggettoReport &o, QPointF origine) {
    const QRectF area = inUnita(o.mm.translated(origine));
    switch (o.tipo) {
    case OggettoReport::Tipo::Linea:
        m_painter.setPen(QPen(Qt::black, SpessoreLinea * m_unitaPerMm));
        m_painter.drawLine(area.topLeft(), area.topRight());
        return;
    case OggettoReport::Tipo::Immagine:
        m_painter.drawImage(area, o.immagine);
        return;
    case OggettoReport::Tipo::Testo:
        break;
    }
    if (o.riempimento.isValid())
        m_painter.fillRect(area, o.riempimento);
    impostaFont(o);
    m_painter.setPen(o.colore);
    const qreal margine = MargineTesto * m_unitaPerMm;
    const QRectF dentro = area.adjusted(margine, 0, -margine, 0);
    const int allineamento = int(o.allineamento | Qt::AlignVCenter) | Qt::TextSingleLine;
    if (m_passoFisso && (o.allineamento & Qt::AlignLeft)) {
        // A fixed-pitch line is cut at its box by counting characters: no clip to set
        // and undo for each of thousands of lines.
        const int caratteri = int((area.right() - dentro.left()) / m_larghezzaCarattere);
        const qreal base = dentro.center().y() + (m_ascesa - m_discesa) / 2;
        disegnaAPassoFisso(QStringView(o.testo).left(caratteri), QPointF(dentro.left(), base));
        return;
    }
    m_painter.save();
    m_painter.setClipRect(area); // a long text is cut at its box, never wrapped
    m_painter.drawText(dentro, allineamento, o.testo);
    m_painter.restore();
}

void DisegnoReport::disegnaAPassoFisso(QStringView testo, QPointF inizio) {
    // Each character at its column; the blanks between columns cost nothing.
    m_indici.clear();
    m_posizioni.clear();
    for (qsizetype i = 0; i < testo.size(); ++i) {
        const char16_t c = testo[i].unicode();
        if (c == u' ')
            continue;
        auto glifo = m_glifoDi.constFind(c);
        if (glifo == m_glifoDi.cend()) {
            const QChar carattere(c);
            quint32 indice = 0;
            int quanti = 1;
            m_glifi.glyphIndexesForChars(&carattere, 1, &indice, &quanti);
            glifo = m_glifoDi.insert(c, indice);
        }
        m_indici.append(*glifo);
        m_posizioni.append(QPointF(i * m_larghezzaCarattere, 0));
    }
    if (m_indici.isEmpty())
        return;
    QGlyphRun riga;
    riga.setRawFont(m_glifi);
    riga.setGlyphIndexes(m_indici);
    riga.setPositions(m_posizioni);
    m_painter.drawGlyphRun(inizio, riga);
}

void DisegnoReport::impostaFont(const OggettoReport &o) {
    if (o.famiglia == m_famiglia && o.punti == m_punti && o.grassetto == m_grassetto)
        return;
    m_famiglia = o.famiglia;
    m_punti = o.punti;
    m_grassetto = o.grassetto;
    QFont font(o.famiglia);
    font.setPointSizeF(o.punti);
    font.setBold(o.grassetto);
    // No ligatures: "fi" stays two letters for whoever copies or searches the text.
    font.setStyleStrategy(QFont::PreferNoShaping);
    const QFont suDispositivo(font, m_painter.device());
    m_painter.setFont(suDispositivo);
    const QFontMetricsF metrica(suDispositivo);
    m_passoFisso = QFontInfo(suDispositivo).fixedPitch();
    m_glifi = QRawFont::fromFont(suDispositivo);
    m_glifoDi.clear();
    m_larghezzaCarattere = metrica.horizontalAdvance(QLatin1Char('M'));
    m_ascesa = metrica.ascent();
    m_discesa = metrica.descent();
}

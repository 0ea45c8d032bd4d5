/*
 * Fills one label with a text that depends on what the mouse is over, by filtering the events of
 * registered widgets. suggerisci registers controls with their text, azzeraSopra the backgrounds
 * that empty the label, and eventFilter looks the widget up in both. A label with a hint has to be
 * registered before the background it lies on.
 */
#include "Suggerimenti.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Forme.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

RigaSuggerimenti::RigaSuggerimenti(QLabel *panInfo) : QObject(panInfo), m_panInfo(panInfo) {}

RigaSuggerimenti *RigaSuggerimenti::Barra(QWidget *genitore, const QRect &area, const QColor &colore,
                                          const QString &testoIniziale) {
    auto *barra = new Rettangolo(genitore, "shpInfo", area, colore);
    QLabel *linea = Controlli::Etichetta(barra, "panInfo", testoIniziale, QRect(10, (area.height() - 18) / 2, 0, 0),
                                         Caratteri::Tahoma(12), Qt::white);
    linea->setWordWrap(false);
    Controlli::MostraValore(linea, QStringLiteral("Riga di stato"));
    // Owned by the label, so it lives as long as the line it writes to.
    auto *riga = new RigaSuggerimenti(linea);
    riga->azzeraSopra(barra);
    return riga;
}

void RigaSuggerimenti::suggerisci(QWidget *controllo, const QString &testo) {
    m_suggerimenti.insert(controllo, testo);
    controllo->setMouseTracking(true);
    controllo->setAccessibleDescription(testo);
    controllo->installEventFilter(this);
}

void RigaSuggerimenti::azzeraSopra(QWidget *sfondo) {
    // The plain labels lying on a background count as that background.
    QList<QWidget *> sorgenti{sfondo};
    // A label that already has a hint stays out: were it in m_sfondi, a move it passes up to the
    // background would empty the line again.
    for (QLabel *etichetta : sfondo->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        if (!m_suggerimenti.contains(etichetta))
            sorgenti.append(etichetta);
    for (QWidget *sorgente : sorgenti) {
        m_sfondi.insert(sorgente);
        sorgente->setMouseTracking(true);
        sorgente->installEventFilter(this);
    }
}

// Hints react to Enter and to moves, backgrounds to moves alone, since the position read below
// needs a QMouseEvent. The answer is false on each path, so the widgets still get their events.
bool RigaSuggerimenti::eventFilter(QObject *oggetto, QEvent *evento) {
    const bool entrata = evento->type() == QEvent::Enter;
    if (!entrata && evento->type() != QEvent::MouseMove)
        return false;
    if (const auto s = m_suggerimenti.constFind(oggetto); s != m_suggerimenti.cend()) {
        m_panInfo->setText(*s);
        m_panInfo->adjustSize();
    } else if (m_sfondi.contains(oggetto) && !entrata) {
        // A move handed up from a control (a button ignores moves) is not over the background.
        auto *sfondo = static_cast<QWidget *>(oggetto);
        const QPoint punto = static_cast<QMouseEvent *>(evento)->position().toPoint();
        QWidget *sotto = sfondo->childAt(punto);
        if (!sotto || m_sfondi.contains(sotto)) {
            m_panInfo->clear();
            m_panInfo->adjustSize();
        }
    }
    return false;
}

/*
 * Builds Qt controls already named, placed and styled, and hands back plain pointers. A control
 * made with a genitore belongs to it and is deleted along with it, so the caller keeps the pointer
 * only to use it.
 */
#include "Controlli.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

void impostaColoreTesto(QWidget *controllo, const QColor &colore) {
    QPalette tavolozza = controllo->palette();
    // Both text roles get the colour, so it holds whichever of the two the widget paints its text
    // with; the rest of the palette stays as it was.
    tavolozza.setColor(QPalette::WindowText, colore);
    tavolozza.setColor(QPalette::Text, colore);
    controllo->setPalette(tavolozza);
}

} // namespace

namespace Controlli {

QLabel *Etichetta(QWidget *genitore, const char *nome, const QString &testo, const QRect &area, const QFont &font,
                  const QColor &colore, Qt::Alignment allineamento) {
    auto *etichetta = new QLabel(testo, genitore);
    etichetta->setObjectName(QString::fromLatin1(nome));
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->setFont(font);
    etichetta->setAlignment(allineamento);
    impostaColoreTesto(etichetta, colore);
    // A size of 0 x 0, or one with a negative side, means "grow with the text": QRect(10, 20, 0,
    // 0) only gives the corner. The text and the font must be set by now, because adjustSize
    // measures them.
    if (area.size().isValid() && !area.size().isEmpty()) {
        etichetta->setGeometry(area);
    } else {
        etichetta->move(area.topLeft());
        etichetta->adjustSize();
    }
    return etichetta;
}

QLineEdit *Casella(QWidget *genitore, const char *nome, const QRect &area, const QFont &font,
                   const QString &nomeAccessibile) {
    auto *casella = new QLineEdit(genitore);
    casella->setObjectName(QString::fromLatin1(nome));
    casella->setGeometry(area);
    casella->setFont(font);
    casella->setAccessibleName(nomeAccessibile);
    return casella;
}

QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo, const QRect &area, const QFont &font) {
    auto *pulsante = new QPushButton(testo, genitore);
    pulsante->setObjectName(QString::fromLatin1(nome));
    pulsante->setGeometry(area);
    pulsante->setFont(font);
    pulsante->setCursor(Qt::PointingHandCursor);
    return pulsante;
}

void MostraValore(QLabel *etichetta, const QString &cheCosa) {
    etichetta->setAccessibleName(QString()); // the name is then the text shown
    etichetta->setAccessibleDescription(cheCosa);
}

QLabel *Memoria(QWidget *genitore, const QString &testoIniziale) {
    auto *memoria = new QLabel(testoIniziale, genitore);
    memoria->setObjectName(QStringLiteral("lblMemory"));
    memoria->setTextFormat(Qt::PlainText);
    // Hidden, it still keeps its text, and can be found by its object name among the children of
    // genitore.
    memoria->hide();
    return memoria;
}

} // namespace Controlli

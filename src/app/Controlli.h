#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// Controls as the layouts give them: a name, a place, a font. Labels always show plain
// text, since some show what the user typed or stored.
namespace Controlli {

// The colour of the instruction lines and titles of the windows beyond the described ones.
inline const QColor Istruzioni(0x1F3F66);
// The colour of a result or a count the user looks for (the lists' counts, the card's number).
inline const QColor CianoScuro(0x008B8B);

// A label at a point that grows with its text, or in a fixed area when area has a size.
QLabel *Etichetta(QWidget *genitore, const char *nome, const QString &testo, const QRect &area, const QFont &font,
                  const QColor &colore = Qt::black, Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter);

QLineEdit *Casella(QWidget *genitore, const char *nome, const QRect &area, const QFont &font,
                   const QString &nomeAccessibile);

QPushButton *Pulsante(QWidget *genitore, const char *nome, const QString &testo, const QRect &area, const QFont &font);

// A label that shows a value (a number, a count, a total): a screen reader reads the value
// as the label's name, and cheCosa, what it is, as its description.
void MostraValore(QLabel *etichetta, const QString &cheCosa);

// The hidden label that carries a tag from the window that opens this one.
QLabel *Memoria(QWidget *genitore, const QString &testoIniziale = QStringLiteral("lblMemory"));

} // namespace Controlli

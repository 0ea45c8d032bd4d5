#pragma once

#include <QRect>

class ListaSchede;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the three list windows share above and in their list: two lines of instructions,
// the key box with "Trova" beside it (Return in the box moves to the button), the list.
// Placed from the list's area: the instructions and the box stand above it.
struct RicercaInElenco {
    QLabel *lblRigo01;
    QLabel *lblRigo02;
    QLineEdit *txtTrova;
    QPushButton *btnTrova;
    ListaSchede *lstRecords;

    static RicercaInElenco crea(QWidget *genitore, const QRect &areaLista);
    // The crimson line under a list whose rows can be recalled.
    static QLabel *aiutoDoppioClic(QWidget *genitore, const QPoint &posizione);
};

// The white sheet the list windows draw their content on.
void FoglioBianco(QWidget *genitore, const QRect &area);

#pragma once

#include <QRect>

class ListaSchede;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// What the three list windows share above and in their list: two lines of instructions,
// the key box with "Trova" beside it, the list. Each list window has these controls.
struct RicercaInElenco {
    QLabel *lblRigo01 = nullptr;
    QLabel *lblRigo02 = nullptr;
    QLineEdit *txtTrova = nullptr;
    QPushButton *btnTrova = nullptr;
    ListaSchede *lstRecords = nullptr;

    // Placed from the list's area: the instructions and the box stand above it.
    void creaRicerca(QWidget *genitore, const QRect &areaLista);
    // The crimson line under a list whose rows can be recalled.
    static QLabel *aiutoDoppioClic(QWidget *genitore, const QPoint &posizione);
};

// The white sheet the list windows draw their content on.
void FoglioBianco(QWidget *genitore, const QRect &area);

#pragma once

#include <QObject>

class QAbstractButton;
class QWidget;

// A wait label that appears as soon as the mouse button goes down on a search button,
// so that it is on screen before the click's work starts.
class Attesa : public QObject {
public:
    static void mostraAlPremere(QAbstractButton *pulsante, QWidget *etichetta);

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    Attesa(QAbstractButton *pulsante, QWidget *etichetta);
    QWidget *m_etichetta;
};

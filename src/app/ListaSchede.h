#pragma once

#include "Elenco.h"

#include <QAbstractListModel>
#include <QListView>

// The rows of a list window, on a model: one row per card in a fixed-pitch font, items
// 1600 wide with scroll bars. The model keeps the list of card numbers and builds a row's
// text only when it is shown or read, so a million rows stay quick and small.
class ModelloRighe : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void imposta(Elenco elenco, QSize misuraRiga);
    const Elenco &elenco() const { return m_elenco; }
    // At the lock: no row of a card stays.
    void dimentica() { imposta({}, m_misura); }

    int rowCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;

private:
    Elenco m_elenco;
    QSize m_misura;
};

class ListaSchede : public QListView {
    Q_OBJECT

public:
    ListaSchede(QWidget *genitore, const QRect &area);

    void imposta(Elenco elenco);
    void svuota() { imposta({}); }
    const Elenco &elenco() const { return m_modello.elenco(); }
    int righe() const { return elenco().righe(); }

    // -1 when no row is selected.
    int selezionata() const;
    void seleziona(int indice);

    // Find in list with the window's last key; an empty list gets its message.
    void trova(const QString &testo);
    void dimenticaChiave() { m_ultimaChiave.clear(); }

    static constexpr int LarghezzaRiga = 1600;

Q_SIGNALS:
    // A double-click, or Return on a row, with the selected row or -1.
    void doppioClic(int indice);

protected:
    void mouseDoubleClickEvent(QMouseEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    ModelloRighe m_modello;
    QString m_ultimaChiave;
};

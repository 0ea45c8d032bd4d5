#pragma once

#include "Elenco.h"

#include <QAbstractListModel>
#include <QListView>

// The rows of a list window, on a model: one row per card in a fixed-pitch font, items
// 1600 wide with scroll bars, quick at 100,000 rows. Each row keeps its card's number.
class ModelloRighe : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;
    void imposta(Elenco voci, QSize misuraRiga);
    const Elenco &voci() const { return m_voci; }

    int rowCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;

private:
    Elenco m_voci;
    QSize m_misura;
};

class ListaSchede : public QListView {
    Q_OBJECT

public:
    ListaSchede(QWidget *genitore, const QRect &area);

    void imposta(Elenco voci);
    void svuota() { imposta({}); }
    int righe() const { return int(m_modello.voci().size()); }
    const Voce &voce(int indice) const { return m_modello.voci()[std::size_t(indice)]; }
    // The lines as shown, first to last (for printing).
    QStringList testi() const;

    // -1 when no row is selected.
    int selezionata() const;
    void seleziona(int indice);

    // Find in list with the window's last key; an empty list gets its message.
    void trova(const QString &testo);
    void dimenticaChiave() { m_ultimaChiave.clear(); }

    static constexpr int LarghezzaRiga = 1600;

Q_SIGNALS:
    // A double-click, with the selected row or -1.
    void doppioClic(int indice);

protected:
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    ModelloRighe m_modello;
    QString m_ultimaChiave;
};

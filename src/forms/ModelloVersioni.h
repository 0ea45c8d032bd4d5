#pragma once

#include "Storico.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <list>
#include <map>

// The versions of one card as the versions window lists them: when each was written and
// which fields the save after it changed. A history may hold a great many versions of one
// card: each is read from the file only when its row is shown or chosen, and only the
// last few read are kept.
class ModelloVersioni : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // nomi: the names the fields go by, in the order of ConfrontoSchede::Ordine.
    void imposta(const QString &archivio, Storico::Versioni versioni, const TScheda &attuale, QStringList nomi);
    // At the lock: no version nor card stays.
    void dimentica() { imposta({}, {}, TScheda{}, {}); }
    const Storico::Voce &voce(int riga) const { return m_versioni.voci[std::size_t(riga)]; }
    // The card of a row, or nullptr when it cannot be read any more.
    const TScheda *scheda(int riga) const;

    // The parts of a card as the window lists them, in the card's order.
    static const Campo Ordine[30];

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QString cambiati(int riga) const;

    QString m_archivio;
    Storico::Versioni m_versioni;
    TScheda m_attuale{};
    QStringList m_nomi;
    // The cards read last, by row; the oldest read goes first.
    mutable std::map<int, TScheda> m_lette;
    mutable std::list<int> m_ordine;
};

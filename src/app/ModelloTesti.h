#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

// A few rows of texts with their column headers, for a grid that only shows them: the
// preview of a file, a list of notices.
class ModelloTesti : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void imposta(QStringList intestazioni, std::vector<QStringList> righe);

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QStringList m_intestazioni;
    std::vector<QStringList> m_righe;
};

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
    void dimentica() { imposta({}, {}); }
    // Rows drawn out (bold, on a light yellow, in dark text whatever the desktop's colours),
    // as long as the rows stay; a screen reader hears the mark as the row's description.
    void evidenzia(std::vector<bool> righe, const QString &perchi);

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;

private:
    QStringList m_intestazioni;
    std::vector<QStringList> m_righe;
    std::vector<bool> m_evidenziate;
    QString m_motivo;
};

#include "ModelloTesti.h"

void ModelloTesti::imposta(QStringList intestazioni, std::vector<QStringList> righe) {
    beginResetModel();
    m_intestazioni = std::move(intestazioni);
    m_righe = std::move(righe);
    endResetModel();
}

int ModelloTesti::rowCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : int(m_righe.size()); }

int ModelloTesti::columnCount(const QModelIndex &genitore) const {
    return genitore.isValid() ? 0 : int(m_intestazioni.size());
}

QVariant ModelloTesti::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole))
        return {};
    return m_righe[std::size_t(indice.row())].value(indice.column());
}

QVariant ModelloTesti::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole)
        return m_intestazioni.value(sezione);
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

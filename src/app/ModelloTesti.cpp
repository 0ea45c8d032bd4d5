/*
 * Holds a table of texts in memory and serves it to a view, with optional marks on some rows.
 * imposta replaces headers and rows together; evidenzia then adds the marks, which data() turns
 * into font, colours and a spoken description.
 */
#include "ModelloTesti.h"

#include <QColor>
#include <QFont>

void ModelloTesti::imposta(QStringList intestazioni, std::vector<QStringList> righe) {
    beginResetModel();
    m_intestazioni = std::move(intestazioni);
    m_righe = std::move(righe);
    // Marks go by row number, so they would fall on the wrong rows of a new table: call evidenzia
    // after imposta, not before.
    m_evidenziate.clear();
    endResetModel();
}

void ModelloTesti::evidenzia(std::vector<bool> righe, const QString &motivo) {
    m_evidenziate = std::move(righe);
    m_motivo = motivo;
    // Without rows there is no last cell to name, and nothing to repaint.
    if (!m_righe.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

int ModelloTesti::rowCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : int(m_righe.size()); }

int ModelloTesti::columnCount(const QModelIndex &genitore) const {
    return genitore.isValid() ? 0 : int(m_intestazioni.size());
}

QVariant ModelloTesti::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid())
        return {};
    // The marks may be fewer than the rows: with 2 marks and 5 rows, the last 3 count as unmarked.
    const bool evidenziata = std::size_t(indice.row()) < m_evidenziate.size() && m_evidenziate[std::size_t(indice.row())];
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        // A row shorter than the headers gives an empty text for its missing cells.
        return m_righe[std::size_t(indice.row())].value(indice.column());
    case Qt::FontRole:
        if (evidenziata) {
            // Only the weight is set, so the standard delegate takes family and size from the
            // view's font.
            QFont grassetto;
            grassetto.setBold(true);
            return grassetto;
        }
        return {};
    case Qt::BackgroundRole:
        return evidenziata ? QVariant(QColor(0xFFF1B8)) : QVariant();
    case Qt::ForegroundRole:
        return evidenziata ? QVariant(QColor(0x1A1A1A)) : QVariant();
    case Qt::AccessibleDescriptionRole:
        return evidenziata ? QVariant(m_motivo) : QVariant();
    default:
        return {};
    }
}

QVariant ModelloTesti::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole)
        return m_intestazioni.value(sezione);
    // The base class numbers the rows from 1 in the vertical header.
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

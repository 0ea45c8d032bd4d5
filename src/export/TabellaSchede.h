#pragma once

#include "Archivio.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>

#include <vector>

// Every card of the archive as the export grid shows it: the number, then 24 texts
// (Campo01 ... Campo20, code, date, notes, flag), each trimmed. The cards are kept as
// their fields' bytes, compactly, and decoded only when shown; cells the user edits are
// kept apart. The card file never changes here.
class TabellaSchede : public QAbstractTableModel {
public:
    static constexpr int Colonne = 25;

    using QAbstractTableModel::QAbstractTableModel;

    // Reads every card of the open card file. Throws ErroreArchivio on a failure: the
    // cards read before it stay.
    void carica(TArchivio &archivio);

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo) override;

    static bool SolaLettura(int colonna);
    static QString Intestazione(int colonna);
    static int Larghezza(int colonna);

    // A cell's text (column 1 ... 24) with the edits applied.
    QString testo(int riga, int colonna) const;
    // The user's text of an edited cell, or nullptr.
    const QString *modifica(int riga, int colonna) const;
    // The cell's bytes as the card file holds them (code page, trimmed).
    QByteArray byte(int riga, int colonna) const;

private:
    QByteArray m_testi;                  // every card's fields, one after another
    std::vector<quint32> m_inizi;        // 25 per card: where each field starts, then the end
    QHash<quint64, QString> m_modifiche; // row << 8 | column
};

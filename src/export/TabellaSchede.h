#pragma once

#include "Archivio.h"

#include <QAbstractTableModel>
#include <QHash>

#include <vector>

// Every card of the archive as the export grid shows it: the number, then 24 texts
// (Campo01 ... Campo20, code, date, notes, flag), each trimmed. The grid keeps only the
// number of cards: a row's card is read from the card file when the row is shown, a few
// dozen at a time, so a million cards cost no memory. Cells the user edits are kept apart.
// The card file never changes here.
class TabellaSchede : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int Colonne = 25;

    using QAbstractTableModel::QAbstractTableModel;

    // One row for every card of the card file. Throws ErroreArchivio when it cannot be
    // opened; the grid then stays empty.
    void carica(const QString &percorso);
    const QString &percorso() const { return m_percorso; }
    // At the lock: no card read, no value typed stays; the grid is empty.
    void dimentica();

    int rowCount(const QModelIndex &genitore = {}) const override;
    int columnCount(const QModelIndex &genitore = {}) const override;
    QVariant data(const QModelIndex &indice, int ruolo) const override;
    QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valore, int ruolo) override;

    static bool SolaLettura(int colonna);
    static QString Intestazione(int colonna);
    // The titles the user gave the twenty fields: the other formats' header row names a
    // field by its title ("Campo N" when it has none, and a title given twice says its
    // field), as a spreadsheet user expects; the grid and "Database.xls" keep Intestazione.
    void impostaTitoli(const QStringList &titoli);
    QString titolo(int colonna) const;
    static int Larghezza(int colonna);
    // The record field of a column (1 ... 24).
    static Campo CampoDi(int colonna);

    // The user's text of an edited cell, or nullptr.
    const QString *modifica(int riga, int colonna) const;

Q_SIGNALS:
    // A card could not be read to be shown: the grid is not the whole archive. Told once.
    void letturaFallita();

private:
    const TScheda *scheda(int riga) const;

    QString m_percorso;
    QStringList m_titoli; // Campo01 ... Campo20
    int m_righe = 0;
    QHash<quint64, QString> m_modifiche; // row << 8 | column
    // The cards last read to be shown, from m_primo on.
    mutable std::vector<TScheda> m_lette;
    mutable int m_primo = 0;
    mutable bool m_fallita = false;
};

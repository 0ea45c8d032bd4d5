#pragma once

#include <QString>
#include <QStringList>

struct sqlite3;

// The same cards in an SQLite table, what a user would pick instead of the card file:
// the first ten fields, code, date (as written and as ISO text "yyyy-mm-dd"), note, flag.
class ArchivioSqlite {
public:
    // Opens the database file beside the card file, loading the cards once.
    ArchivioSqlite(const QString &schede, const QString &database);
    ~ArchivioSqlite();
    ArchivioSqlite(const ArchivioSqlite &) = delete;
    ArchivioSqlite &operator=(const ArchivioSqlite &) = delete;

    // Runs a query and reads every column of every row it gives; returns the row count.
    int esegui(const QString &sql, const QStringList &parametri = {});

    // The query of a list's columns, the cards chosen by the clause dove.
    static QString seleziona(const QString &dove);
    // WHERE clause and parameters for LIKE criteria on the first ten fields.
    static QString dove(const QStringList &caselle, QStringList &parametri);

private:
    void carica(const QString &schede);
    sqlite3 *m_db = nullptr;
};

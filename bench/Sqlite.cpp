/*
 * Copies the cards of a card file into one SQLite table and runs queries over it, counting the
 * rows. The constructor decides by file times whether the copy is made again, and a new one is
 * filled card by card through one prepared INSERT. For a search, dove gives the condition and its
 * parameters, seleziona puts the condition in a query, and esegui binds the parameters in that
 * same order.
 */
#include "Sqlite.h"

#include "Archivio.h"

#include <QFileInfo>

#include <sqlite3.h>
#include <stdexcept>

namespace {

void controlla(int esito, sqlite3 *db) {
    if (esito != SQLITE_OK && esito != SQLITE_DONE && esito != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

// Cuts by position: "05/03/2021" gives "2021-03-05", whose text order is date order. Text of
// another length gives an empty string, stored as empty text and not as NULL.
QString iso(const QString &data) {
    return data.size() == 10 ? data.mid(6, 4) + u'-' + data.mid(3, 2) + u'-' + data.left(2) : QString();
}

} // namespace

ArchivioSqlite::ArchivioSqlite(const QString &schede, const QString &database) {
    // A card file changed after the database makes the copy stale. The old file must go first,
    // since carica creates the table and would fail on an existing one.
    const bool nuovo =
        !QFileInfo::exists(database) || QFileInfo(database).lastModified() < QFileInfo(schede).lastModified();
    if (nuovo)
        QFile::remove(database);
    controlla(sqlite3_open(QFile::encodeName(database).constData(), &m_db), m_db);
    if (nuovo)
        carica(schede);
}

ArchivioSqlite::~ArchivioSqlite() { sqlite3_close(m_db); }

void ArchivioSqlite::carica(const QString &schede) {
    // One transaction holds all the inserts; otherwise each would be committed, and synced to
    // disk, on its own.
    controlla(sqlite3_exec(m_db,
                           "CREATE TABLE schede(numero INTEGER PRIMARY KEY, c01, c02, c03, c04, c05, c06, c07, c08, "
                           "c09, c10, codice, data, data_iso, note, segnalato);"
                           "BEGIN;",
                           nullptr, nullptr, nullptr),
              m_db);
    sqlite3_stmt *ins = nullptr;
    controlla(sqlite3_prepare_v2(m_db, "INSERT INTO schede VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &ins, nullptr),
              m_db);
    TArchivio archivio(schede);
    archivio.Apri();
    while (!archivio.Fine()) {
        int numero = 0;
        const TScheda &s = archivio.LeggiSuccessiva(numero);
        sqlite3_bind_int(ins, 1, numero);
        auto testo = [&](int colonna, const QString &t) {
            const QByteArray u = t.toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes: u is gone when the lambda returns,
            // before the step reads them.
            sqlite3_bind_text(ins, colonna, u.constData(), int(u.size()), SQLITE_TRANSIENT);
        };
        // Parameter 1 is the card number, so field 1 goes to 2 and field 10 to 11.
        for (int n = 1; n <= 10; ++n)
            testo(1 + n, TestoDaCampo(s, campoTesto(n)));
        testo(12, TestoDaCampo(s, Campo::Codice));
        const QString data = TestoDaCampo(s, Campo::Data);
        testo(13, data);
        testo(14, iso(data));
        testo(15, TestoDaCampo(s, Campo::Note));
        testo(16, TestoDaCampo(s, Campo::Segnalato));
        controlla(sqlite3_step(ins), m_db);
        sqlite3_reset(ins);
    }
    archivio.Chiudi();
    sqlite3_finalize(ins);
    controlla(sqlite3_exec(m_db, "COMMIT;", nullptr, nullptr, nullptr), m_db);
}

int ArchivioSqlite::esegui(const QString &sql, const QStringList &parametri) {
    sqlite3_stmt *q = nullptr;
    controlla(sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &q, nullptr), m_db);
    for (int i = 0; i < parametri.size(); ++i) {
        const QByteArray u = parametri[i].toUtf8();
        sqlite3_bind_text(q, i + 1, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    static volatile qint64 pozzo = 0; // the columns are really read
    int righe = 0;
    qint64 byte = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        ++righe;
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            byte += sqlite3_column_bytes(q, c) + (sqlite3_column_text(q, c) ? 1 : 0);
    }
    sqlite3_finalize(q);
    pozzo = pozzo + byte;
    return righe;
}

QString ArchivioSqlite::seleziona(const QString &dove) {
    return QStringLiteral("SELECT numero, c01, c02, c03, codice, data, note FROM schede WHERE ") + dove;
}

// Boxes "Rossi", "", "Roma" give "c01 LIKE ? AND c03 LIKE ?" with "%Rossi%" and "%Roma%". Blank
// boxes add neither condition nor parameter, which keeps the two in step.
QString ArchivioSqlite::dove(const QStringList &caselle, QStringList &parametri) {
    QStringList condizioni;
    for (int n = 1; n <= caselle.size(); ++n) {
        if (caselle[n - 1].trimmed().isEmpty())
            continue;
        condizioni << QStringLiteral("c%1 LIKE ?").arg(n, 2, 10, QLatin1Char('0'));
        parametri << u'%' + caselle[n - 1] + u'%';
    }
    // A bare 1 is true for every row, so the WHERE stays valid with no criteria.
    return condizioni.isEmpty() ? QStringLiteral("1") : condizioni.join(QStringLiteral(" AND "));
}

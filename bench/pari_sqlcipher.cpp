// The peer of the encrypted archive: the benchmark's SQLite cards in an SQLCipher database,
// with SQLCipher's own defaults, and one query's best of five after a warm-up (as Migliore).
// A program of its own: SQLCipher and SQLite give the same symbols, one process holds one.
//   pari_sqlcipher CHIARO CIFRATO PASSPHRASE SQL [PARAMETER...]   prints "ms rows"
// The encrypted database is made from the plain one when missing or older.
#define SQLITE_HAS_CODEC 1 // sqlite3_key
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

void controlla(int esito, sqlite3 *db) {
    if (esito != SQLITE_OK && esito != SQLITE_DONE && esito != SQLITE_ROW)
        throw std::runtime_error(sqlite3_errmsg(db));
}

sqlite3_stmt *prepara(sqlite3 *db, const std::string &sql, const std::vector<std::string> &parametri) {
    sqlite3_stmt *q = nullptr;
    controlla(sqlite3_prepare_v2(db, sql.c_str(), -1, &q, nullptr), db);
    for (std::size_t i = 0; i < parametri.size(); ++i)
        sqlite3_bind_text(q, int(i) + 1, parametri[i].c_str(), int(parametri[i].size()), SQLITE_TRANSIENT);
    return q;
}

bool piuVecchio(const char *a, const char *b) {
    struct stat sa {
    }, sb{};
    return ::stat(a, &sa) != 0 || (::stat(b, &sb) == 0 && sa.st_mtime < sb.st_mtime);
}

// The plain database exported into an encrypted one, written aside and put in place whole.
void creaCifrato(const char *chiaro, const std::string &cifrato, const char *passphrase) {
    const std::string nuovo = cifrato + ".nuovo";
    std::remove(nuovo.c_str());
    sqlite3 *db = nullptr;
    controlla(sqlite3_open(chiaro, &db), db);
    sqlite3_stmt *q = prepara(db, "ATTACH DATABASE ?1 AS cifrato KEY ?2", {nuovo, passphrase});
    controlla(sqlite3_step(q), db);
    sqlite3_finalize(q);
    controlla(
        sqlite3_exec(db, "SELECT sqlcipher_export('cifrato'); DETACH DATABASE cifrato;", nullptr, nullptr, nullptr),
        db);
    sqlite3_close(db);
    if (std::rename(nuovo.c_str(), cifrato.c_str()) != 0)
        throw std::runtime_error("cannot put the encrypted database in place");
}

int righe(sqlite3 *db, const std::string &sql, const std::vector<std::string> &parametri) {
    sqlite3_stmt *q = prepara(db, sql, parametri);
    static volatile long long pozzo = 0; // the columns are really read
    int n = 0;
    long long byte = 0;
    while (sqlite3_step(q) == SQLITE_ROW) {
        ++n;
        for (int c = 0; c < sqlite3_column_count(q); ++c)
            byte += sqlite3_column_bytes(q, c) + (sqlite3_column_text(q, c) ? 1 : 0);
    }
    sqlite3_finalize(q);
    pozzo = pozzo + byte;
    return n;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: pari_sqlcipher CHIARO CIFRATO PASSPHRASE SQL [PARAMETER...]\n");
        return 2;
    }
    try {
        const std::string cifrato = argv[2];
        if (piuVecchio(cifrato.c_str(), argv[1]))
            creaCifrato(argv[1], cifrato, argv[3]);
        sqlite3 *db = nullptr;
        controlla(sqlite3_open(cifrato.c_str(), &db), db);
        controlla(sqlite3_key(db, argv[3], int(std::char_traits<char>::length(argv[3]))), db);
        const std::vector<std::string> parametri(argv + 5, argv + argc);
        int n = righe(db, argv[4], parametri); // warm-up, and the key derived once
        double meglio = 1e100;
        for (int i = 0; i < 5; ++i) {
            const auto inizio = std::chrono::steady_clock::now();
            n = righe(db, argv[4], parametri);
            meglio = std::min(
                meglio, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inizio).count());
        }
        sqlite3_close(db);
        std::printf("%.3f %d\n", meglio, n);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

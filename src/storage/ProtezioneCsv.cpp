/*
 * Decides from at most the first two bytes whether a CSV value needs, or already carries, the
 * protecting apostrophe.
 */
#include "ProtezioneCsv.h"

namespace ProtezioneCsv {

namespace {

bool formula(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// For example "'=1" becomes "''=1", while a lone apostrophe stays as it is.
bool daProteggere(const QByteArray &v) {
    if (v.isEmpty())
        return false;
    return formula(v[0]) || (v[0] == '\'' && v.size() > 1 && (formula(v[1]) || v[1] == '\''));
}

} // namespace

QByteArray Proteggi(const QByteArray &valore) { return daProteggere(valore) ? '\'' + valore : valore; }

bool Protetto(const char *dati, qsizetype n) { return n > 1 && dati[0] == '\'' && (formula(dati[1]) || dati[1] == '\''); }

} // namespace ProtezioneCsv

#include "TrovaInElenco.h"

namespace {

inline char16_t minuscola(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

QString minuscoleAZ(QString testo) {
    for (QChar &c : testo)
        c = QChar(minuscola(c.unicode()));
    return testo;
}

} // namespace

bool ContieneChiave(const QString &testo, const QString &chiave) {
    const qsizetype m = chiave.size(), n = testo.size();
    if (m == 0 || m > n)
        return false;
    const QChar *t = testo.constData(), *k = chiave.constData();
    const char16_t primo = k[0].unicode();
    for (qsizetype i = 0; i + m <= n; ++i) {
        if (minuscola(t[i].unicode()) != primo)
            continue;
        qsizetype j = 1;
        while (j < m && minuscola(t[i + j].unicode()) == k[j].unicode())
            ++j;
        if (j == m)
            return true;
    }
    return false;
}

EsitoTrova TrovaInElenco(int righe, const std::function<QString(int)> &riga, int selezionata, const QString &testo,
                         const QString &ultimaChiave) {
    if (selezionata < 0 || selezionata >= righe)
        selezionata = 0;
    const QString chiave = minuscoleAZ(testo);
    const bool nuova = chiave != ultimaChiave;
    const int inizio = nuova ? 0 : selezionata;
    int corrente = inizio;
    bool trovata = nuova && ContieneChiave(riga(corrente), chiave);
    while (!trovata) {
        corrente = (corrente + 1) % righe;
        trovata = ContieneChiave(riga(corrente), chiave);
        if (corrente == inizio)
            break;
    }
    return {trovata ? corrente : selezionata, chiave};
}

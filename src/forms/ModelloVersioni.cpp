/*
 * Feeds a three-column table with the stored versions and drafts of one card. The list of entries
 * is handed over whole by imposta, while the cards are read through scheda when a cell or a caller
 * needs them, and kept by row in a bounded cache. The last column is worked out on request by
 * comparing two cards field by field. imposta must run before voce is used, as voce does not check
 * its row.
 */
#include "ModelloVersioni.h"

#include "ConfrontoSchede.h"

namespace {

constexpr std::size_t CarteTenute = 256;

QString quando(const QDateTime &d) { return d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace

void ModelloVersioni::imposta(const QString &archivio, Storico::Versioni versioni, const TScheda &attuale,
                              QStringList nomi) {
    beginResetModel();
    m_archivio = archivio;
    m_versioni = std::move(versioni);
    m_attuale = attuale;
    m_nomi = std::move(nomi);
    // The cache is keyed by row number alone, so cards kept from the previous list would be taken
    // for rows of the new one.
    m_lette.clear();
    m_ordine.clear();
    endResetModel();
}

const TScheda *ModelloVersioni::scheda(int riga) const {
    if (riga < 0 || std::size_t(riga) >= m_versioni.voci.size())
        return nullptr;
    if (const auto letta = m_lette.find(riga); letta != m_lette.end())
        return &letta->second;
    TScheda s;
    // A failed read is not remembered; the next request for the row tries the file again.
    if (!Storico::Leggi(m_archivio, m_versioni.voci[std::size_t(riga)], s))
        return nullptr;
    // Makes room before inserting, so at most 256 cards are held. The order is that of reading: a
    // later hit does not renew a card's place.
    if (m_ordine.size() == CarteTenute) {
        m_lette.erase(m_ordine.front());
        m_ordine.pop_front();
    }
    m_ordine.push_back(riga);
    return &m_lette.emplace(riga, s).first->second;
}

QString ModelloVersioni::cambiati(int riga) const {
    // A version: what the save after it changed, against the next newer version (the
    // newest against the card as it is). A draft: where it differs from the card as it is.
    const bool bozza = voce(riga).tipo == Storico::Tipo::Bozza;
    // Newer entries have lower rows. With a version in row 0, a draft in 1 and a version in 2, row
    // 2 skips the draft and is compared with row 0, and row 0 with m_attuale.
    int dopoRiga = riga - 1;
    while (!bozza && dopoRiga >= 0 && voce(dopoRiga).tipo == Storico::Tipo::Bozza)
        --dopoRiga;
    const TScheda *prima = scheda(riga);
    const TScheda *dopo = bozza || dopoRiga < 0 ? &m_attuale : scheda(dopoRiga);
    if (!prima || !dopo)
        return QStringLiteral("(non leggibile)");
    QStringList nomi;
    // k indexes both the field list and m_nomi, so the two must keep the same order; value() gives
    // an empty name if m_nomi is shorter.
    for (std::size_t k = 0; k < std::size(ConfrontoSchede::Ordine); ++k)
        if (!StessoValore(*prima, *dopo, ConfrontoSchede::Ordine[k]))
            nomi << m_nomi.value(int(k));
    if (nomi.isEmpty())
        return QStringLiteral("nessuna differenza");
    return (bozza ? QStringLiteral("diversi dalla scheda: ") : QString()) + nomi.join(QStringLiteral(", "));
}

int ModelloVersioni::rowCount(const QModelIndex &genitore) const {
    return genitore.isValid() ? 0 : int(m_versioni.voci.size());
}

int ModelloVersioni::columnCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : 3; }

QVariant ModelloVersioni::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid() || (ruolo != Qt::DisplayRole && ruolo != Qt::ToolTipRole))
        return {};
    const Storico::Voce &v = voce(indice.row());
    switch (indice.column()) {
    case 0:
        if (v.tipo == Storico::Tipo::Bozza)
            return QStringLiteral("Bozza non salvata");
        return v.salvata().isValid() ? quando(v.salvata()) : QStringLiteral("prima dello storico");
    case 1:
        return quando(v.quando());
    default:
        return cambiati(indice.row());
    }
}

QVariant ModelloVersioni::headerData(int sezione, Qt::Orientation orientamento, int ruolo) const {
    if (orientamento == Qt::Horizontal && ruolo == Qt::DisplayRole)
        switch (sezione) {
        case 0:
            return QStringLiteral("Salvata il");
        case 1:
            return QStringLiteral("Sostituita il");
        default:
            return QStringLiteral("Campi cambiati dopo");
        }
    return QAbstractTableModel::headerData(sezione, orientamento, ruolo);
}

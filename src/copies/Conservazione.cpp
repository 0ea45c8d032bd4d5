/*
 * Thins out an archive's automatic copies by age. Conserva gathers the times and paths of the
 * copies under the rule, and DaEliminare, which touches no file, answers with the indexes to
 * delete. It walks from the newest copy to the oldest, so the first one met in a week or month is
 * the one kept.
 */
#include "Interno.h"

#include <QFile>

#include <algorithm>
#include <numeric>
#include <set>

namespace Copie {

std::vector<std::size_t> DaEliminare(const std::vector<QDateTime> &create, const QDateTime &adesso) {
    std::vector<std::size_t> ordine(create.size());
    std::iota(ordine.begin(), ordine.end(), std::size_t(0));
    std::sort(ordine.begin(), ordine.end(), [&](std::size_t a, std::size_t b) { return create[a] > create[b]; });
    const QDateTime settimana = adesso.addDays(-7);
    // Ages past which the weekly and the monthly copies end, whatever their count.
    const QDateTime limiteSettimane = adesso.addDays(-7 - 5 * 7), limiteMesi = limiteSettimane.addMonths(-12);
    // A calendar week or month, told by the date of its first day.
    const auto inizioSettimana = [](const QDate &d) { return d.addDays(1 - d.dayOfWeek()); };
    const auto inizioMese = [](const QDate &d) { return QDate(d.year(), d.month(), 1); };
    std::set<QDate> settimane, mesi;
    std::vector<std::size_t> via;
    for (const std::size_t i : ordine) {
        const QDate giorno = create[i].toLocalTime().date();
        if (create[i] > settimana)
            continue;
        // A week takes a copy while fewer than 4 have been met, or when it is one of them; weeks
        // without copies use up no place. If today is a Monday, copies 8 and 9 days old fall on
        // the Sunday and Saturday of one week: the first stays, the second goes.
        if (create[i] > limiteSettimane && (settimane.size() < 4 || settimane.count(inizioSettimana(giorno)))) {
            if (!settimane.insert(inizioSettimana(giorno)).second)
                via.push_back(i); // not the newest of its week
            continue;
        }
        // Only copies the weeks did not take come here, so a month may keep one besides its weekly
        // ones.
        if (create[i] > limiteMesi && (mesi.size() < 12 || mesi.count(inizioMese(giorno)))) {
            if (!mesi.insert(inizioMese(giorno)).second)
                via.push_back(i);
            continue;
        }
        via.push_back(i);
    }
    std::sort(via.begin(), via.end());
    return via;
}

void Conserva(const QString &cartellaCopie, const QDateTime &adesso, const QByteArray &identita) {
    if (identita.isEmpty())
        return; // no identity: no copy can be told to be this archive's
    std::vector<QDateTime> create;
    std::vector<QString> percorsi;
    for (const CopiaTrovata &c : Elenca(cartellaCopie))
        if (c.manifesto.motivo != Motivo::AMano && c.manifesto.identita == identita) {
            // The two lists grow together, so an index from DaEliminare fits both.
            create.push_back(c.manifesto.creata);
            percorsi.push_back(c.percorso);
        }
    for (const std::size_t i : DaEliminare(create, adesso))
        QFile::remove(percorsi[i]);
}

bool DiQuestoArchivio(const Manifesto &m, const QByteArray &identita, const QString &cartella) {
    // Once a copy has an identity the folder's name no longer counts, so a renamed folder keeps
    // its copies.
    return m.identita.isEmpty() ? m.cartella == cartella : m.identita == identita;
}

} // namespace Copie

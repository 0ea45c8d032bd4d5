/*
 * Reads dates strictly and decides which cards fall within an interval. Typed text and card fields
 * both go through leggi, which turns a date into one integer such as 20240305, so the interval
 * test is a plain comparison and 0 can stand for no date. CriteriIntervallo keeps its ends in that
 * form, and Riepiloga runs it over the index through Seleziona, noting on the way whether the code
 * caption is due.
 */
#include "Intervallo.h"

#include "Testo.h"

#include <atomic>

// ParteMese takes the month number from the position here, so the order must stay as it is.
const QStringList NomiMesi = {QStringLiteral("Gennaio"), QStringLiteral("Febbraio"), QStringLiteral("Marzo"),
                              QStringLiteral("Aprile"),  QStringLiteral("Maggio"),   QStringLiteral("Giugno"),
                              QStringLiteral("Luglio"),  QStringLiteral("Agosto"),   QStringLiteral("Settembre"),
                              QStringLiteral("Ottobre"), QStringLiteral("Novembre"), QStringLiteral("Dicembre")};

namespace {

// A date as year * 10000 + month * 100 + day, read from digits separated as allowed; 0 when
// it cannot be read or names no day of the calendar. Ordered as the dates are.
template <typename Carattere> int leggi(const Carattere *t, int n, bool tuttiISeparatori) {
    auto separatore = [&](Carattere c) { return c == '/' || (tuttiISeparatori && (c == '.' || c == '-')); };
    int parti[3] = {0, 0, 0}, cifre[3] = {0, 0, 0}, p = 0;
    for (int i = 0; i < n; ++i) {
        const Carattere c = t[i];
        if (c >= '0' && c <= '9') {
            // A fifth digit ends the reading, which also keeps parti far from overflow.
            if (++cifre[p] > 4)
                return 0;
            parti[p] = parti[p] * 10 + int(c - '0');
        } else if (separatore(c) && p < 2) {
            ++p;
        } else {
            return 0;
        }
    }
    // Day and month take one or two digits, the year exactly four: "5/3/2024" gives 20240305,
    // "5/3/24" gives 0.
    if (p != 2 || cifre[0] == 0 || cifre[0] > 2 || cifre[1] == 0 || cifre[1] > 2 || cifre[2] != 4 || parti[2] < 1)
        return 0;
    const int giorno = parti[0], mese = parti[1], anno = parti[2];
    return QDate::isValid(anno, mese, giorno) ? anno * 10000 + mese * 100 + giorno : 0;
}

// Undoes the packing: 20240305 gives 2024, then 202403 % 100 = 3, then 5; 0 becomes the null date.
QDate Data(int giorno) { return giorno ? QDate(giorno / 10000, giorno / 100 % 100, giorno % 100) : QDate(); }
int Giorno(QDate d) { return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0; }

} // namespace

QDate LeggiData(const QString &testo) {
    return Data(leggi(reinterpret_cast<const char16_t *>(testo.utf16()), int(testo.size()), false));
}

bool DataValida(const QString &testo) { return LeggiData(testo).isValid(); }

// "Marzo" stands at place 2, so 2 + 1 padded to two digits gives "/03/", ready to stand between a
// day and a year for LeggiData.
QString ParteMese(const QString &nome) {
    const QString cercato = Testo::Rifila(nome);
    for (int m = 0; m < NomiMesi.size(); ++m)
        if (Testo::UgualiSenzaMaiuscoleAZ(NomiMesi[m], cercato))
            return QStringLiteral("/%1/").arg(m + 1, 2, 10, QLatin1Char('0'));
    return {};
}

QDate DataDelCampo(ByteCampo data) { return Data(leggi(data.dati, data.lunghezza, true)); }

// A null start becomes 0 and leaves that side open; a null end becomes 0 too, and then no card is
// listed.
CriteriIntervallo::CriteriIntervallo(const QString &codice, QDate inizio, QDate fine)
    : m_tutti(Testo::Rifila(codice).isEmpty()), m_chiave(codice), m_inizio(Giorno(inizio)),
      m_fine(Giorno(fine)) {}

// The date is not looked at: a card outside the interval still counts for the caption.
bool CriteriIntervallo::contaPerIlCodice(const IndiceSchede &indice, int posto) const {
    return m_tutti || indice.campo(posto, Campo::Codice).lunghezza > 0;
}

bool CriteriIntervallo::operator()(const IndiceSchede &indice, int posto) const {
    if (!m_tutti) {
        const ByteCampo codice = indice.campo(posto, Campo::Codice);
        if (codice.lunghezza == 0 || !m_chiave.trovataIn(codice))
            return false;
    }
    const ByteCampo data = indice.campo(posto, Campo::Data);
    const int giorno = leggi(data.dati, data.lunghezza, true);
    return giorno != 0 && giorno >= m_inizio && giorno <= m_fine; // an unreadable date cannot lie in the interval
}

Riepilogo Riepiloga(std::shared_ptr<const IndiceSchede> indice, const CriteriIntervallo &criteri) {
    // Atomic because Seleziona may run the test on several threads. The flag only ever turns true,
    // so a relaxed look is enough to skip needless work, and the threads are joined before it is
    // read below.
    std::atomic<bool> titolo{false};
    Riepilogo riepilogo;
    riepilogo.righe = Seleziona(std::move(indice), [&](const IndiceSchede &i, int posto) {
        if (!titolo.load(std::memory_order_relaxed) && criteri.contaPerIlCodice(i, posto))
            titolo = true;
        return criteri(i, posto);
    });
    riepilogo.titolo = titolo;
    return riepilogo;
}

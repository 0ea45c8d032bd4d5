#pragma once

#include "Criteri.h"
#include "Elenco.h"

#include <QDate>
#include <QString>

// The interval summary's rules: valid dates, the two ends built from day, month name and
// year, and which cards the summary lists.

// True when the text reads as a date "dd/mm/yyyy" ("/" between the parts, a four-digit
// year from 1 to 9999) naming a day of the Gregorian calendar; false for the empty text.
bool DataValida(const QString &testo);
// The date of such a text; null when it is not valid.
QDate LeggiData(const QString &testo);

// The month part of a date, "/03/" for "Marzo": the name compared with A to Z folded and
// trimmed; empty for a name that is no month.
QString ParteMese(const QString &nome);
// The twelve month names, January first.
extern const QStringList NomiMesi;

// A date as the card file holds it: day, month, four-digit year, with "/", "." or "-"
// between them. Null when it cannot be read.
QDate DataDelCampo(ByteCampo data);

// Which cards a summary lists: dated within [inizio, fine] (both included, whole days)
// and, when a code is asked for (the key as typed, untrimmed; blanks only mean all
// codes), with a non-empty code that contains the key, A to Z folded.
class CriteriIntervallo {
public:
    CriteriIntervallo(const QString &codice, QDate inizio, QDate fine);

    bool tuttiICodici() const { return m_tutti; }
    // Whether a card counts for the caption of the code (every card when all codes are
    // asked for, else a card with a code).
    bool contaPerIlCodice(const IndiceSchede &indice, int posto) const;
    bool operator()(const IndiceSchede &indice, int posto) const;

private:
    bool m_tutti;
    ChiaveSenzaMaiuscoleAZ m_chiave;
    int m_inizio, m_fine; // year * 10000 + month * 100 + day
};

// The summary of the indexed cards, in card-file order. A card whose date cannot be read
// is left out (it cannot lie in the interval). titolo tells whether the code caption is
// set ("Tutti i codici" or the code).
struct Riepilogo {
    Elenco righe;
    bool titolo = false;
};
Riepilogo Riepiloga(std::shared_ptr<const IndiceSchede> indice, const CriteriIntervallo &criteri);

#pragma once

#include "Scheda.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

// Which column of the file goes into which part of a card, and how a value becomes what
// the card holds.
namespace Importazione {

// The 24 places of a card a column can go to: the twenty fields, the code, the date, the
// notes and the flag.
inline constexpr int Destinazioni = 24;
Campo CampoDi(int destinazione);
// The place's own name: "Codice", "Data", "Note", "Segnala"; "Campo N" for a field.
QString NomeDi(int destinazione);

struct Mappatura {
    std::array<int, Destinazioni> colonna; // 0-based column of the file, -1 for none
    bool intestazioni = false;             // the first row holds the columns' names
    // What a card that would have no code, or no date, gets instead (empty: nothing), so
    // that it can be saved after an edit like any card ("dd/mm/yyyy" for the date).
    QString codiceMancante, dataMancante;
    // The column of the cards' numbers ("N." of the program's own exports), -1 for none: a
    // row with its number is a card, an empty card too, so that no later number shifts.
    int colonnaNumero = -1;

    Mappatura() { colonna.fill(-1); }
};

// A name compared as a person reads it: without regard to case, accents and the blanks
// around it.
QString Normalizzato(const QString &nome);

// Each place takes the first column whose name is its title (titoli: the twenty field
// titles) or its own name (a "Database.xls" names its columns "Campo 1" ... "Segnalato").
Mappatura MappaturaAutomatica(const QStringList &primaRiga, const QStringList &titoli);

// A value of the file told to be changed: its column, the value as it was read (cut when
// it is very long), its whole length in characters, and what will happen to it.
using Segnalazione =
    std::function<void(int colonna, const QString &valore, qint64 lunghezza, const QString &esito)>;

// An empty card, not flagged: where a row's values go.
const TScheda &SchedaVuota();

// One value into its place of the card: trimmed, put on one line, characters the card
// file cannot hold left out, cut to the field's capacity; dates read as d/m/yyyy,
// dd-mm-yyyy, dd.mm.yyyy or yyyy-mm-dd and stored as dd/mm/yyyy, or left empty when they
// are no date; the flag set by Sì, Si, S, X, 1, Vero, True or Yes. Each change is told to
// segnala. False for a value that is empty once trimmed (it leaves the place as it was).
bool MettiValore(TScheda &scheda, int destinazione, const QString &valore,
                 const std::function<void(const QString &esito)> &segnala);

} // namespace Importazione

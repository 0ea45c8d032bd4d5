#pragma once

#include <QByteArray>

#include <vector>

namespace FileImportato {

// How a workbook counts its serial dates: the .xlsx 1900 system (with the 29 February 1900
// it keeps for compatibility), the 1904 one, or days since 30 December 1899 throughout
// (an .ods, whose dates are turned into such serials; negative ones are earlier dates).
enum class Epoca { Excel1900, Excel1904, Continua };

// A cell's number format applied to its number as spreadsheet programs show it, in the
// program's Italian conventions (a decimal comma, a dot between thousands, Italian names of
// months and days): an .xlsx format code ("00000", "#,##0.00", "0%", "[$€-410] #,##0.00",
// "dd/mm/yyyy hh:mm", "[h]:mm:ss", sections for negatives and zero, conditions), which an
// .ods number style is turned into. "General" shows the number plainly.
class FormatoNumero {
public:
    FormatoNumero() = default; // General
    explicit FormatoNumero(const QByteArray &codice);
    // One of the formats an .xlsx names by number only, as an Italian installation shows it.
    static FormatoNumero Incorporato(int id);

    bool generale() const { return m_sezioni.empty(); }
    // It shows a date or a time of day.
    bool data() const { return m_data; }
    // False when the number cannot be shown so (a date out of the calendar's range).
    bool mostra(double valore, Epoca epoca, QByteArray &testo) const;

private:
    enum class Tipo : char {
        Testo, Cifra, Virgola, Esponente, Generale,
        Giorno, Mese, Anno, Ora, Minuti, Secondi, OreTrascorse, MinutiTrascorsi, SecondiTrascorsi, Decimi, AmPm
    };
    struct Pezzo {
        Tipo tipo;
        QByteArray testo; // Testo: the text; Cifra: the placeholder ('0', '#', '?'); Esponente: its sign
        int quanti = 1;   // letters of a date part, figures of Decimi and Esponente
    };
    struct Sezione {
        std::vector<Pezzo> pezzi;
        char confronto = 0; // of a condition: '<', '>', '=', 'l' (<=), 'g' (>=), 'n' (<>)
        double soglia = 0;
        bool migliaia = false, data = false, ampm = false, frazione = false;
        int scala = 0, percento = 0;
        bool vale(double v) const;
    };

    static Sezione leggiSezione(const QByteArray &codice);
    const Sezione *scegli(double valore, bool &assoluto) const;
    static QByteArray numero(const Sezione &s, double valore);
    static bool data(const Sezione &s, double valore, Epoca epoca, QByteArray &out);

    std::vector<Sezione> m_sezioni;
    bool m_data = false;
};

} // namespace FileImportato

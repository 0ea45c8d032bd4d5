#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// A file of cards to import: text with one card a line and its values between separators
// (CSV, TXT, TSV, as spreadsheets write them: quoted values may hold separators, doubled
// quotes and line breaks; lines end in CRLF, LF or CR), or a "Database.xls" as the export
// writes it (an HTML table). The file is read as a stream, row by row: a file of any size
// costs the same little memory.
namespace FileImportato {

enum class Tipo { Delimitato, TabellaHtml };
enum class Codifica { Utf8, Utf16LE, Utf16BE, Windows1252 };

struct Formato {
    Tipo tipo = Tipo::Delimitato;
    Codifica codifica = Codifica::Windows1252;
    char separatore = ';';
};

// What went wrong, in the words the window shows.
enum class Problema {
    Nessuno,
    Cartella,         // a folder, not a file
    Illeggibile,      // missing, or cannot be read
    Vuoto,            // no byte at all
    NonTesto,         // a binary file
    VirgoletteAperte, // the file ends inside a quoted value
};

// The format guessed from the file's beginning: a byte-order mark, else valid UTF-8,
// else Windows-1252; the separator among ";", ",", tab and "|" that splits the first
// lines most evenly.
struct Rilevato {
    Formato formato;
    Problema problema = Problema::Nessuno;
};
Rilevato Rileva(const QString &percorso);

// The encodings and separators the user can choose from, with their names.
QString NomeCodifica(Codifica codifica);
QString NomeSeparatore(char separatore);
inline constexpr char Separatori[] = {';', ',', '\t', '|'};
inline constexpr Codifica Codifiche[] = {Codifica::Utf8, Codifica::Utf16LE, Codifica::Utf16BE, Codifica::Windows1252};

// A row as read, before its values are decoded: their bytes one after another, and where
// each ends.
struct RigaGrezza {
    QByteArray byte;
    std::vector<int> fine;

    int valori() const { return int(fine.size()); }
    // A view into byte, valid while the row is.
    QByteArray valore(int i) const {
        const int inizio = i == 0 ? 0 : fine[std::size_t(i - 1)];
        return QByteArray::fromRawData(byte.constData() + inizio, fine[std::size_t(i)] - inizio);
    }
};

QString Decodifica(const QByteArray &byte, Codifica codifica);

// The rows of the file, one after another.
class Lettore {
public:
    Lettore(const QString &percorso, const Formato &formato);
    ~Lettore();
    Lettore(const Lettore &) = delete;
    Lettore &operator=(const Lettore &) = delete;

    // The next row's values; false at the end of the file, or on a problem.
    bool prossima(QStringList &valori);
    // The same, undecoded: the bytes are in codificaGrezza().
    bool prossima(RigaGrezza &riga);
    Codifica codificaGrezza() const;
    Problema problema() const;
    // Of the file: how far the reading is, for a progress bar.
    qint64 letti() const;
    qint64 dimensione() const;

private:
    struct Stato;
    std::unique_ptr<Stato> m;
};

} // namespace FileImportato

#pragma once

#include "FileLetto.h"
#include "RigaGrezza.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

// A file of cards to import: text with one card a line and its values between separators
// (CSV, TXT, TSV, as spreadsheets write them: quoted values may hold separators, doubled
// quotes and line breaks; lines end in CRLF, LF or CR), a "Database.xls" as the export
// writes it (an HTML table), or a sheet of a workbook (.xlsx, .ods). The file is read as a stream, row by row, each value kept up
// to a bound: a file of any size, and a value of any length, cost the same little memory.
namespace FileImportato {

enum class Tipo { Delimitato, TabellaHtml, Xlsx, Ods };
inline bool FoglioDiCalcolo(Tipo tipo) { return tipo == Tipo::Xlsx || tipo == Tipo::Ods; }
enum class Codifica { Utf8, Utf16LE, Utf16BE, Windows1252 };

struct Formato {
    Tipo tipo = Tipo::Delimitato;
    Codifica codifica = Codifica::Windows1252;
    char separatore = ';';
    bool virgolette = true; // quoted values as spreadsheets write them; false: quotes are text
    int foglio = 0;         // of a workbook: which sheet, from 0
};

// The format guessed from the file's beginning: a workbook (.xlsx, .ods: a ZIP, whatever
// the file's name says) with its sheets' names; else text, in the encoding its byte-order
// mark tells, else valid UTF-8, else Windows-1252, with the separator among ";", ",", tab
// and "|" that splits the first lines most evenly.
struct Rilevato {
    Formato formato;
    Problema problema = Problema::Nessuno;
    QStringList fogli;
};
// Reading ends early, with Illeggibile, once *fermato is set.
Rilevato Rileva(const QString &percorso, const std::atomic<bool> *fermato = nullptr);

// The encodings and separators the user can choose from, with their names.
QString NomeCodifica(Codifica codifica);
QString NomeSeparatore(char separatore);
inline constexpr char Separatori[] = {';', ',', '\t', '|'};
inline constexpr Codifica Codifiche[] = {Codifica::Utf8, Codifica::Utf16LE, Codifica::Utf16BE, Codifica::Windows1252};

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
    // With VirgoletteAperte: the file's line (the first is 1) where the quote left open begins.
    qint64 rigaProblema() const;
    // Of the file: how far the reading is, for a progress bar.
    qint64 letti() const;
    qint64 dimensione() const;
    // What the file was when opened, with the CRC of what has been read.
    Impronta impronta() const;
    // From now on, reading ends (prossima answers false) as soon as *fermato is set.
    void fermaCon(const std::atomic<bool> *fermato);

private:
    struct Stato;
    std::unique_ptr<Stato> m;
};

} // namespace FileImportato

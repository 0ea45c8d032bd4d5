#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace FileImportato {

// What went wrong, in the words the window shows.
enum class Problema {
    Nessuno,
    Cartella,         // a folder, not a file
    NonRegolare,      // a pipe, a device or a socket: never a file of cards
    Illeggibile,      // missing, or cannot be read
    Vuoto,            // no byte at all
    SenzaValori,      // nothing but blanks, line ends or a byte-order mark
    NonTesto,         // a binary file
    VirgoletteAperte, // the file ends inside a quoted value
    NonCartellaDiLavoro, // a ZIP, or what claims to be a workbook, that holds no readable sheet
    XlsBinario,       // a spreadsheet in the old binary .xls format
    Cifrato,          // a workbook protected by a password
    TroppoGrande,     // a part of a workbook that would expand beyond any sheet of cards
    Danneggiato,      // a workbook whose sheet cannot be read: broken XML, a cell outside
                      // the sheet, a shared text that is not there
};

// What a file was when it was read: the write refuses a file that is no longer what the
// check read.
struct Impronta {
    qint64 dimensione = -1;
    qint64 modifica = 0; // nanoseconds
    quint32 somma = 0;   // CRC-32 of every byte read
    bool operator==(const Impronta &a) const {
        return dimensione == a.dimensione && modifica == a.modifica && somma == a.somma;
    }
    bool operator!=(const Impronta &a) const { return !(*this == a); }
};

// The file to import, opened only when it is a regular file (opening a pipe would wait
// for ever, a device would never end), then read block by block with a running CRC-32 of
// every byte read.
class FileLetto {
public:
    FileLetto() = default;
    ~FileLetto();
    FileLetto(const FileLetto &) = delete;
    FileLetto &operator=(const FileLetto &) = delete;

    Problema apri(const QString &percorso);
    // The next bytes, at most massimo, never past the size the file had when it was
    // opened; empty at the end. False when the read fails.
    bool leggi(QByteArray &blocco, qint64 massimo);
    bool fine() const { return m_letti >= m_dimensione; }
    qint64 letti() const { return m_letti; }
    qint64 dimensione() const { return m_dimensione; }
    // The identity at opening, with the CRC of what has been read so far.
    Impronta impronta() const { return {m_dimensione, m_modifica, m_somma}; }
    int descrittore() const { return m_fd; }

private:
    int m_fd = -1;
    qint64 m_letti = 0, m_dimensione = 0, m_modifica = 0;
    quint32 m_somma = 0;
};

// The identity of the whole file, read to its end (for the workbooks, which are read out
// of order). dimensione -1 when it cannot be read.
Impronta ImprontaDi(const QString &percorso);

} // namespace FileImportato

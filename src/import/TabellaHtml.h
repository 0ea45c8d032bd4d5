#pragma once

#include "RigaGrezza.h"

#include <deque>

namespace FileImportato {

// The rows of the HTML tables of a file (a "Database.xls" as the export writes it, or a
// table saved by another program), read as a stream in one pass: each byte is looked at a
// fixed number of times, however the rows and cells are closed (HTML lets "</tr>" and
// "</td>" out). Tags inside a cell are dropped ("<br>" is a line break), entities become
// their characters, and a cell is kept up to ValoreMassimo bytes. The cells come out in
// UTF-8.
class TabellaHtml {
public:
    explicit TabellaHtml(bool utf8) : m_utf8(utf8) {}

    void leggi(const char *dati, std::size_t n);
    void fine(); // at the end of the file: an open row is given too

    std::deque<RigaGrezza> righe;

private:
    enum class Stato { Testo, Tag, Commento };
    void carattere(char c);
    void nellaCella(char c);
    void tag();
    void chiudiCella();
    void chiudiRiga();

    bool m_utf8;
    Stato m_stato = Stato::Testo;
    QByteArray m_tag; // the tag being read: its name and the start of its attributes
    char m_virgolette = 0; // inside a quoted attribute value
    int m_trattini = 0;    // dashes seen in a row while in a comment
    bool m_riga = false, m_cella = false;
    RigaGrezza m_corrente;
    QByteArray m_testo; // the open cell's bytes, up to the kept size
    qint64 m_oltre = 0; // the open cell's characters beyond them
};

// A cell's bytes (tags already dropped) as text in UTF-8: the file's encoding decoded,
// entities made characters.
QByteArray TestoDiCella(const QByteArray &cella, bool utf8);

} // namespace FileImportato

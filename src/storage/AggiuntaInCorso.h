#pragma once

#include "IOFile.h"
#include "PezziScheda.h"

#include <QString>

#include <sys/types.h>

// An added card goes at the end of the plain card file, which has no room for a note of
// its own: a power cut may keep the file's new size and lose some of the card's pages
// (zeros, or half a card), and nothing in the card tells. So, before the card is written,
// a small note beside the card file ("Database.pro.aggiunta", 64 bytes) says where it goes
// and the sums of its pieces (PezziScheda), flushed; after the card is flushed the note
// says so. The next writer that overwrites a card, under the card file's lock, flushes
// that first (a note that came back after a power cut would speak of a card since saved);
// the next opening or writer finds a note still under way and, when the last card is that
// write cut short, cuts it back: it was never reported. A card that is not that write
// (another's) stays. The note stays for the next append, so that no append pays for
// making and removing a file. The encrypted card file notes its writes in its header.
//
// The note: "VARNELIO NUOVA 1", its state (0 nothing, 1 under way, 2 written), the card's
// number, its place in the file (64 bits), the CRC-32 of its three pieces, 16 bytes of
// zeros, a CRC-32 of the 60 bytes before; little endian.
namespace AggiuntaInCorso {

QString Percorso(const QString &archivio);

// One add's note, kept open from before its card is written to after.
class Annotazione {
public:
    // Before the append of card numero (lunghezza bytes at dove), with the card file's
    // exclusive lock held; flushed. False, with errno set, when it cannot be kept: nothing
    // must be written then.
    bool annota(const QString &archivio, int numero, off_t dove, const unsigned char *carta, int lunghezza);
    // After the card was flushed (the note is flushed by the next writer that overwrites).
    void conclusa();

private:
    IOFile::Descrittore m_file;
    int m_numero = 0;
    off_t m_dove = 0;
    PezziScheda::Somme m_pezzi{};
};

// With the card file open for writing (fd) and its exclusive lock held, before anything
// is written (primaDiAggiungere: an append): an append under way is settled, and one
// written is made sure of. True when the last card was taken away.
bool RiparaSottoBlocco(const QString &archivio, int fd, bool primaDiAggiungere = false);

// Whether a note says an append is under way (cheap: for every opening).
bool DaSistemare(const QString &archivio);

} // namespace AggiuntaInCorso

/*
 * Records the append of one card in a small file beside the card file, and uses that record after
 * an interruption to decide whether the last card must be cut away. Annotazione writes the record
 * in two steps: annota flushes it as InCorso before the card is written, and conclusa marks it
 * Scritta afterwards. DaSistemare only looks at the state, while RiparaSottoBlocco acts on it and
 * needs the card file's exclusive lock. Both read through daSistemare, which takes a missing or
 * unreadable record as nothing to do.
 */
#include "AggiuntaInCorso.h"

#include "AvvisoRiparazioni.h"
#include "FileAtomico.h"
#include "FormatoSchede.h"
#include "IOFile.h"
#include "IndiceSchede.h"
#include "PezziScheda.h"
#include "StoricoFormato.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace AggiuntaInCorso {

namespace {

using Storico::Formato::Leggi32;
using Storico::Formato::Leggi64;
using Storico::Formato::Metti32;
using Storico::Formato::Metti64;

constexpr char Firma[16] = {'V', 'A', 'R', 'N', 'E', 'L', 'I', 'O', ' ', 'N', 'U', 'O', 'V', 'A', ' ', '1'};
// Byte offsets within the note. The sums start at 32 and the CRC sits at 60, so at most (60 - 32)
// / 4 = 7 sums of 32 bits fit between them.
constexpr int Dimensione = 64, Stato = 16, Numero = 20, Dove = 24, Pezzi = 32, Somma = 60;
enum : quint32 { Niente = 0, InCorso = 1, Scritta = 2 };

struct Nota {
    quint32 stato = Niente;
    int numero = 0;
    off_t dove = 0;
    PezziScheda::Somme pezzi{};
};

QByteArray nome(const QString &archivio) { return QFile::encodeName(Percorso(archivio)); }

void componi(unsigned char (&b)[Dimensione], const Nota &n) {
    // Cleared first because the CRC also covers the bytes that no field fills.
    std::memset(b, 0, sizeof b);
    std::memcpy(b, Firma, sizeof Firma);
    Metti32(b + Stato, n.stato);
    Metti32(b + Numero, quint32(n.numero));
    Metti64(b + Dove, quint64(n.dove));
    for (int k = 0; k < PezziScheda::Massimi; ++k)
        Metti32(b + Pezzi + 4 * k, n.pezzi[std::size_t(k)]);
    Metti32(b + Somma, Storico::Formato::Crc(b, Somma));
}

// All checks come before the first assignment, so a rejected note leaves n as it was.
bool leggi(int fd, Nota &n) {
    unsigned char b[Dimensione];
    if (!IOFile::leggiTutto(fd, b, sizeof b, 0) || std::memcmp(b, Firma, sizeof Firma) != 0
        || Leggi32(b + Somma) != Storico::Formato::Crc(b, Somma))
        return false;
    n.stato = Leggi32(b + Stato);
    // The top bit is masked off here and in the offset below, so neither value can turn negative:
    // 0x80000001 reads as 1.
    n.numero = int(Leggi32(b + Numero) & 0x7FFFFFFF);
    n.dove = off_t(Leggi64(b + Dove) & 0x7FFFFFFFFFFFFFFF);
    for (int k = 0; k < PezziScheda::Massimi; ++k)
        n.pezzi[std::size_t(k)] = Leggi32(b + Pezzi + 4 * k);
    return true;
}

bool scrivi(int fd, const Nota &n, bool flush) {
    unsigned char b[Dimensione];
    componi(b, n);
    return IOFile::scriviTutto(fd, b, sizeof b, 0) && (!flush || ::fdatasync(fd) == 0);
}

// Only a regular file is a note: no link, no pipe that would hang.
int apri(const QString &archivio, int modo) {
    const int fd = ::open(nome(archivio).constData(), modo | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    struct stat st {};
    if (fd >= 0 && (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// What the card file holds where the note's card went: that card whole, that write cut
// short (the last card: it goes), or something else (it stays).
bool tagliaSeStrappata(int fd, const Nota &n) {
    struct stat st {};
    // Cutting is considered only for a plain card file that ends exactly where the noted card
    // ends. If another card follows it, or the file stops inside it, the sizes differ and nothing
    // is cut.
    FormatoSchede formato;
    if (::fstat(fd, &st) != 0 || FormatoSchede::Riconosci(fd, st.st_size, formato) != FormatoSchede::Stato::Chiaro
        || n.numero < 1 || formato.inizio(n.numero - 1) != n.dove || st.st_size != n.dove + formato.slot())
        return false;
    SlotScheda carta;
    if (!IOFile::leggiTutto(fd, carta.byte, std::size_t(formato.slot()), n.dove)
        || PezziScheda::Confronta(carta.byte, nullptr, n.pezzi, formato.slot(), n.dove) != PezziScheda::Confronto::Mista)
        return false;
    if (::ftruncate(fd, n.dove) != 0 || ::fdatasync(fd) != 0)
        return false;
    // The kept index may still list the card just removed.
    RegistroIndice::Dimentica();
    return true;
}

Nota daSistemare(const QString &archivio, IOFile::Descrittore &file) {
    file.prendi(apri(archivio, O_RDWR));
    Nota n;
    if (file.fd() < 0 || !leggi(file.fd(), n))
        n.stato = Niente;
    return n;
}

} // namespace

QString Percorso(const QString &archivio) { return archivio + QStringLiteral(".aggiunta"); }

bool DaSistemare(const QString &archivio) {
    IOFile::Descrittore file;
    return daSistemare(archivio, file).stato == InCorso;
}

bool Annotazione::annota(const QString &archivio, int numero, off_t dove, const unsigned char *carta,
                         int lunghezza) {
    struct stat st {};
    // Looked up before O_CREAT can make the file; afterwards a new name could not be told from an
    // old one.
    const bool nuova = ::lstat(nome(archivio).constData(), &st) != 0;
    m_file.prendi(apri(archivio, O_RDWR | O_CREAT));
    m_numero = numero;
    m_dove = dove;
    m_pezzi = PezziScheda::Di(carta, lunghezza, dove);
    if (m_file.fd() < 0 || !scrivi(m_file.fd(), {InCorso, numero, dove, m_pezzi}, true)) {
        m_file.chiudi();
        return false;
    }
    // Flushing the note does not make its directory entry durable, so a new name needs the folder
    // flushed too.
    if (nuova)
        SincronizzaCartella(Percorso(archivio));
    return true;
}

// Not flushed, so a power cut may bring InCorso back; the sums then show a whole card, and
// tagliaSeStrappata leaves it.
void Annotazione::conclusa() {
    if (m_file.fd() >= 0)
        scrivi(m_file.fd(), {Scritta, m_numero, m_dove, m_pezzi}, false);
    m_file.chiudi();
}

bool RiparaSottoBlocco(const QString &archivio, int fd, bool primaDiAggiungere) {
    IOFile::Descrittore file;
    Nota n = daSistemare(archivio, file);
    if (n.stato == Niente || (n.stato == Scritta && primaDiAggiungere))
        return false;
    // A card written: its note is no matter to the next append, whose own note takes its
    // place, flushed, before it writes; any other write first makes sure it is on disk as
    // written (a flush of what is already there costs next to nothing).
    if (n.stato == Scritta) {
        ::fdatasync(file.fd());
        return false;
    }
    // The cut comes before the note is cleared. If the program stops between the two, the next run
    // finds the file ending at dove instead of dove plus one slot, cuts nothing more and clears
    // the note.
    const bool tolta = tagliaSeStrappata(fd, n);
    if (tolta)
        AvvisoRiparazioni::Avvisa(AvvisoRiparazioni::Esito::AggiuntaTolta, n.numero);
    n.stato = Niente;
    scrivi(file.fd(), n, true);
    return tolta;
}

} // namespace AggiuntaInCorso

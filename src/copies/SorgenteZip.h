#pragma once

#include "CompressioneParallela.h"

#include <zip.h>

// The files of a copy as libzip reads them: through a callback that hashes each file as
// it goes, or hands over a large file deflated beforehand on every core; the manifest
// last, made when every file has its SHA-256.
namespace Copie::Interno {

struct Lavoro;


// One file of the copy, read by libzip through its callback, hashed as it goes.
struct Sorgente {
    Lavoro *lavoro = nullptr;
    const FileArchivio *file = nullptr; // null: the manifest
    qint64 attesi = 0;
    time_t modificato = 0;
    int fd = -1;
    qint64 letti = 0;
    Sha256 hash;
    // A large file deflated beforehand on every core: libzip stores the stream as it is.
    int fdCompresso = -1;
    Compresso compresso;
    QByteArray sha256;
    QByteArray contenuto; // the manifest's
    zip_error_t errore{};
};

struct Lavoro {
    Manifesto manifesto;
    std::vector<Sorgente> sorgenti;
    Avanzamento avanzamento;
    qint64 fatti = 0, totale = 0, prossimo = 0;
    bool fermato = false;
    int errnoLettura = 0;
    QByteArray fileIllegibile;
};

// Files that are compressed already gain nothing from deflate: stored, they cost no time.
bool GiaCompresso(const QByteArray &nome);

// libzip's source callback; "utente" is a Sorgente.
zip_int64_t LeggiSorgente(void *utente, void *dati, zip_uint64_t quanti, zip_source_cmd_t comando);

// Deflates the large files on every core before libzip writes the ZIP.
Esito ComprimiPrima(Lavoro &l, const QByteArray &cartellaCopie);

} // namespace Copie::Interno

#pragma once

#include "Copie.h"

#include <openssl/evp.h>

#include <memory>

// What the copies' own files share; not part of the library's interface.
namespace Copie::Interno {

// A file of the archive folder, as a copy holds it.
struct FileArchivio {
    QByteArray nome;     // name inside the copy, relative to the folder
    QByteArray percorso; // full path, as the system spells it
};

// The files a copy takes: the program's own files that exist, and every regular file
// under the attachments folder (names as stored, whatever their bytes). false when a
// folder could not be read. collegamenti, when given, receives the names under the
// attachments folder that are links to files elsewhere, which a copy does not take.
bool ElencaFile(const QString &archivio, std::vector<FileArchivio> &file,
                std::vector<QByteArray> *collegamenti = nullptr);

// Gives a finished file its name without ever replacing a file of that name: false with
// EEXIST when the name is taken. File systems that cannot rename so (FAT, exFAT and NTFS
// through FUSE say EINVAL) get a hard link and an unlink where they have links, else a
// check that the name is free and a rename: the caller holds the folder's lock, which
// every copy made by the program takes before it names its file.
bool RinominaSenzaSostituire(const QByteArray &da, const QByteArray &a);

// Whether a name from a copy may be written into an archive folder: one of the program's
// files, or a plain relative path inside the attachments folder (no "..", no empty or
// absolute part; any other byte is a name Linux allows).
bool NomeAmmesso(const QByteArray &nome);

// zlib's deflate level for the small files, which libzip compresses itself (the large ones
// go through ISA-L beforehand): level 2 costs what level 1 costs on the program's files and
// writes a little less; higher levels cost more time for little.
inline constexpr int LivelloCompressione = 2;

// The top-level names a restore replaces, present in the copy or not.
const std::vector<QByteArray> &NomiPrincipali();

QByteArray ManifestoInJson(const Manifesto &m);
bool ManifestoDaJson(const QByteArray &json, Manifesto &m);

// SHA-256 through OpenSSL, which uses the processor's SHA instructions where there are.
class Sha256 {
public:
    Sha256();
    void aggiungi(const char *dati, std::size_t quanti);
    QByteArray risultato();

private:
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX *)> m_ctx;
};

inline Esito errore(Errore e, const QString &dettaglio = {}) {
    Esito esito;
    esito.errore = e;
    esito.dettaglio = dettaglio;
    return esito;
}

Errore DaErrno(int codice);
QString Spiega(int codice);

// Writes a whole buffer; false with errno set.
bool ScriviTutto(int fd, const char *dati, std::size_t quanti);
// fsync of a folder by its path; false with errno set.
bool SincronizzaCartella(const QByteArray &cartella);

// Reads a copy, checks each file against its manifest and, when "destinazione" is given,
// writes each file there (flushed) as it is checked.
Esito Leggi(const QString &copia, const QByteArray &destinazione, const Avanzamento &avanzamento);

} // namespace Copie::Interno

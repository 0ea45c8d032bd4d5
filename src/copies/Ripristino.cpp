#include "Interno.h"

#include "BloccoCartella.h"
#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "ImportazioneInterrotta.h"
#include "PresenzaArchivio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <ftw.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// A restore in three steps (and so any replacement of the archive's files: the encryption
// too). The copy's files are checked and written, flushed, into a folder beside the
// archive's files (".varnelio-ripristino-nuovi"); a crash up to here changes nothing. Then a record (".varnelio-ripristino"), flushed with its folder, lists
// which top-level names the copy has and which it lacks; from that moment the restore is
// decided. Each old name is moved into ".varnelio-ripristino-vecchi" and the new one
// renamed into place, each step one rename within the folder, done again harmlessly: a
// crash anywhere is finished at the next opening from the record, so the folder is the
// old state or the restored one, never a mix. Last the record goes, then the two folders.
namespace Copie {

using namespace Interno;

namespace {

const QByteArray Nuovi = NomiFile::Sostituzione;
const QByteArray Vecchi = ".varnelio-ripristino-vecchi";
const QByteArray Registro = ".varnelio-ripristino";

bool esiste(const QByteArray &percorso) {
    struct stat st {};
    return ::lstat(percorso.constData(), &st) == 0;
}

int rimuovi(const char *percorso, const struct stat *, int, struct FTW *) { return ::remove(percorso); }

void rimuoviAlbero(const QByteArray &percorso) {
    if (esiste(percorso))
        ::nftw(percorso.constData(), rimuovi, 16, FTW_DEPTH | FTW_PHYS);
}

QByteArray cartellaDi(const QString &archivio) {
    return QFile::encodeName(QDir::cleanPath(QDir(archivio).absolutePath()));
}

// "+Nome" for a name the copy has, "-Nome" for one it lacks.
using Passi = QList<QByteArray>;

bool applica(const QByteArray &dir, const Passi &passi) {
    if (::mkdir((dir + '/' + Vecchi).constData(), 0700) != 0 && errno != EEXIST)
        return false;
    for (const QByteArray &passo : passi) {
        const QByteArray nome = passo.mid(1);
        const QByteArray attuale = dir + '/' + nome, nuovo = dir + '/' + Nuovi + '/' + nome,
                         vecchio = dir + '/' + Vecchi + '/' + nome;
        if (passo.startsWith('+') && !esiste(nuovo))
            continue; // done already
        if (esiste(attuale) && ::rename(attuale.constData(), vecchio.constData()) != 0)
            return false;
        if (passo.startsWith('+') && ::rename(nuovo.constData(), attuale.constData()) != 0)
            return false;
    }
    return SincronizzaCartella(dir);
}

// Puts the old names back after a failure that was not a crash.
void annulla(const QByteArray &dir, const Passi &passi) {
    for (auto passo = passi.crbegin(); passo != passi.crend(); ++passo) {
        const QByteArray nome = passo->mid(1);
        const QByteArray attuale = dir + '/' + nome, nuovo = dir + '/' + Nuovi + '/' + nome,
                         vecchio = dir + '/' + Vecchi + '/' + nome;
        if (passo->startsWith('+') && !esiste(nuovo) && esiste(attuale))
            ::rename(attuale.constData(), nuovo.constData());
        if (esiste(vecchio))
            ::rename(vecchio.constData(), attuale.constData());
    }
    SincronizzaCartella(dir);
}

void concludi(const QByteArray &dir) {
    ::unlink((dir + '/' + Registro).constData());
    SincronizzaCartella(dir);
    rimuoviAlbero(dir + '/' + Vecchi);
    rimuoviAlbero(dir + '/' + Nuovi);
}

} // namespace

Esito Sostituisci(const QString &archivio, const std::function<Esito(const QByteArray &nuovi)> &prepara,
                  const std::function<Esito()> &primaDiCambiare) {
    RiparaRipristino(archivio);
    const QByteArray dir = cartellaDi(archivio);
    const QByteArray nuovi = dir + '/' + Nuovi;
    if (::mkdir(nuovi.constData(), 0700) != 0)
        return errore(DaErrno(errno), Spiega(errno));
    Esito esito = prepara(nuovi);
    if (esito.riuscito() && ::mkdir((nuovi + '/' + QByteArray(NomiFile::Allegati).chopped(1)).constData(), 0755) != 0 &&
        errno != EEXIST)
        esito = errore(DaErrno(errno), Spiega(errno));
    if (esito.riuscito() && primaDiCambiare) {
        Esito salvato = primaDiCambiare();
        if (!salvato.riuscito())
            esito = salvato;
    }
    if (!esito.riuscito()) {
        rimuoviAlbero(nuovi);
        return esito;
    }

    Passi passi;
    for (const QByteArray &nome : NomiPrincipali())
        passi << (esiste(nuovi + '/' + nome) ? '+' : '-') + nome;
    const QString carte = QDir(archivio).filePath(QString::fromLatin1(NomiFile::Database));
    BloccoCartella bloccoCartella(archivio);
    const int fdCarte = ::open(QFile::encodeName(carte).constData(), O_RDONLY | O_CLOEXEC);
    if (fdCarte >= 0)
        while (::flock(fdCarte, LOCK_EX) != 0 && errno == EINTR) {
        }
    QString perche;
    // Asked again now that nothing can start writing: a program opened on the archive
    // meanwhile would have its files changed under it.
    if (ImportazioneInterrotta::Presente(carte) || PresenzaArchivio::AltreCopie(archivio)) {
        esito = errore(Errore::ArchivioInUso);
    } else if (!SostituisciFile(QFile::decodeName(dir + '/' + Registro), passi.join('\n') + '\n', &perche)) {
        esito = errore(DaErrno(errno), perche);
    } else if (!applica(dir, passi)) {
        const int codice = errno;
        annulla(dir, passi);
        esito = errore(DaErrno(codice), Spiega(codice));
    }
    if (esito.riuscito() || esiste(dir + '/' + Registro))
        concludi(dir);
    else
        rimuoviAlbero(nuovi);
    if (fdCarte >= 0)
        ::close(fdCarte);
    return esito;
}

bool FileInCorsoDiSostituzione(const QString &archivio) {
    return esiste(cartellaDi(archivio) + '/' + Nuovi);
}

namespace {

Esito ripristinaIn(const QString &copia, const QString &archivio, const Avanzamento &avanzamento,
                   const std::function<Esito()> &primaDiCambiare) {
    Esito esito =
        Sostituisci(archivio, [&](const QByteArray &nuovi) { return Leggi(copia, nuovi, avanzamento); }, primaDiCambiare);
    if (esito.riuscito())
        esito.percorso = copia;
    return esito;
}

} // namespace

Esito Ripristina(const QString &copia, const QString &archivio, const Avanzamento &avanzamento,
                 const std::function<Esito()> &primaDiCambiare) {
    if (PresenzaArchivio::AltreCopie(archivio))
        return errore(Errore::ArchivioInUso);
    return ripristinaIn(copia, archivio, avanzamento, primaDiCambiare);
}

Esito RipristinaAltrove(const QString &copia, const QString &cartella, const Avanzamento &avanzamento) {
    // Only an empty folder, or a new one: any file of an archive there would be replaced
    // (and a new archive keeps no copy of it), and the archive's files would lie among the
    // user's own (the home folder, one that holds the copies folder).
    const QDir d(cartella);
    if (d.exists() && !d.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return errore(Errore::CartellaOccupata, cartella);
    if (!d.exists() && ::mkdir(QFile::encodeName(cartella).constData(), 0755) != 0)
        return errore(DaErrno(errno), Spiega(errno));
    return ripristinaIn(copia, cartella, avanzamento, {});
}

Esito Estrai(const QString &copia, const QString &cartella, const Avanzamento &avanzamento) {
    const QByteArray dir = QFile::encodeName(cartella);
    if (::mkdir(dir.constData(), 0700) != 0)
        return errore(DaErrno(errno), Spiega(errno));
    Esito esito = Leggi(copia, dir, avanzamento);
    if (!esito.riuscito())
        rimuoviAlbero(dir);
    return esito;
}

void RimuoviCartella(const QString &cartella) { rimuoviAlbero(QFile::encodeName(cartella)); }

void RiparaRipristino(const QString &archivio) {
    const QByteArray dir = cartellaDi(archivio);
    // A record being written when the restore was killed: nothing was decided yet.
    const QStringList registriAMeta =
        QDir(QFile::decodeName(dir))
            .entryList({QString::fromLatin1(Registro + FileAtomico::SuffissoTemporaneo) + u'*'},
                       QDir::Files | QDir::Hidden);
    if (!esiste(dir + '/' + Registro) && !esiste(dir + '/' + Nuovi) && !esiste(dir + '/' + Vecchi) &&
        registriAMeta.isEmpty())
        return;
    const bool deciso = esiste(dir + '/' + Registro);
    if (!deciso && PresenzaArchivio::AltreCopie(archivio))
        return; // another running copy may be preparing its restore
    BloccoCartella blocco(archivio);
    QFile registro(QFile::decodeName(dir + '/' + Registro));
    if (deciso && registro.open(QIODevice::ReadOnly)) {
        Passi passi;
        for (const QByteArray &riga : registro.readAll().split('\n'))
            if (riga.size() > 1 && (riga[0] == '+' || riga[0] == '-') &&
                std::count(NomiPrincipali().begin(), NomiPrincipali().end(), riga.mid(1)))
                passi << riga;
        if (!applica(dir, passi))
            return; // kept for the next opening, which tries again
    }
    for (const QString &nome : registriAMeta)
        QFile::remove(QFile::decodeName(dir) + u'/' + nome);
    concludi(dir);
}

} // namespace Copie

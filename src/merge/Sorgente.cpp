// What a merge reads from: another archive folder, a backup copy or a lone card file.
#include "Unione.h"

#include "CartellaProgramma.h"
#include "FormatoSchede.h"
#include "Copie.h"
#include "IdentitaArchivio.h"
#include "ImportazioneInterrotta.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace Unione {

namespace {

// One fixed name inside the archive folder, so that Riordina can find what an interrupted merge
// left.
const QString Lavoro = QStringLiteral(".varnelio-unione-sorgente");

Esito fallita(Errore e, const QString &dettaglio = {}) { return {e, dettaglio}; }

// Brings the backup module's errors down to those a merge reports; those not listed become a write
// error.
Errore daCopie(Copie::Errore e) {
    switch (e) {
    case Copie::Errore::NonUnaCopia:
        return Errore::NonUnArchivio;
    case Copie::Errore::Danneggiata:
    case Copie::Errore::NomeNonAmmesso:
    case Copie::Errore::SchedeNonValide:
        return Errore::Danneggiata;
    case Copie::Errore::DiscoPieno:
        return Errore::DiscoPieno;
    case Copie::Errore::Interrotta:
        return Errore::Interrotta;
    case Copie::Errore::Lettura:
    case Copie::Errore::CartellaMancante:
        return Errore::NonTrovata;
    default:
        return Errore::Scrittura;
    }
}

// A missing identity on either side gives Nessuna, not Altra: the merge is then left to the user
// instead of being refused.
Sorgente::Identita identitaDi(const QByteArray &sua, const QByteArray &nostra) {
    if (sua.isEmpty() || nostra.isEmpty())
        return Sorgente::Identita::Nessuna;
    return sua == nostra ? Sorgente::Identita::Stessa : Sorgente::Identita::Altra;
}

// Goes by the first four bytes, the mark of a ZIP entry, so the file's extension does not matter.
// A file that cannot be opened gives false and is then treated as a card file.
bool inizioZip(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
}

// The card file is read where it is: a regular file, a whole number of cards.
Esito controllaCarte(const QString &carte, const QString &nostre) {
    struct stat st {
    }, nostro{};
    if (::stat(QFile::encodeName(carte).constData(), &st) != 0)
        return fallita(Errore::NonUnArchivio, carte);
    if (!S_ISREG(st.st_mode))
        return fallita(Errore::NonUnArchivio, carte);
    if (::stat(QFile::encodeName(nostre).constData(), &nostro) == 0 && st.st_dev == nostro.st_dev
        && st.st_ino == nostro.st_ino)
        return fallita(Errore::StessoArchivio);
    FormatoSchede formato;
    if (FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::TestaDanneggiata || !formato.intero(st.st_size))
        return fallita(Errore::Danneggiata, carte);
    // Encrypted with a key this program does not hold: its password opens it.
    if (formato.sigillato() && !formato.chiave())
        return fallita(Errore::Cifrata, carte);
    return {};
}

} // namespace

// lavoro is filled only after a successful extraction, so folders the user chose are not touched
// here.
Sorgente::~Sorgente() {
    if (!lavoro.isEmpty())
        Copie::RimuoviCartella(lavoro);
}

// Tells the kind of source by what is on disk: a folder, or a card file lying in one, then a ZIP,
// and a lone card file for the rest. Each branch fills the paths and the identity, and the
// identity and the card file are checked at the end for them all.
Esito Apri(const QString &scelta, const QString &archivio, const QByteArray &identita, Sorgente &s,
           const Avanzamento &avanzamento) {
    const QFileInfo info(scelta);
    const QString nostre = QDir(archivio).filePath(QString::fromLatin1(NomiFile::Database));
    const QString database = QString::fromLatin1(NomiFile::Database);
    const QString allegati = QString::fromLatin1(NomiFile::Allegati);
    s.percorso = scelta;
    if (!info.exists())
        return fallita(Errore::NonTrovata, scelta);
    // The card file of another archive folder, chosen as a file, is that folder.
    const bool carteDiUnArchivio = info.isFile() && info.fileName() == database
                                   && QFileInfo::exists(info.dir().filePath(QString::fromLatin1(NomiFile::Archivio)));
    if (info.isDir() || carteDiUnArchivio) {
        const QDir cartella(info.isDir() ? scelta : info.absolutePath());
        // Canonical paths are compared, so a link or a ".." in the choice does not hide that it is
        // this archive.
        if (QDir(archivio).canonicalPath() == cartella.canonicalPath())
            return fallita(Errore::StessoArchivio);
        s.genere = Genere::Cartella;
        // The history is looked up from the card file's path, hence the same value in both.
        s.carte = s.storico = cartella.filePath(database);
        s.allegati = cartella.filePath(allegati);
        s.identita = identitaDi(IdentitaArchivio::Leggi(cartella.path()), identita);
    } else if (inizioZip(scelta)) {
        s.genere = Genere::Copia;
        // The manifest is read before unpacking, so a copy of another archive is refused without
        // extracting it.
        const Copie::Esito letto = Copie::LeggiManifesto(scelta);
        if (!letto.riuscito())
            return fallita(daCopie(letto.errore), letto.dettaglio);
        s.identita = identitaDi(letto.manifesto.identita, identita);
        if (s.identita == Sorgente::Identita::Altra)
            return fallita(Errore::AltroArchivio);
        // Clears a working folder left under the same name before the new extraction.
        Riordina(archivio);
        const QString lavoro = QDir(archivio).filePath(Lavoro);
        // The wrapper is there because avanzamento may be empty, and calling an empty
        // std::function throws.
        const Copie::Esito estratta = Copie::Estrai(
            scelta, lavoro, [&](qint64 fatti, qint64 totale) { return !avanzamento || avanzamento(fatti, totale); });
        if (!estratta.riuscito())
            return fallita(daCopie(estratta.errore), estratta.dettaglio);
        // From here the folder belongs to s and goes when s is destroyed, also if a later check
        // fails.
        s.lavoro = lavoro;
        s.carte = s.storico = QDir(lavoro).filePath(database);
        s.allegati = QDir(lavoro).filePath(allegati);
        if (!QFileInfo::exists(s.carte)) {
            QFile vuoto(s.carte); // a copy of an archive without cards yet
            // Opening for writing is enough to create the file; it stays at zero bytes, which
            // controllaCarte accepts.
            if (!vuoto.open(QIODevice::WriteOnly))
                return fallita(Errore::Scrittura, s.carte);
        }
    } else {
        // A lone card file carries no identity and no history; its attachments are those
        // of the folder it lies in.
        s.genere = Genere::FileSchede;
        // storico is not set here. With no history for the source, Confronta cannot find its cards
        // newer: a differing card is kept if the source's is an earlier version of it, and is
        // otherwise a conflict.
        s.carte = info.absoluteFilePath();
        s.allegati = info.dir().filePath(allegati);
        s.identita = Sorgente::Identita::Nessuna;
    }
    if (s.identita == Sorgente::Identita::Altra)
        return fallita(Errore::AltroArchivio);
    return controllaCarte(s.carte, nostre);
}

// Also called by Apri before it unpacks a copy, so it must not run while a Sorgente still reads
// from the working folder.
void Riordina(const QString &archivio) {
    const QString lavoro = QDir(archivio).filePath(Lavoro);
    if (QFileInfo::exists(lavoro))
        Copie::RimuoviCartella(lavoro);
    // The attached files of a merge wait there until its undo, if one is due, has used them.
    const QString carte = QDir(archivio).filePath(QString::fromLatin1(NomiFile::Database));
    const QString inArrivo = ImportazioneInterrotta::InArrivo(carte);
    // Removed only when no interrupted import is waiting, since its undo still needs these files.
    if (QFileInfo::exists(inArrivo) && !ImportazioneInterrotta::Presente(carte))
        Copie::RimuoviCartella(inArrivo);
}

} // namespace Unione

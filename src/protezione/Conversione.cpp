/*
 * Moves a whole archive between plain and sealed, or from an older sealed format to the current
 * one. Cifra, Decifra and Aggiorna check the present format and the key, then give sostituisci the
 * target format and, unless the result is plain, the key file. It checks that nobody else is using
 * the archive, repairs it, makes the backup copy and lets Copie::Sostituisci run converti on a new
 * folder. Two results travel back: Copie::Esito tells the swap whether to go on, while the Esito
 * filled by reference keeps the detailed reason for the caller. FileInChiaro stands apart and only
 * reads.
 */
#include "Protezione.h"

#include "AggiuntaInCorso.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "Conversione.h"
#include "FileAtomico.h"
#include "FileChiavi.h"
#include "IOFile.h"
#include "ImportazioneInterrotta.h"
#include "PresenzaArchivio.h"
#include "Profilo.h"
#include "SegnoCifratura.h"
#include "StoricoFormato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Protezione {

namespace {

Esito fallita(Errore e, const QString &dettaglio = {}) {
    Esito esito;
    esito.errore = e;
    esito.dettaglio = dettaglio;
    return esito;
}

QString perche(int codice) { return QString::fromLocal8Bit(std::strerror(codice)); }

// O_NONBLOCK keeps the open from hanging on a pipe of that name. A file that cannot be opened or
// recognised counts as not sealed, so FileInChiaro lists it.
bool storicoSigillato(const QString &percorso) {
    const IOFile::Descrittore f(::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    Storico::Formato::Disposizione d;
    return f.fd() >= 0 && ::fstat(f.fd(), &st) == 0 && Storico::Formato::Riconosci(f.fd(), st.st_size, d)
           && d.sigillato;
}

// A used-up quota and a file too big for the file system are told as a full disk too; every other
// code becomes a write error.
Errore daErrno(int codice) {
    return codice == ENOSPC || codice == EDQUOT || codice == EFBIG ? Errore::DiscoPieno : Errore::Scrittura;
}

// The files that do not change: linked into the new folder (copied where a file system
// has no links).
bool tieni(const QString &cartella, const QByteArray &nuovi, const char *nome) {
    // A missing file is a success, since there is nothing to keep. lstat does not follow symbolic
    // links, so a link is passed over like anything else that is not a regular file. False means
    // that both the link and the copy failed.
    const QByteArray da = QFile::encodeName(QDir(cartella).filePath(QString::fromLatin1(nome))), a = nuovi + '/' + nome;
    struct stat st {};
    if (::lstat(da.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return true;
    return ::link(da.constData(), a.constData()) == 0 || CopiaFile(QFile::decodeName(da), QFile::decodeName(a));
}

// The conversion of every file into the new folder, in format a; esito gets what went wrong.
Copie::Esito converti(const QString &cartella, const QByteArray &nuovi, const FormatoSchede &a,
                      const FileChiavi *chiavi, const Avanzamento &avanzamento, Esito &esito) {
    // Reads from cartella and writes only under nuovi. A failure sets both results: esito says
    // why, and the returned copia carries an error so that the swap does not happen.
    const QString carte = QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database));
    const QString dove = QFile::decodeName(nuovi) + u'/';
    Copie::Esito copia;
    // Nothing writes the cards while they are read (another copy's writes wait).
    const IOFile::Descrittore condiviso(::open(QFile::encodeName(carte).constData(), O_RDONLY | O_CLOEXEC));
    // A signal can interrupt the wait for the shared lock, hence the new try on EINTR.
    if (condiviso.fd() >= 0)
        while (::flock(condiviso.fd(), LOCK_SH) != 0 && errno == EINTR) {
        }
    Conversione::Avanzamento av;
    av.chiedi = avanzamento;
    // The total is at least 1, so an empty archive gives no zero total to whoever works out a
    // percentage.
    av.totale = std::max<qint64>(1, Conversione::Byte(carte));
    // Without chiavi, as when decrypting, no key file is written, and the new folder simply lacks
    // one.
    if (chiavi && !chiavi->scrivi(dove + QString::fromLatin1(NomiFile::Chiavi))) {
        esito = fallita(daErrno(errno), perche(errno));
        copia.errore = Copie::Errore::Scrittura;
        return copia;
    }
    using Passo = std::function<Conversione::Risultato()>;
    // The steps are only listed here; the loop below runs them in this order, and the first that
    // fails keeps the later ones from starting.
    const Passo passi[] = {
        [&] { return Conversione::Schede(carte, dove + QString::fromLatin1(NomiFile::Database), a, av); },
        [&] { return Conversione::Versioni(carte, dove + QString::fromLatin1(NomiFile::Storico), a, av); },
        [&] { return Conversione::Allegati(carte, dove + QString::fromLatin1(NomiFile::Allegati), a, av); },
    };
    // Inside the switch, continue goes on to the next step, while break leaves only the switch and
    // reaches the common failure exit after it.
    for (const Passo &passo : passi) {
        const Conversione::Risultato r = passo();
        switch (r.esito) {
        case Conversione::Esito::Fatta:
            continue;
        case Conversione::Esito::Interrotta:
            esito = fallita(Errore::Interrotta);
            break;
        case Conversione::Esito::Danneggiate:
            // Numbered cards that do not open and files that cannot be read are separate errors:
            // with cards 12 and 40 in danneggiate the result is SchedeDanneggiate, with an empty
            // list it is FileDanneggiati and r.file holds the names.
            esito = fallita(r.danneggiate.empty() ? Errore::FileDanneggiati : Errore::SchedeDanneggiate);
            esito.schede = r.danneggiate;
            esito.file = r.file;
            break;
        case Conversione::Esito::Lettura:
            // ENOKEY is reported as a closed key rather than as a disk that cannot be read.
            esito = fallita(r.codice == ENOKEY ? Errore::SenzaChiave : Errore::Lettura, perche(r.codice));
            break;
        case Conversione::Esito::Scrittura:
            esito = fallita(daErrno(r.codice), perche(r.codice));
            break;
        }
        copia.errore = Copie::Errore::Interrotta; // whatever it is, nothing is swapped in
        return copia;
    }
    // These files are linked before the settings are rewritten below, because that step starts
    // from the settings already in the new folder.
    for (const char *nome : {NomiFile::Archivio, NomiFile::Password, NomiFile::Logo})
        if (!tieni(cartella, nuovi, nome)) {
            esito = fallita(daErrno(errno), perche(errno));
            copia.errore = Copie::Errore::Scrittura;
            return copia;
        }
    // The settings say so in the same swap (a new file: the link to the old one stays).
    try {
        SegnoCifratura::Scrivi(dove + QString::fromLatin1(NomiFile::Archivio), chiavi ? chiavi->id : QByteArray());
    } catch (const ErroreProfilo &) {
        // The exception may arrive with errno at 0, whose text would speak of success; EIO gives a
        // real reason and maps to Scrittura.
        const int codice = errno ? errno : EIO;
        esito = fallita(daErrno(codice), perche(codice));
        copia.errore = Copie::Errore::Scrittura;
    }
    return copia;
}

// Everything both ways share: the archive alone, put right, copied; then converted and
// swapped in.
Esito sostituisci(const QString &cartella, const FormatoSchede &a, const FileChiavi *chiavi,
                  const std::function<Copie::Esito()> &primaDiCambiare, const Avanzamento &avanzamento) {
    const QString carte = QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database));
    // The order matters: other copies are ruled out before anything is touched, and the repair
    // comes before the backup, so that the backup holds the repaired files.
    if (PresenzaArchivio::AltreCopie(cartella))
        return fallita(Errore::ArchivioInUso);
    TArchivio::FermaPreparazione();
    TArchivio::Ripara(carte);
    // An import still marked as interrupted after the repair stops the work, with the same error
    // as an archive open elsewhere.
    if (ImportazioneInterrotta::Presente(carte))
        return fallita(Errore::ArchivioInUso);
    // An empty function skips the backup. A failed one ends everything before the new folder is
    // begun; a backup stopped by the user becomes Interrotta, any other failure becomes Copia with
    // its details in esito.copia.
    if (primaDiCambiare) {
        Esito esito;
        esito.copia = primaDiCambiare();
        if (!esito.copia.riuscito()) {
            esito.errore = esito.copia.errore == Copie::Errore::Interrotta ? Errore::Interrotta : Errore::Copia;
            return esito;
        }
    }
    Esito esito;
    const Copie::Esito fatto = Copie::Sostituisci(
        cartella, [&](const QByteArray &nuovi) { return converti(cartella, nuovi, a, chiavi, avanzamento, esito); });
    // Forgotten on failure as well as on success, before the results are looked at.
    RegistroIndice::Dimentica();
    // The reason given by converti wins, being more precise. Only when the conversion went well
    // and the swap itself failed is the swap's error translated, so a disk that fills up during
    // the swap still reads as DiscoPieno.
    if (esito.riuscito() && !fatto.riuscito())
        esito = fallita(fatto.errore == Copie::Errore::ArchivioInUso ? Errore::ArchivioInUso
                        : fatto.errore == Copie::Errore::DiscoPieno  ? Errore::DiscoPieno
                                                                     : Errore::Scrittura,
                        fatto.dettaglio);
    return esito;
}

} // namespace

Esito Cifra(const QString &cartella, const PasswordNormalizzata &password, const ChiaviArchivio::CodiceRecupero &codice,
            const std::function<Copie::Esito()> &primaDiCambiare, const Avanzamento &avanzamento) {
    const QString carte = QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database));
    if (ChiaviArchivio::Cifrato(carte))
        return fallita(Errore::GiaCifrato);
    const std::shared_ptr<const Sigillo::Chiave> chiave = Sigillo::Chiave::Nuova();
    const FileChiavi chiavi = ChiaviArchivio::NuovoFile(*chiave, password, codice);
    // The target format receives only the key's id, so the key is registered before the conversion
    // starts.
    Sigillo::Registra(chiave);
    const Esito esito = sostituisci(cartella, FormatoSchede::Sigillato(chiave->id(), chiavi.recupero()), &chiavi,
                                    primaDiCambiare, avanzamento);
    // After a failure the new key belongs to no archive, so it does not stay registered.
    if (!esito.riuscito())
        Sigillo::Dimentica(chiave->id());
    return esito;
}

Esito Decifra(const QString &cartella, const std::function<Copie::Esito()> &primaDiCambiare,
              const Avanzamento &avanzamento) {
    const QString carte = QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database));
    if (!ChiaviArchivio::Cifrato(carte))
        return fallita(Errore::NonCifrato);
    FormatoSchede formato;
    // Checked before the backup, so a closed key is told at once and not after a long copy.
    if (FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::Sigillato && !formato.chiave())
        return fallita(Errore::SenzaChiave);
    const Esito esito = sostituisci(cartella, FormatoSchede(), nullptr, primaDiCambiare, avanzamento);
    // The key is dropped only after success: after a failure the archive is still sealed and needs
    // it open.
    if (esito.riuscito())
        Sigillo::Dimentica(formato.id());
    return esito;
}

bool DaAggiornare(const QString &cartella) {
    FormatoSchede formato;
    // A plain card file, or one whose format cannot be told, gives false.
    return FormatoSchede::DelFile(QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database)), formato)
               == FormatoSchede::Stato::Sigillato
           && formato.versione() < FormatoSchede::VersioneAttuale;
}

Esito Aggiorna(const QString &cartella, const std::function<Copie::Esito()> &primaDiCambiare,
               const Avanzamento &avanzamento) {
    const QString carte = QDir(cartella).filePath(QString::fromLatin1(NomiFile::Database));
    FormatoSchede formato;
    if (FormatoSchede::DelFile(carte, formato) != FormatoSchede::Stato::Sigillato)
        return fallita(Errore::NonCifrato);
    // Already current: a success, with no backup made and nothing rewritten.
    if (formato.versione() >= FormatoSchede::VersioneAttuale)
        return {};
    if (!formato.chiave())
        return fallita(Errore::SenzaChiave);
    FileChiavi chiavi;
    // The key file is written again beside the newly sealed cards, so it must be readable and
    // carry the same id as theirs. With another id, the password would open a key that does not
    // fit the cards.
    if (FileChiavi::Leggi(FileChiavi::Percorso(carte), chiavi) != FileChiavi::Lettura::Letto || chiavi.id != formato.id()) {
        Esito esito = fallita(Errore::FileDanneggiati);
        esito.file << QString::fromLatin1(NomiFile::Chiavi);
        return esito;
    }
    return sostituisci(cartella, FormatoSchede::Sigillato(formato.id(), formato.recupero()), &chiavi, primaDiCambiare,
                       avanzamento);
}

QStringList FileInChiaro(const QString &cartella) {
    QStringList trovati;
    const QDir d(cartella);
    const QString carte = QString::fromLatin1(NomiFile::Database), storico = QString::fromLatin1(NomiFile::Storico);
    // The last star also catches names with something after the extension, such as
    // "Database.pro.old"; hidden files are included.
    for (const QFileInfo &f : d.entryInfoList({QStringLiteral("Database*.pro*"), QStringLiteral("Storico*.pro"),
                                               QString::fromLatin1(NomiFile::Esportazione)},
                                              QDir::Files | QDir::Hidden, QDir::Name)) {
        const QString nome = f.fileName();
        // The archive's own files, those of an import or an addition under way and the temporary
        // ones of atomic writes are not leftovers.
        if (nome == carte || nome == storico || nome == ImportazioneInterrotta::Percorso(carte)
            || nome == AggiuntaInCorso::Percorso(carte)
            || FileAtomico::Temporaneo(nome, d.filePath(nome)))
            continue;
        // A sealed card file or history (another copy's, encrypted) holds nothing in the clear.
        FormatoSchede formato;
        // Only names ending in .pro have their format read, and only the plain ones stay.
        // "Database.pro.old" skips this test and is listed whatever it holds.
        if (nome.startsWith(QLatin1String("Database")) && nome.endsWith(QLatin1String(".pro"))
            && FormatoSchede::DelFile(f.filePath(), formato) != FormatoSchede::Stato::Chiaro)
            continue;
        if (nome.startsWith(QLatin1String("Storico")) && storicoSigillato(f.filePath()))
            continue;
        trovati << nome;
    }
    return trovati;
}

} // namespace Protezione

#include "SorgenteZip.h"

#include "Archivio.h"
#include "BloccoCartella.h"
#include "CartellaProgramma.h"
#include "FormatoSchede.h"
#include "ImportazioneInterrotta.h"
#include "Scheda.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace Copie {

using namespace Interno;

namespace {

// "<folder> 2026-12-15 18.30.zip", then " (2)" and on within the same minute.
QString nomeLibero(const QDir &copie, const QString &cartella, const QDateTime &adesso) {
    const QString base = cartella + u' ' + adesso.toString(QStringLiteral("yyyy-MM-dd hh.mm"));
    QString nome = base + QStringLiteral(".zip");
    // The free name is known only for the moment of the check. Crea therefore uses it first as the
    // stem of a temporary name and asks again, under the lock, for the final one. With "A
    // 2026-12-15 18.30.zip" and its " (2)" present, n reaches 3 and " (3)" is returned.
    for (int n = 2; QFileInfo::exists(copie.filePath(nome)); ++n)
        nome = base + QStringLiteral(" (%1).zip").arg(n);
    return nome;
}

// The copies folder, made when missing if the place it belongs in is there.
Esito preparaCartella(const QString &cartellaCopie) {
    const QFileInfo info(cartellaCopie);
    if (!info.exists()) {
        // Just the last folder is ever made. When its parent is missing too, the answer is
        // CartellaMancante, so no tree grows where a removable disk would be mounted.
        if (!QFileInfo(info.absolutePath()).isDir())
            return errore(Errore::CartellaMancante, cartellaCopie);
        // EEXIST is accepted because another program may make the folder between the check and
        // this call. Mode 0700 keeps a new folder to its owner.
        if (::mkdir(QFile::encodeName(cartellaCopie).constData(), 0700) != 0 && errno != EEXIST)
            return errore(DaErrno(errno), Spiega(errno));
    } else if (!info.isDir()) {
        return errore(Errore::CartellaMancante, cartellaCopie);
    }
    // Creating entries in a folder needs both write and search permission on it.
    if (::access(QFile::encodeName(cartellaCopie).constData(), W_OK | X_OK) != 0)
        return errore(DaErrno(errno), Spiega(errno));
    // What a copy killed halfway left (ours and libzip's temporary files): an hour old, it
    // is no copy that another running program is still writing.
    const QDateTime unOraFa = QDateTime::currentDateTime().addSecs(-3600);
    // The trailing star also takes in whatever libzip appends to our temporary name. These names
    // begin with a dot, so QDir::Hidden is needed to see them.
    for (const QFileInfo &avanzo : QDir(cartellaCopie).entryInfoList({QStringLiteral(".*.zip.parziale*")},
                                                                     QDir::Files | QDir::Hidden))
        if (avanzo.lastModified() < unOraFa)
            QFile::remove(avanzo.filePath());
    return {};
}

// What the folder holds: an archive (a card file that is a regular file of whole cards,
// or at least its settings), else what is wrong. Under the writers' locks. The copy
// before a restore also takes a card file that is damaged as it is: the restore that
// mends it then loses nothing either.
Esito esaminaArchivio(const QString &archivio, const QString &carte, bool comeSia) {
    struct stat st {};
    if (::lstat(QFile::encodeName(carte).constData(), &st) != 0) {
        if (errno != ENOENT)
            return errore(Errore::Lettura, QString::fromLatin1(NomiFile::Database) + QStringLiteral(": ") + Spiega(errno));
        struct stat impostazioni {};
        const QByteArray ini = QFile::encodeName(QDir(archivio).filePath(QString::fromLatin1(NomiFile::Archivio)));
        if (::lstat(ini.constData(), &impostazioni) != 0 || !S_ISREG(impostazioni.st_mode))
            return errore(Errore::NessunArchivio, archivio);
        return {};
    }
    if (!S_ISREG(st.st_mode))
        return errore(Errore::SchedeNonValide, QStringLiteral("%1 non è un file ordinario della cartella")
                                                   .arg(QString::fromLatin1(NomiFile::Database)));
    FormatoSchede formato;
    if (comeSia)
        return {};
    if (FormatoSchede::DelFile(carte, formato) == FormatoSchede::Stato::TestaDanneggiata)
        return errore(Errore::SchedeNonValide, QStringLiteral("%1: l'intestazione del file cifrato è danneggiata")
                                                   .arg(QString::fromLatin1(NomiFile::Database)));
    if (!formato.intero(st.st_size))
        return errore(Errore::SchedeNonValide,
                      QStringLiteral("%1: %2 byte, che non fanno un numero intero di schede")
                          .arg(QString::fromLatin1(NomiFile::Database))
                          .arg(qint64(st.st_size)));
    return {};
}

// Writes the ZIP under the writers' locks; the manifest goes last, when every file is hashed.
Esito scrivi(const Richiesta &r, const QByteArray &temporaneo, Lavoro &l, QStringList &tralasciati) {
    const QString carte = QDir(r.archivio).filePath(QString::fromLatin1(NomiFile::Database));
    TArchivio::Ripara(carte);
    BloccoCartella bloccoCartella(r.archivio);
    const int fdCarte = ::open(QFile::encodeName(carte).constData(), O_RDONLY | O_CLOEXEC);
    if (fdCarte >= 0)
        while (::flock(fdCarte, LOCK_SH) != 0 && errno == EINTR) {
        }
    struct Chiudi {
        int fd;
        ~Chiudi() {
            if (fd >= 0)
                ::close(fd);
        }
    } chiudi{fdCarte};
    if (ImportazioneInterrotta::Presente(carte))
        return errore(Errore::ArchivioInUso);
    if (Esito archivio = esaminaArchivio(r.archivio, carte, r.motivo == Motivo::PrimaDelRipristino);
        !archivio.riuscito())
        return archivio;

    std::vector<FileArchivio> elenco;
    auto *file = &elenco;
    std::vector<QByteArray> collegamenti;
    if (!ElencaFile(r.archivio, *file, &collegamenti))
        return errore(Errore::Lettura, Spiega(errno));
    for (const QByteArray &nome : collegamenti)
        tralasciati << QFile::decodeName(nome);
    l.sorgenti.resize(file->size() + 1);
    for (std::size_t i = 0; i < file->size(); ++i) {
        struct stat st {};
        if (::stat((*file)[i].percorso.constData(), &st) != 0)
            return errore(Errore::Lettura, QFile::decodeName((*file)[i].nome));
        Sorgente &s = l.sorgenti[i];
        s.lavoro = &l;
        s.file = &(*file)[i];
        s.attesi = st.st_size;
        s.modificato = st.st_mtime;
        l.totale += st.st_size;
        if ((*file)[i].nome == NomiFile::Database) {
            // Told by the file's header, without its key: a copy never opens a card.
            FormatoSchede formato;
            FormatoSchede::DelFile(QFile::decodeName((*file)[i].percorso), formato);
            l.manifesto.schede = formato.schede(st.st_size);
            l.manifesto.cifrata = formato.sigillato();
        }
    }
    l.sorgenti.back().lavoro = &l;
    l.sorgenti.back().modificato = r.adesso.toSecsSinceEpoch();
    struct ChiudiCompressi {
        Lavoro &l;
        ~ChiudiCompressi() {
            for (Sorgente &s : l.sorgenti)
                if (s.fdCompresso >= 0)
                    ::close(s.fdCompresso);
        }
    } chiudiCompressi{l};
    Esito compressi = ComprimiPrima(l, QFile::encodeName(r.cartellaCopie));
    if (!compressi.riuscito())
        return compressi;

    int codice = 0;
    zip_t *zip = zip_open(temporaneo.constData(), ZIP_CREATE | ZIP_TRUNCATE, &codice);
    if (!zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, codice);
        const int sistema = zip_error_code_system(&e);
        zip_error_fini(&e);
        return errore(sistema ? DaErrno(sistema) : Errore::Scrittura, sistema ? Spiega(sistema) : QString());
    }
    for (std::size_t i = 0; i < l.sorgenti.size(); ++i) {
        Sorgente &s = l.sorgenti[i];
        zip_source_t *sorgente = zip_source_function(zip, LeggiSorgente, &s);
        const QByteArray nome = s.file ? s.file->nome : QByteArray(NomeManifesto);
        const zip_int64_t indice = sorgente ? zip_file_add(zip, nome.constData(), sorgente, ZIP_FL_ENC_GUESS) : -1;
        if (indice < 0) {
            zip_source_free(sorgente);
            zip_discard(zip);
            return errore(Errore::Scrittura);
        }
        const bool riponi = s.file && GiaCompresso(s.file->nome);
        zip_set_file_compression(zip, zip_uint64_t(indice), riponi ? ZIP_CM_STORE : ZIP_CM_DEFLATE,
                                 LivelloCompressione);
    }
    if (zip_close(zip) != 0) {
        const int sistema = zip_error_code_system(zip_get_error(zip));
        const QString perche = QString::fromUtf8(zip_strerror(zip));
        zip_discard(zip);
        if (l.fermato)
            return errore(Errore::Interrotta);
        if (l.errnoLettura)
            return errore(Errore::Lettura, QFile::decodeName(l.fileIllegibile) + QStringLiteral(": ") +
                                               Spiega(l.errnoLettura));
        if (sistema)
            return errore(DaErrno(sistema), Spiega(sistema));
        return errore(Errore::Scrittura, perche);
    }
    return {};
}

// A folder's path with every link resolved; the part that does not exist yet (a copies
// folder not made) is put after its nearest existing parent's.
QString percorsoReale(const QString &percorso) {
    QString esistente = QDir::cleanPath(QDir(percorso).absolutePath()), resto;
    // For /media/disco/a/b with only /media/disco present, resto grows to "/b" and then "/a/b"
    // while esistente shrinks to /media/disco. The test against 0 stops before the root's slash is
    // cut away.
    while (!QFileInfo::exists(esistente) && esistente.lastIndexOf(u'/') > 0) {
        resto.prepend(esistente.mid(esistente.lastIndexOf(u'/')));
        esistente.truncate(esistente.lastIndexOf(u'/'));
    }
    const QString canonico = QFileInfo(esistente).canonicalFilePath();
    return QDir::cleanPath((canonico.isEmpty() ? esistente : canonico) + resto);
}

} // namespace

bool DentroLArchivio(const QString &cartellaCopie, const QString &archivio) {
    const QString copie = percorsoReale(cartellaCopie), cartella = percorsoReale(archivio);
    // The added slash keeps a sibling apart: /dati/archivio2 is not inside /dati/archivio. The
    // archive folder itself counts as inside.
    return copie == cartella || copie.startsWith(cartella + u'/');
}

Esito Crea(const Richiesta &r) {
    // Comes before preparaCartella, so a refused folder is not created within the archive.
    if (DentroLArchivio(r.cartellaCopie, r.archivio))
        return errore(Errore::CopieNellArchivio, r.cartellaCopie);
    Esito pronta = preparaCartella(r.cartellaCopie);
    if (!pronta.riuscito())
        return pronta;
    const QDir copie(r.cartellaCopie);
    const QString cartella = QDir(r.archivio).dirName();
    // A name of its own for each copy being made: two made in the same minute (two running
    // programs, a command line and a window) never write one file.
    QByteArray temporaneo = QFile::encodeName(copie.filePath(
        u'.' + nomeLibero(copie, cartella, r.adesso) + QStringLiteral(".parziale-XXXXXX")));
    // mkostemp replaces the six X in the buffer itself, so temporaneo now holds the real name. The
    // file stays behind as a reservation; libzip opens it by name.
    const int riservato = ::mkostemp(temporaneo.data(), O_CLOEXEC);
    if (riservato < 0)
        return errore(DaErrno(errno), Spiega(errno));
    ::close(riservato);

    Lavoro l;
    l.manifesto.versione = QStringLiteral("1.0");
    l.manifesto.archivio = r.nomeArchivio;
    l.manifesto.cartella = cartella;
    l.manifesto.identita = r.identita;
    l.manifesto.creata = r.adesso;
    l.manifesto.motivo = r.motivo;
    l.manifesto.impronta = Impronta(r.archivio);
    l.avanzamento = r.avanzamento;
    QStringList tralasciati;
    Esito esito = scrivi(r, temporaneo, l, tralasciati);
    // The copy is read back whole: the second half of the work.
    const Avanzamento verifica = [&](qint64 fatti, qint64 totale) {
        return !r.avanzamento || r.avanzamento(totale + fatti, 2 * totale);
    };
    if (esito.riuscito()) {
        const int fd = ::open(temporaneo.constData(), O_RDONLY | O_CLOEXEC);
        // fsync acts on the file, not on the descriptor that wrote it, so a fresh read-only one
        // will do. It comes before the rename, so the final name does not point at data still
        // unwritten.
        if (fd < 0 || ::fsync(fd) != 0)
            esito = errore(DaErrno(errno), Spiega(errno));
        if (fd >= 0)
            ::close(fd);
    }
    if (esito.riuscito()) {
        esito = Leggi(QFile::decodeName(temporaneo), {}, verifica);
        // Leggi proves that the copy agrees with the manifest inside it; this proves that the
        // manifest is the one just built.
        if (esito.riuscito() && ManifestoInJson(esito.manifesto) != ManifestoInJson(l.manifesto))
            esito = errore(Errore::Danneggiata);
    }
    QString finale;
    if (esito.riuscito()) {
        // Named under the copies folder's lock: the free name is still free when given.
        BloccoCartella blocco(r.cartellaCopie);
        bool nominata = false;
        while (!nominata) {
            finale = copie.filePath(nomeLibero(copie, cartella, r.adesso));
            nominata = RinominaSenzaSostituire(temporaneo, QFile::encodeName(finale));
            // EEXIST means a program that does not take the lock got the name first, so another is
            // worked out. Any other error ends the loop with errno kept for the report below.
            if (!nominata && errno != EEXIST)
                break;
        }
        // The rename itself is durable only after the folder is flushed.
        if (!nominata || !SincronizzaCartella(QFile::encodeName(r.cartellaCopie)))
            esito = errore(DaErrno(errno), Spiega(errno));
    }
    if (!esito.riuscito()) {
        ::unlink(temporaneo.constData());
        // A file or folder missing while the copies folder is there is no unplugged stick.
        if (esito.errore == Errore::CartellaMancante && QFileInfo(r.cartellaCopie).isDir())
            esito.errore = Errore::Scrittura;
        return esito;
    }
    // Leggi left the temporary path in the result; it no longer exists.
    esito.percorso = finale;
    esito.tralasciati = tralasciati;
    return esito;
}

} // namespace Copie

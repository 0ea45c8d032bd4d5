#include "SorgenteZip.h"

#include "Archivio.h"
#include "BloccoCartella.h"
#include "CartellaProgramma.h"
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
    for (int n = 2; QFileInfo::exists(copie.filePath(nome)); ++n)
        nome = base + QStringLiteral(" (%1).zip").arg(n);
    return nome;
}

// The copies folder, made when missing if the place it belongs in is there.
Esito preparaCartella(const QString &cartellaCopie) {
    const QFileInfo info(cartellaCopie);
    if (!info.exists()) {
        if (!QFileInfo(info.absolutePath()).isDir())
            return errore(Errore::CartellaMancante, cartellaCopie);
        if (::mkdir(QFile::encodeName(cartellaCopie).constData(), 0700) != 0 && errno != EEXIST)
            return errore(DaErrno(errno), Spiega(errno));
    } else if (!info.isDir()) {
        return errore(Errore::CartellaMancante, cartellaCopie);
    }
    if (::access(QFile::encodeName(cartellaCopie).constData(), W_OK | X_OK) != 0)
        return errore(DaErrno(errno), Spiega(errno));
    // What a copy killed halfway left (ours and libzip's temporary files): an hour old, it
    // is no copy that another running program is still writing.
    const QDateTime unOraFa = QDateTime::currentDateTime().addSecs(-3600);
    for (const QFileInfo &avanzo : QDir(cartellaCopie).entryInfoList({QStringLiteral(".*.zip.parziale*")},
                                                                     QDir::Files | QDir::Hidden))
        if (avanzo.lastModified() < unOraFa)
            QFile::remove(avanzo.filePath());
    return {};
}

// Writes the ZIP under the writers' locks; the manifest goes last, when every file is hashed.
Esito scrivi(const Richiesta &r, const QByteArray &temporaneo, Lavoro &l) {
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

    std::vector<FileArchivio> elenco;
    auto *file = &elenco;
    if (!ElencaFile(r.archivio, *file))
        return errore(Errore::Lettura, Spiega(errno));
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
        if ((*file)[i].nome == NomiFile::Database)
            l.manifesto.schede = st.st_size / DimensioneScheda;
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

} // namespace

Esito Crea(const Richiesta &r) {
    Esito pronta = preparaCartella(r.cartellaCopie);
    if (!pronta.riuscito())
        return pronta;
    const QDir copie(r.cartellaCopie);
    const QString cartella = QDir(r.archivio).dirName();
    const QString finale = copie.filePath(nomeLibero(copie, cartella, r.adesso));
    const QByteArray temporaneo =
        QFile::encodeName(copie.filePath(u'.' + QFileInfo(finale).fileName() + QStringLiteral(".parziale")));

    Lavoro l;
    l.manifesto.versione = QStringLiteral("1.0");
    l.manifesto.archivio = r.nomeArchivio;
    l.manifesto.cartella = cartella;
    l.manifesto.creata = r.adesso;
    l.manifesto.motivo = r.motivo;
    l.manifesto.impronta = Impronta(r.archivio);
    l.avanzamento = r.avanzamento;
    Esito esito = scrivi(r, temporaneo, l);
    // The copy is read back whole: the second half of the work.
    const Avanzamento verifica = [&](qint64 fatti, qint64 totale) {
        return !r.avanzamento || r.avanzamento(totale + fatti, 2 * totale);
    };
    if (esito.riuscito()) {
        const int fd = ::open(temporaneo.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            esito = errore(DaErrno(errno), Spiega(errno));
        if (fd >= 0)
            ::close(fd);
    }
    if (esito.riuscito()) {
        esito = Leggi(QFile::decodeName(temporaneo), {}, verifica);
        if (esito.riuscito() && ManifestoInJson(esito.manifesto) != ManifestoInJson(l.manifesto))
            esito = errore(Errore::Danneggiata);
    }
    if (esito.riuscito() &&
        (::renameat2(AT_FDCWD, temporaneo.constData(), AT_FDCWD, QFile::encodeName(finale).constData(),
                     RENAME_NOREPLACE) != 0 ||
         !SincronizzaCartella(QFile::encodeName(r.cartellaCopie))))
        esito = errore(DaErrno(errno), Spiega(errno));
    if (!esito.riuscito()) {
        ::unlink(temporaneo.constData());
        return esito;
    }
    esito.percorso = finale;
    return esito;
}

} // namespace Copie

/*
 * Reads copies back: checks a ZIP against the manifest stored inside it, writes its files out when
 * asked, and lists the copies in a folder. The full pass loads the manifest, checks its names and
 * card count, streams each entry through a tape that hashes and writes it, and finally looks for
 * promised files that never came. The first mismatch ends the pass, and what was written by then
 * stays in the destination for the caller to deal with. Listing reads manifests alone, so a listed
 * copy has not had its contents checked.
 */
#include "Interno.h"

#include "CartellaProgramma.h"
#include "FormatoSchede.h"
#include "Scheda.h"
#include "Nastro.h"
#include "VoceZip.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace Copie {

using namespace Interno;

namespace {

// A manifest is a few hundred bytes a file; anything past this is not one of ours.
constexpr zip_uint64_t ManifestoMassimo = 64 << 20;

// For messages only: bytes that are not valid UTF-8 are replaced, so the result must not be used
// as a path.
QString nomeLeggibile(const QByteArray &nome) { return QString::fromUtf8(nome); }

// zip_discard closes the archive without writing anything to it, whichever return is taken.
struct Zip {
    zip_t *z = nullptr;
    ~Zip() {
        if (z)
            zip_discard(z);
    }
};

struct Fd {
    int fd = -1;
    ~Fd() {
        if (fd >= 0)
            ::close(fd);
    }
};

Esito apri(const QString &copia, Zip &zip, int modo) {
    int codice = 0;
    zip.z = zip_open(QFile::encodeName(copia).constData(), modo, &codice);
    if (zip.z)
        return {};
    // The first four codes say that the file could not be read, which tells nothing about its
    // contents, so they are kept apart from damage.
    switch (codice) {
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_MEMORY:
        return errore(Errore::Lettura, copia);
    case ZIP_ER_NOZIP: {
        // A ZIP's beginning without its end is a copy cut short, not something else.
        QFile f(copia);
        const bool inizioZip = f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("PK\x03\x04", 4);
        return errore(inizioZip ? Errore::Danneggiata : Errore::NonUnaCopia, copia);
    }
    default:
        return errore(Errore::Danneggiata, copia);
    }
}

Esito leggiManifesto(Zip &zip, zip_int64_t &indice, Manifesto &m) {
    indice = zip_name_locate(zip.z, NomeManifesto, ZIP_FL_ENC_RAW);
    zip_stat_t st;
    // Without a manifest this is somebody else's ZIP, not a damaged copy.
    if (indice < 0 || zip_stat_index(zip.z, zip_uint64_t(indice), 0, &st) != 0)
        return errore(Errore::NonUnaCopia);
    // The declared size is checked before it is used to allocate the buffer.
    if (!(st.valid & ZIP_STAT_SIZE) || st.size > ManifestoMassimo)
        return errore(Errore::Danneggiata, QString::fromLatin1(NomeManifesto));
    QByteArray json(qsizetype(st.size), '\0');
    zip_file_t *f = zip_fopen_index(zip.z, zip_uint64_t(indice), 0);
    const zip_int64_t letti = f ? zip_fread(f, json.data(), st.size) : -1;
    if (f)
        zip_fclose(f);
    if (letti != zip_int64_t(st.size) || !ManifestoDaJson(json, m))
        return errore(Errore::Danneggiata, QString::fromLatin1(NomeManifesto));
    return {};
}

// Makes the folders of a name below "radice" (already checked to stay inside it).
bool creaCartelle(const QByteArray &radice, const QByteArray &nome, std::vector<QByteArray> &create) {
    QByteArray percorso = radice;
    const QList<QByteArray> parti = nome.split('/');
    // The last part is the file itself and is not made: for "x/y/a.pdf" the loop makes "x" and
    // "x/y". Only folders made here go into the list, which Leggi syncs at the end.
    for (int i = 0; i + 1 < parti.size(); ++i) {
        percorso += '/' + parti[i];
        if (::mkdir(percorso.constData(), 0755) == 0)
            create.push_back(percorso);
        else if (errno != EEXIST)
            return false;
    }
    return true;
}

} // namespace

namespace Interno {

Esito Leggi(const QString &copia, const QByteArray &destinazione, const Avanzamento &avanzamento) {
    Zip zip;
    // The consistency check makes libzip compare the ZIP's own records when opening;
    // LeggiManifesto opens without it.
    Esito esito = apri(copia, zip, ZIP_RDONLY | ZIP_CHECKCONS);
    zip_int64_t manifesto = -1;
    Manifesto letto;
    if (esito.riuscito())
        esito = leggiManifesto(zip, manifesto, letto);
    if (!esito.riuscito())
        return esito;
    esito.manifesto = std::move(letto);
    const Manifesto &m = esito.manifesto;
    // The whole manifest is checked before anything is written, so a forbidden or repeated name
    // leaves the destination untouched.
    std::map<QByteArray, std::size_t> perNome;
    qint64 totale = 0;
    for (std::size_t i = 0; i < m.file.size(); ++i) {
        if (!NomeAmmesso(m.file[i].nome))
            return errore(Errore::NomeNonAmmesso, nomeLeggibile(m.file[i].nome));
        if (!perNome.emplace(m.file[i].nome, i).second)
            return errore(Errore::Danneggiata, nomeLeggibile(m.file[i].nome));
        totale += m.file[i].byte;
    }
    // The cards the manifest promises are in the card file it lists (copies made before
    // a damaged tail was refused count the whole cards).
    const auto carte = perNome.find(QByteArray(NomiFile::Database));
    const qint64 byteCarte = carte == perNome.end() ? 0 : m.file[carte->second].byte;
    const FormatoSchede formato = m.cifrata ? FormatoSchede::Sigillato({}) : FormatoSchede();
    if (formato.schede(byteCarte) != m.schede)
        return errore(Errore::Danneggiata, QString::fromLatin1(NomiFile::Database));
    std::vector<bool> visti(m.file.size(), false);
    // The destination leads the list because it too gains entries that must be flushed.
    std::vector<QByteArray> cartelle{destinazione};
    Sha256 hash;
    qint64 fatti = 0, prossimo = 0;
    const zip_int64_t voci = zip_get_num_entries(zip.z, 0);
    for (zip_int64_t i = 0; i < voci; ++i) {
        if (i == manifesto)
            continue;
        const char *grezzo = zip_get_name(zip.z, zip_uint64_t(i), ZIP_FL_ENC_RAW);
        const QByteArray nome(grezzo ? grezzo : "");
        // NomeAmmesso refuses a trailing slash, so the slash is taken off before asking.
        if (nome.endsWith('/') && (nome == "Documenti_Allegati/" || NomeAmmesso(nome.chopped(1))))
            continue; // a folder entry some archive managers add
        const auto trovato = perNome.find(nome);
        if (trovato == perNome.end())
            return errore(NomeAmmesso(nome) ? Errore::Danneggiata : Errore::NomeNonAmmesso, nomeLeggibile(nome));
        const Voce &voce = m.file[trovato->second];
        zip_stat_t st;
        // The manifest has no repeated names by now, but the ZIP itself may hold two entries of
        // one name; the second is refused here, before its file is opened.
        if (visti[trovato->second] || zip_stat_index(zip.z, zip_uint64_t(i), 0, &st) != 0 ||
            !(st.valid & ZIP_STAT_SIZE) || st.size != zip_uint64_t(voce.byte))
            return errore(Errore::Danneggiata, nomeLeggibile(nome));
        visti[trovato->second] = true;
        Fd uscita;
        if (!destinazione.isEmpty()) {
            const QByteArray percorso = destinazione + '/' + nome;
            if (!creaCartelle(destinazione, nome, cartelle))
                return errore(DaErrno(errno), Spiega(errno));
            const mode_t modo = nome == "unins000.dll" ? 0600 : 0644;
            // O_EXCL refuses a name that already exists, so the destination must not hold any of
            // these files beforehand.
            uscita.fd = ::open(percorso.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, modo);
            if (uscita.fd < 0)
                return errore(DaErrno(errno), Spiega(errno));
        }
        VoceZip f(zip.z, zip_uint64_t(i), st);
        if (!f.aperta())
            return errore(Errore::Danneggiata, nomeLeggibile(nome));
        // Inflating one buffer while those before are hashed and written.
        Nastro nastro(voce.byte, [&](const QByteArray &b, qsizetype n) {
            hash.aggiungi(b.constData(), size_t(n));
            // Returns 0 to go on or the errno of a failed write. When only verifying there is no
            // output file, and the data is just hashed.
            return uscita.fd >= 0 && !ScriviTutto(uscita.fd, b.constData(), size_t(n)) ? errno : 0;
        });
        qint64 letti = 0;
        zip_int64_t n = 0;
        int codice = 0;
        bool fermato = false;
        for (QByteArray *b = nastro.vuoto(); b && (n = f.leggi(b->data(), zip_uint64_t(b->size()))) > 0;
             b = nastro.vuoto()) {
            letti += n;
            // Data beyond the promised size is never handed on; the length comparison below then
            // reports the damage.
            if (letti > voce.byte)
                break;
            nastro.pieno(b, n);
            fatti += n;
            if (avanzamento && fatti >= prossimo) {
                // Progress is reported on the first buffer, then after at least 8 MiB more: a call
                // at 1 MiB sets the next at 9 MiB. The count runs across files.
                prossimo = fatti + (8 << 20);
                if (!avanzamento(fatti, totale)) {
                    fermato = true;
                    break;
                }
            }
        }
        // The hash and the output file are fed by the function given to the tape, so neither is
        // used again until it has finished. A write error is looked at before the length, because
        // it also cuts the reading short and would otherwise pass for a damaged copy.
        codice = nastro.concludi();
        if (codice != 0 || fermato)
            return fermato ? errore(Errore::Interrotta) : errore(DaErrno(codice), Spiega(codice));
        // A wrong CRC shows as a failed read above, or as a stream not whole.
        if (n < 0 || letti != voce.byte || !f.intera() || hash.risultato() != voce.sha256)
            return errore(Errore::Danneggiata, nomeLeggibile(nome));
        if (uscita.fd >= 0 && ::fsync(uscita.fd) != 0)
            return errore(DaErrno(errno), Spiega(errno));
    }
    // The loop over the ZIP cannot notice a file that the manifest lists and the ZIP lacks.
    for (std::size_t i = 0; i < visti.size(); ++i)
        if (!visti[i])
            return errore(Errore::Danneggiata, nomeLeggibile(m.file[i].nome));
    // Syncing a file does not make its folder entry durable, so the folders follow once all their
    // files are in place.
    if (!destinazione.isEmpty())
        for (const QByteArray &cartella : cartelle)
            if (!SincronizzaCartella(cartella))
                return errore(DaErrno(errno), Spiega(errno));
    esito.percorso = copia;
    return esito;
}

} // namespace Interno

Esito Verifica(const QString &copia, const Avanzamento &avanzamento) { return Leggi(copia, {}, avanzamento); }

// After a failure the manifest may be partly filled, so the result must be checked before it is
// used.
Esito LeggiManifesto(const QString &copia) {
    Zip zip;
    zip_int64_t indice = -1;
    Esito esito = apri(copia, zip, ZIP_RDONLY);
    Manifesto letto;
    if (esito.riuscito())
        esito = leggiManifesto(zip, indice, letto);
    esito.manifesto = std::move(letto);
    esito.percorso = copia;
    return esito;
}

std::vector<CopiaTrovata> Elenca(const QString &cartellaCopie) {
    std::vector<CopiaTrovata> copie;
    const QFileInfoList file =
        QDir(cartellaCopie).entryInfoList({QStringLiteral("*.zip"), QStringLiteral("*.ZIP")}, QDir::Files);
    for (const QFileInfo &info : file) {
        // A ZIP that yields no valid manifest is left out silently, so other archives may share
        // the folder.
        Esito letta = LeggiManifesto(info.filePath());
        if (letta.riuscito())
            copie.push_back({info.filePath(), info.size(), std::move(letta.manifesto)});
    }
    // Newest first, by the time written in the manifest; the file's own date can change when the
    // copy is moved about.
    std::sort(copie.begin(), copie.end(), [](const CopiaTrovata &a, const CopiaTrovata &b) {
        return a.manifesto.creata > b.manifesto.creata;
    });
    return copie;
}

} // namespace Copie

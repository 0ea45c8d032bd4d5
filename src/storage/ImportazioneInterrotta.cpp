#include "ImportazioneInterrotta.h"

#include "AvvisoRiparazioni.h"
#include "CartellaProgramma.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "IdentitaArchivio.h"
#include "IndiceSchede.h"
#include "StoricoFormato.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ImportazioneInterrotta {

namespace {

constexpr char IntestazionePrima[] = "VARNELIO IMPORTAZIONE 1\n";
constexpr char IntestazioneImport[] = "VARNELIO IMPORTAZIONE 2\n";
constexpr char IntestazioneUnione[] = "VARNELIO IMPORTAZIONE 3\n";
constexpr qint64 TestaMassima = 64 * 1024;
constexpr qint64 NomiMassimi = qint64(256) << 20;
// An overwritten card as the record keeps it: its number, then its bytes as they were.
int voceVecchia(const FormatoSchede &formato) { return 4 + formato.slot(); }

// The card file's format, as its header says (plain when it says nothing).
FormatoSchede formatoDi(int fd) {
    struct stat st {};
    FormatoSchede formato;
    if (::fstat(fd, &st) == 0)
        FormatoSchede::Riconosci(fd, st.st_size, formato);
    return formato;
}

struct Registro {
    quint64 dispositivo = 0, inode = 0; // only a hint: a remount gives the same file others
    QByteArray identita; // the archive's; empty in records made before it was kept
    qint64 dimensione = -1;
    qint64 somma = -1; // CRC-32 of the last whole card before the import; -1 in a first-format record
    QByteArray frammento;
    QByteArray testa; // a sealed card file's header as it was, when it vouches for its cards
    bool unione = false;
    qint64 sovrascritte = 0; // cards kept as they were, from inizioVecchie
    qint64 inizioVecchie = 0;
    std::vector<QByteArray> allegati;
};

using AvvisoRiparazioni::Esito;
using AvvisoRiparazioni::Avvisa;

QByteArray nome(const QString &percorso) { return QFile::encodeName(percorso); }

// The record file: only a regular file (no link, no pipe that would hang, no device that
// never ends); -1 otherwise.
class FileRegistro {
public:
    explicit FileRegistro(const QString &archivio)
        : m_file(::open(nome(Percorso(archivio)).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)) {
        if (m_file.fd() >= 0 && (::fstat(m_file.fd(), &m_stato) != 0 || !S_ISREG(m_stato.st_mode)))
            m_file.chiudi();
    }
    int fd() const { return m_file.fd(); }
    qint64 dimensione() const { return m_stato.st_size; }

private:
    IOFile::Descrittore m_file;
    struct stat m_stato {};
};

bool campi(const QByteArray &testa, Registro &r, qint64 &frammento, qint64 &byteNomi, qint64 &byteTesta) {
    for (const QByteArray &riga : testa.split('\n')) {
        const qsizetype uguale = riga.indexOf('=');
        if (uguale < 0)
            continue;
        const QByteArray chiave = riga.left(uguale);
        if (chiave == "identita") {
            r.identita = QByteArray::fromHex(riga.mid(uguale + 1));
            if (r.identita.size() != IdentitaArchivio::Byte)
                return false;
            continue;
        }
        bool ok = false;
        const qint64 valore = riga.mid(uguale + 1).toLongLong(&ok);
        if (!ok || valore < 0)
            return false;
        if (chiave == "dispositivo")
            r.dispositivo = quint64(valore);
        else if (chiave == "inode")
            r.inode = quint64(valore);
        else if (chiave == "dimensione")
            r.dimensione = valore;
        else if (chiave == "frammento")
            frammento = valore;
        else if (chiave == "somma")
            r.somma = valore;
        else if (chiave == "sovrascritte")
            r.sovrascritte = valore;
        else if (chiave == "allegati")
            byteNomi = valore;
        else if (chiave == "testa")
            byteTesta = valore;
    }
    return true;
}

// The names of the attached files a merge adds: each a 16-bit length, then its bytes.
bool leggiNomi(const QByteArray &dati, std::vector<QByteArray> &nomi) {
    for (qsizetype da = 0; da < dati.size();) {
        if (dati.size() - da < 2)
            return false;
        const int lunghezza = quint8(dati[da]) | (quint8(dati[da + 1]) << 8);
        if (dati.size() - da - 2 < lunghezza)
            return false;
        nomi.push_back(dati.mid(da + 2, lunghezza));
        da += 2 + lunghezza;
    }
    return true;
}

// The record as Registra writes it (or as the first format did); anything else is not one
// of ours.
bool leggi(const FileRegistro &file, const FormatoSchede &formato, Registro &r) {
    if (file.fd() < 0)
        return false;
    QByteArray dati(qsizetype(std::min(file.dimensione(), TestaMassima + formato.slot() + FormatoSchede::DimensioneTesta)), '\0');
    if (!IOFile::leggiTutto(file.fd(), dati.data(), std::size_t(dati.size()), 0))
        return false;
    const bool prima = dati.startsWith(IntestazionePrima);
    r.unione = dati.startsWith(IntestazioneUnione);
    if (!prima && !r.unione && !dati.startsWith(IntestazioneImport))
        return false;
    const qsizetype fineTesta = dati.indexOf("\n\n");
    if (fineTesta < 0 || fineTesta > TestaMassima)
        return false;
    qint64 frammento = -1, byteNomi = 0, byteTesta = 0;
    const qsizetype inizio = qsizetype(sizeof IntestazioneImport) - 1;
    if (!campi(dati.mid(inizio, fineTesta - inizio + 1), r, frammento, byteNomi, byteTesta))
        return false;
    if (byteTesta != 0 && (byteTesta != FormatoSchede::DimensioneTesta || !formato.riassunto()))
        return false;
    if (r.dimensione < 0 || frammento < 0 || frammento >= formato.slot() || frammento > r.dimensione
        || (!prima && r.somma < 0) || r.sovrascritte > formato.schede(r.dimensione) || byteNomi > NomiMassimi)
        return false;
    r.frammento = dati.mid(fineTesta + 2, qsizetype(frammento));
    r.testa = dati.mid(fineTesta + 2 + qsizetype(frammento), qsizetype(byteTesta));
    if (r.testa.size() != byteTesta)
        return false;
    r.inizioVecchie = fineTesta + 2 + frammento + byteTesta;
    const qint64 inizioNomi = r.inizioVecchie + r.sovrascritte * voceVecchia(formato);
    if (r.frammento.size() != frammento || file.dimensione() != inizioNomi + byteNomi)
        return false;
    QByteArray nomi(qsizetype(byteNomi), '\0');
    return nomi.isEmpty()
           || (IOFile::leggiTutto(file.fd(), nomi.data(), std::size_t(nomi.size()), off_t(inizioNomi))
               && leggiNomi(nomi, r.allegati));
}

// Each overwritten card as it was, in blocks: fai(numero, vecchia) false stops.
bool perOgniVecchia(const FileRegistro &file, const Registro &r, const FormatoSchede &formato,
                    const std::function<bool(int numero, const char *vecchia)> &fai) {
    constexpr qint64 PerBlocco = IOFile::SchedePerBlocco;
    const qint64 voce = voceVecchia(formato);
    std::vector<char> blocco(std::size_t(PerBlocco * voce));
    for (qint64 da = 0; da < r.sovrascritte; da += PerBlocco) {
        const qint64 quante = std::min(PerBlocco, r.sovrascritte - da);
        if (!IOFile::leggiTutto(file.fd(), blocco.data(), std::size_t(quante * voce),
                                off_t(r.inizioVecchie + da * voce)))
            return false;
        for (qint64 k = 0; k < quante; ++k) {
            const char *voce = blocco.data() + k * voceVecchia(formato);
            const int numero = int(Storico::Formato::Leggi32(reinterpret_cast<const unsigned char *>(voce)));
            if (!fai(numero, voce + 4))
                return false;
        }
    }
    return true;
}

// The CRC-32 of the last whole card before a place in the card file, as its bytes are (0
// when there is none).
bool sommaPrima(int fd, const FormatoSchede &formato, off_t interi, qint64 &somma) {
    const off_t da = std::min(interi, std::max<off_t>(formato.testa(), interi - formato.slot()));
    QByteArray scheda(qsizetype(interi - da), '\0');
    if (!scheda.isEmpty() && !IOFile::leggiTutto(fd, scheda.data(), std::size_t(scheda.size()), da))
        return false;
    somma = qint64(::crc32(0, reinterpret_cast<const Bytef *>(scheda.constData()), uInt(scheda.size())));
    return true;
}

// A name a merge may have added in the attachments folder: a plain name in it.
bool nomeSemplice(const QByteArray &n) { return !n.isEmpty() && !n.contains('/') && n != "." && n != ".."; }

// Everything the record says undone and flushed; then the record goes.
bool annulla(const QString &archivio, int fd, const FileRegistro &file, const Registro &r,
             const FormatoSchede &formato) {
    const off_t interi = off_t(r.dimensione - r.frammento.size());
    const bool rimesse = perOgniVecchia(file, r, formato, [&](int numero, const char *vecchia) {
        return numero < 1 || formato.inizio(numero) > interi
               || IOFile::scriviTutto(fd, vecchia, std::size_t(formato.slot()), formato.inizio(numero - 1));
    });
    if (!rimesse || ::ftruncate(fd, interi) != 0
        || !IOFile::scriviTutto(fd, r.frammento.constData(), std::size_t(r.frammento.size()), interi)
        || !IOFile::scriviTutto(fd, r.testa.constData(), std::size_t(r.testa.size()), 0) || ::fdatasync(fd) != 0)
        return false; // the record stays: the next writer or opening tries again
    if (!r.allegati.empty()) {
        const QString cartella = QFileInfo(archivio).dir().filePath(QString::fromLatin1(NomiFile::Allegati)); // ends in "/"
        for (const QByteArray &n : r.allegati) {
            if (!nomeSemplice(n))
                continue;
            const QByteArray messo = nome(cartella).append(n), arrivato = nome(InArrivo(archivio) + u'/').append(n);
            struct stat a {}, b {};
            if (::lstat(messo.constData(), &a) == 0 && ::lstat(arrivato.constData(), &b) == 0 && a.st_dev == b.st_dev
                && a.st_ino == b.st_ino && ::unlink(messo.constData()) != 0)
                return false;
        }
        SincronizzaCartella(cartella + u'.');
    }
    Rimuovi(archivio);
    RegistroIndice::Dimentica();
    return true;
}

} // namespace

QString Percorso(const QString &archivio) { return archivio + QStringLiteral(".importazione"); }

QString InArrivo(const QString &archivio) {
    return QFileInfo(archivio).dir().filePath(QStringLiteral(".varnelio-unione-allegati"));
}

bool Registra(const QString &archivio, int fd, off_t dimensione, const QByteArray &frammento,
              std::size_t sovrascritte, const Storico::Generatore &vecchia, const std::vector<QByteArray> &allegati,
              const QByteArray &testaCarte) {
    struct stat st {};
    qint64 somma = 0;
    const FormatoSchede formato = formatoDi(fd);
    if (::fstat(fd, &st) != 0 || !sommaPrima(fd, formato, dimensione - frammento.size(), somma))
        return false;
    const bool unione = sovrascritte > 0 || !allegati.empty();
    QByteArray nomi;
    for (const QByteArray &n : allegati) {
        if (!nomeSemplice(n) || n.size() > 0xFFFF) {
            errno = EINVAL;
            return false;
        }
        nomi += char(n.size() & 0xFF);
        nomi += char(n.size() >> 8);
        nomi += n;
    }
    const QByteArray identita = IdentitaArchivio::Leggi(QFileInfo(archivio).absolutePath());
    QByteArray testa = QByteArray(unione ? IntestazioneUnione : IntestazioneImport)
                       + (identita.isEmpty() ? QByteArray() : "identita=" + identita.toHex() + '\n')
                       + "dispositivo=" + QByteArray::number(quint64(st.st_dev))
                       + "\ninode=" + QByteArray::number(quint64(st.st_ino))
                       + "\ndimensione=" + QByteArray::number(qint64(dimensione))
                       + "\nsomma=" + QByteArray::number(somma)
                       + "\nframmento=" + QByteArray::number(frammento.size());
    if (unione)
        testa += "\nsovrascritte=" + QByteArray::number(qulonglong(sovrascritte))
                 + "\nallegati=" + QByteArray::number(nomi.size());
    if (!testaCarte.isEmpty())
        testa += "\ntesta=" + QByteArray::number(testaCarte.size());
    FileAtomico registro(Percorso(archivio));
    bool scritto = registro.apri() && registro.scrivi(testa + "\n\n" + frammento + testaCarte);
    Storico::VersioneDaAccodare v;
    unsigned char numero[4];
    for (std::size_t k = 0; scritto && k < sovrascritte; ++k) {
        scritto = vecchia(k, v);
        Storico::Formato::Metti32(numero, quint32(v.numero));
        scritto = scritto && registro.scrivi(reinterpret_cast<const char *>(numero), sizeof numero)
                  && registro.scrivi(reinterpret_cast<const char *>(v.vecchia.byte), formato.slot());
    }
    if (!scritto || !registro.scrivi(nomi) || !registro.conferma()) {
        if (errno == 0)
            errno = EIO;
        return false;
    }
    return true;
}

bool Rimuovi(const QString &archivio) {
    const QByteArray percorso = nome(Percorso(archivio));
    if (::unlink(percorso.constData()) != 0 && errno != ENOENT)
        return false;
    // The removal must outlive a power cut as the cards do: a record coming back would
    // take away cards already reported as imported.
    const QByteArray cartella = nome(QFileInfo(Percorso(archivio)).absolutePath());
    const int fd = ::open(cartella.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool fatto = ::fsync(fd) == 0 || errno == EINVAL; // a file system that cannot
    const int motivo = errno;
    ::close(fd);
    errno = motivo;
    return fatto;
}

bool Presente(const QString &archivio) {
    struct stat st {};
    return ::lstat(nome(Percorso(archivio)).constData(), &st) == 0;
}

bool Annulla(const QString &archivio, int fd) {
    const FileRegistro file(archivio);
    const FormatoSchede formato = formatoDi(fd);
    Registro r;
    return leggi(file, formato, r) && annulla(archivio, fd, file, r, formato);
}

bool RiparaSottoBlocco(const QString &archivio, int fd) {
    if (!Presente(archivio))
        return false;
    const FileRegistro file(archivio);
    const FormatoSchede formato = formatoDi(fd);
    Registro r;
    if (!leggi(file, formato, r)) {
        // Whole or absent when it is ours: this one is not, and cannot say what to undo.
        Rimuovi(archivio);
        Avvisa(Esito::NonAnnullabile);
        return false;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    // The card file is told by its archive and by the cards it must still hold, not by
    // its device and inode, which an unplugged and remounted disk changes: a card file of
    // another archive, or one that no longer holds the cards it held then (a restored
    // copy), stays as it is, and the user is told.
    const bool stessoFile = quint64(st.st_dev) == r.dispositivo && quint64(st.st_ino) == r.inode;
    if (!stessoFile && !r.identita.isEmpty()
        && r.identita != IdentitaArchivio::Leggi(QFileInfo(archivio).absolutePath())) {
        Rimuovi(archivio);
        Avvisa(r.unione ? Esito::UnioneIgnorata : Esito::Ignorata);
        return false;
    }
    const off_t interi = off_t(r.dimensione - r.frammento.size());
    qint64 somma = -1;
    if (r.somma >= 0 && st.st_size >= interi && !sommaPrima(fd, formato, interi, somma))
        return false; // the record stays: the next writer or opening tries again
    // A merge may have overwritten that last card itself: it goes back with the others.
    const int ultima = formato.schede(interi);
    bool ultimaSovrascritta = false;
    if (r.unione && somma != r.somma && !perOgniVecchia(file, r, formato, [&](int numero, const char *) {
            ultimaSovrascritta = ultimaSovrascritta || numero == ultima;
            return true;
        }))
        return false;
    // An undo cut short may have cut the file back and not yet put the fragment back: the
    // cards before it are what counts. Another file (a remount) is known by its last card
    // before the import; with none to tell by, or a first-format record, only the same one.
    const bool stesseSchede
        = st.st_size >= interi
          && (r.somma < 0 ? stessoFile && st.st_size >= r.dimensione
                          : (somma == r.somma || ultimaSovrascritta) && (stessoFile || interi > formato.testa()));
    if (!stesseSchede) {
        Rimuovi(archivio);
        Avvisa(r.unione ? Esito::UnioneIgnorata : Esito::Ignorata);
        return false;
    }
    if (!annulla(archivio, fd, file, r, formato))
        return false;
    Avvisa(r.unione ? Esito::UnioneAnnullata : Esito::Annullata);
    return true;
}

} // namespace ImportazioneInterrotta

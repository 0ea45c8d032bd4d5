/*
 * Brings the attachments of merged cards into this archive in two stages. Call prepara for each
 * card first: it copies files into a waiting folder and records in m_nomi what each name becomes
 * here. rinomina then writes those names into the cards, and collega gives the waiting files their
 * place among the attachments. Names listed in m_creati are the only ones collega touches; the
 * destructor clears the waiting folder unless an interrupted import is noted.
 */
#include "AllegatiUnione.h"

#include "Archivio.h"
#include "Copie.h"
#include "ImportazioneInterrotta.h"
#include "FileAtomico.h"
#include "IOFile.h"
#include "NomeAllegato.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Unione {

namespace {

using IOFile::Descrittore;

// Up to 1 MiB a call, repeated when a signal interrupts it. The end of the file is a success with
// an empty block.
bool leggiBlocco(int fd, QByteArray &blocco) {
    blocco.resize(1 << 20);
    ssize_t n;
    while ((n = ::read(fd, blocco.data(), std::size_t(blocco.size()))) < 0 && errno == EINTR) {
    }
    if (n < 0)
        return false;
    blocco.resize(n);
    return true;
}

// Whether two regular files hold the same bytes.
bool stessoContenuto(const QByteArray &a, const QByteArray &b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.constData(), &sa) != 0 || ::stat(b.constData(), &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    // Same device and inode: one file under two names, nothing to read.
    if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino)
        return true;
    const Descrittore fa(::open(a.constData(), O_RDONLY | O_CLOEXEC)), fb(::open(b.constData(), O_RDONLY | O_CLOEXEC));
    QByteArray x, y;
    // Two empty blocks mean both files ended together. A file that cannot be opened or read counts
    // as different, so it is never taken for a copy already here.
    while (fa.fd() >= 0 && fb.fd() >= 0 && leggiBlocco(fa.fd(), x) && leggiBlocco(fb.fd(), y) && x == y)
        if (x.isEmpty())
            return true;
    return false;
}

// "nome (2).pdf", "nome (3).pdf", …: a name the card holds unchanged.
QString altroNome(const QString &nome, int n) {
    // A dot in first place starts no extension, nor does one with a tail over 20 characters, dot
    // included. In "foto.jpg" punto is 4 and the tail ".jpg" is kept after the number.
    const qsizetype punto = nome.lastIndexOf(u'.');
    const bool estensione = punto > 0 && nome.size() - punto <= 20;
    const QString base = estensione ? nome.left(punto) : nome, coda = estensione ? nome.mid(punto) : QString();
    return NomeAllegato::Conservabile(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(coda));
}

} // namespace

AllegatiUnione::AllegatiUnione(QString sorgente, QString destinazione, const QString &carte)
    : m_sorgente(std::move(sorgente)), m_destinazione(std::move(destinazione)),
      m_inArrivo(ImportazioneInterrotta::InArrivo(carte)), m_carte(carte) {
    // What an earlier merge cut short left, once its undo (if due) has used it.
    TArchivio::Ripara(carte);
    if (!ImportazioneInterrotta::Presente(carte))
        Copie::RimuoviCartella(m_inArrivo);
    // canonicalFilePath is empty for a folder that does not exist, so two missing folders would
    // look the same without the exists test.
    m_stessaCartella = QFileInfo(m_sorgente).canonicalFilePath() == QFileInfo(m_destinazione).canonicalFilePath()
                       && QFileInfo::exists(m_sorgente);
}

// Unsafe names and names already met are skipped. Within one folder each name simply maps to
// itself and nothing is copied.
bool AllegatiUnione::prepara(const TScheda &scheda) {
    for (int k = 1; k <= 3; ++k) {
        const QString nome = TestoDaCampo(scheda, campoFile(k));
        if (!NomeAllegato::Sicuro(nome) || m_nomi.contains(nome))
            continue;
        QString qui = nome;
        if (!m_stessaCartella && !copia(nome, qui))
            return false;
        m_nomi.insert(nome, qui);
        if (qui != nome)
            m_rinominati << QStringLiteral("%1 → %2").arg(nome, qui);
    }
    return true;
}

bool AllegatiUnione::copia(const QString &nome, QString &qui) {
    const QString da = QDir(m_sorgente).filePath(nome);
    struct stat st {};
    // lstat does not follow links: a symbolic link is listed as missing, like a file that is not
    // there.
    if (::lstat(QFile::encodeName(da).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_mancanti << nome; // the card keeps its name, as it had it there
        return true;
    }
    // Folders that exist already are fine; the waiting one is open to its owner only.
    if ((::mkdir(QFile::encodeName(m_destinazione).constData(), 0755) != 0 && errno != EEXIST)
        || (::mkdir(QFile::encodeName(m_inArrivo).constData(), 0700) != 0 && errno != EEXIST))
        return false;
    for (int n = 1; n < 10000; ++n) {
        qui = n == 1 ? nome : altroNome(nome, n);
        const QString a = QDir(m_destinazione).filePath(qui), arrivo = QDir(m_inArrivo).filePath(qui);
        // Tried for each candidate, not just the first: if "a.pdf" here differs but "a (2).pdf"
        // holds the same bytes, the card is given that one and nothing is copied. A dangling link
        // fails this test, yet the lstat below still sees its name as taken.
        if (stessoContenuto(QFile::encodeName(da), QFile::encodeName(a)))
            return true;
        // Taken here, or given already to another file of this merge.
        if (::lstat(QFile::encodeName(a).constData(), &st) == 0 || ::lstat(QFile::encodeName(arrivo).constData(), &st) == 0)
            continue;
        m_creati.push_back(QFile::encodeName(qui));
        return CopiaFile(da, arrivo);
    }
    // All 9999 candidates are taken.
    errno = EEXIST;
    return false;
}

// Names that prepara skipped have no entry and stay as they are; a field is written only when its
// name changes.
void AllegatiUnione::rinomina(TScheda &scheda) const {
    for (int k = 1; k <= 3; ++k) {
        const auto qui = m_nomi.constFind(TestoDaCampo(scheda, campoFile(k)));
        if (qui != m_nomi.constEnd() && *qui != qui.key())
            CampoDaTesto(scheda, campoFile(k), *qui);
    }
}

bool AllegatiUnione::collega() const {
    for (const QByteArray &n : m_creati) {
        // Names in m_creati are already encoded, so only the folder part is.
        const QByteArray da = QFile::encodeName(m_inArrivo + u'/') + n,
                         a = QFile::encodeName(m_destinazione + u'/') + n;
        // link fails when the target name exists, so it cannot replace a file.
        if (::link(da.constData(), a.constData()) == 0)
            continue;
        // File systems without links (FAT, exFAT): moved, never over another file.
        struct stat st {};
        // rename would replace a file, hence the look at the name just before it.
        if (errno == EEXIST || ::lstat(a.constData(), &st) == 0 || ::rename(da.constData(), a.constData()) != 0) {
            // When only lstat found the name taken, errno still holds link's error; callers expect
            // EEXIST.
            if (errno != EEXIST && ::lstat(a.constData(), &st) == 0)
                errno = EEXIST;
            return false;
        }
    }
    // One flush for all the names, after the last of them is in place.
    if (!m_creati.empty())
        SincronizzaCartella(m_destinazione + QStringLiteral("/."));
    return true;
}

// Removing the waiting folder leaves the linked attachments intact: each is a second name of the
// same file, and the data lasts as long as one name does.
AllegatiUnione::~AllegatiUnione() {
    if (!ImportazioneInterrotta::Presente(m_carte))
        Copie::RimuoviCartella(m_inArrivo);
}

} // namespace Unione

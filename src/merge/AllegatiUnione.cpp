/*
 * Brings the attachments named by merged cards from one store to another without overwriting what
 * is there. prepara copies each file into an arrival folder under a name free in the destination,
 * rinomina writes changed names into the cards, and collega puts the arrived files in their final
 * place. The map from old to new names and the list of stored names made so far link the three
 * steps. Failures come back as false with the reason in errno.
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

// "nome (2).pdf", "nome (3).pdf", …: a name the card holds unchanged.
QString altroNome(const QString &nome, int n) {
    // A dot in first place starts no extension, nor does a tail over 20 characters, dot included.
    // "fattura.pdf" with n = 2 has its dot at 7 and a tail of 4, and gives "fattura (2).pdf".
    const qsizetype punto = nome.lastIndexOf(u'.');
    const bool estensione = punto > 0 && nome.size() - punto <= 20;
    const QString base = estensione ? nome.left(punto) : nome, coda = estensione ? nome.mid(punto) : QString();
    return NomeAllegato::Conservabile(QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(coda));
}

} // namespace

AllegatiUnione::AllegatiUnione(DepositoAllegati sorgente, DepositoAllegati destinazione, const QString &carte)
    : m_sorgente(std::move(sorgente)), m_destinazione(std::move(destinazione)),
      m_inArrivo(ImportazioneInterrotta::InArrivo(carte)), m_carte(carte) {
    // What an earlier merge cut short left, once its undo (if due) has used it.
    TArchivio::Ripara(carte);
    if (!ImportazioneInterrotta::Presente(carte))
        Copie::RimuoviCartella(m_inArrivo);
    const QString da = m_sorgente.cartella(), a = m_destinazione.cartella();
    // Two missing folders both have an empty canonical path and would compare equal; the existence
    // test rules that out.
    m_stessaCartella = QFileInfo(da).canonicalFilePath() == QFileInfo(a).canonicalFilePath() && QFileInfo::exists(da);
}

bool AllegatiUnione::prepara(const TScheda &scheda) {
    for (int k = 1; k <= 3; ++k) {
        const QString nome = TestoDaCampo(scheda, campoFile(k));
        // A name shared by several cards is copied once; an unsafe one never enters the map, so
        // rinomina leaves it alone.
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
    struct stat st {};
    // lstat does not follow symbolic links, so a link counts as missing, like a directory.
    if (::lstat(QFile::encodeName(m_sorgente.percorso(nome)).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
        m_mancanti << nome; // the card keeps its name, as it had it there
        return true;
    }
    if (!m_sorgente.usabile() || !m_destinazione.usabile()) {
        errno = ENOKEY;
        return false;
    }
    if ((::mkdir(QFile::encodeName(m_destinazione.cartella()).constData(), 0755) != 0 && errno != EEXIST)
        || (::mkdir(QFile::encodeName(m_inArrivo).constData(), 0700) != 0 && errno != EEXIST))
        return false;
    // If "foto.jpg" is taken by different content, "foto (2).jpg" is tried next. Equal content is
    // tested before the taken name, so a file already there is reused instead of numbered.
    for (int n = 1; n < 10000; ++n) {
        qui = n == 1 ? nome : altroNome(nome, n);
        const QString salvato = m_destinazione.nomeSalvato(qui), arrivo = QDir(m_inArrivo).filePath(salvato);
        if (DepositoAllegati::StessoContenuto(m_sorgente, nome, m_destinazione, qui))
            return true;
        // Taken here, or given already to another file of this merge.
        if (::lstat(QFile::encodeName(m_destinazione.percorso(qui)).constData(), &st) == 0
            || ::lstat(QFile::encodeName(arrivo).constData(), &st) == 0)
            continue;
        // Noted before copying, so after a failure the list may name a file that is absent or
        // incomplete.
        m_creati.push_back(QFile::encodeName(salvato));
        QString perche;
        if (m_destinazione.copiaDa(m_sorgente, nome, arrivo, qui, &perche))
            return true;
        if (errno == 0)
            errno = EIO;
        return false;
    }
    errno = EEXIST;
    return false;
}

// Run it once per card: with "a.pdf" now "a (2).pdf" and the source's own "a (2).pdf" now "a (2)
// (2).pdf", a second run would rename the first again.
void AllegatiUnione::rinomina(TScheda &scheda) const {
    for (int k = 1; k <= 3; ++k) {
        const auto qui = m_nomi.constFind(TestoDaCampo(scheda, campoFile(k)));
        if (qui != m_nomi.constEnd() && *qui != qui.key())
            CampoDaTesto(scheda, campoFile(k), *qui);
    }
}

bool AllegatiUnione::collega() const {
    for (const QByteArray &n : m_creati) {
        // The destination folder's path must already end with a slash, as none is added here.
        const QByteArray da = QFile::encodeName(m_inArrivo + u'/') + n,
                         a = QFile::encodeName(m_destinazione.cartella()) + n;
        if (::link(da.constData(), a.constData()) == 0)
            continue;
        // File systems without links (FAT, exFAT): moved, never over another file.
        struct stat st {};
        // errno is tested first, while it still holds link's result. rename would replace an
        // existing file, hence the lstat before it.
        if (errno == EEXIST || ::lstat(a.constData(), &st) == 0 || ::rename(da.constData(), a.constData()) != 0) {
            if (errno != EEXIST && ::lstat(a.constData(), &st) == 0)
                errno = EEXIST;
            return false;
        }
    }
    if (!m_creati.empty())
        SincronizzaCartella(m_destinazione.cartella() + u'.');
    return true;
}

AllegatiUnione::~AllegatiUnione() {
    // The arrival folder stays while an interrupted import is recorded, since its undo may need
    // the files; the next constructor clears it after the repair.
    if (!ImportazioneInterrotta::Presente(m_carte))
        Copie::RimuoviCartella(m_inArrivo);
}

} // namespace Unione

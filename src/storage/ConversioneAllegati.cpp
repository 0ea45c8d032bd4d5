// The attachments folder written anew in the other format: every file sealed under the
// keyed hash of its name (its path, for a file in a folder of its own there), or opened
// back under the name it carries inside.
#include "Conversione.h"

#include "CartellaProgramma.h"
#include "DepositoAllegati.h"
#include "FileAtomico.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace Conversione {

namespace {

// A link to nothing is no file of the archive: it stays the link it is.
bool copiaCollegamento(const QString &origine, const QString &destinazione) {
    char dove[4096];
    const ssize_t n = ::readlink(QFile::encodeName(origine).constData(), dove, sizeof dove - 1);
    if (n < 0)
        return false;
    dove[n] = '\0';
    return ::symlink(dove, QFile::encodeName(destinazione).constData()) == 0;
}

// Whether a file of a sealed folder is one of its sealed files (else a file put there by
// hand, which goes across as it is).
bool sigillato(const QString &percorso) {
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) && f.read(8) == QByteArray("VRNALLG1", 8);
}

} // namespace

Risultato Allegati(const QString &carte, const QString &nuova, const FormatoSchede &a, Avanzamento &avanzamento) {
    Risultato r;
    const DepositoAllegati da(carte);
    const DepositoAllegati verso(nuova, a);
    if (!da.usabile()) {
        r.esito = Esito::Lettura;
        r.codice = ENOKEY;
        return r;
    }
    if (!QDir().mkpath(verso.cartella())) {
        r.esito = Esito::Scrittura;
        r.codice = errno;
        return r;
    }
    const QDir radice(da.cartella());
    QDirIterator tutti(da.cartella(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList cartelle;
    while (tutti.hasNext()) {
        const QFileInfo f(tutti.next());
        const QString relativo = radice.relativeFilePath(f.filePath());
        QString errore;
        bool fatto = false;
        QString destinazione;
        // The reads of a file told to the progress as they go: a stop comes within a piece,
        // also in the middle of a large attachment.
        qint64 detti = 0;
        const auto contando = [&](DepositoAllegati::Lettura &lettura) {
            return [&](char *d, qint64 n) -> qint64 {
                const qint64 letti = lettura.leggi(d, n);
                if (letti > 0) {
                    // The file's last byte is told once it is written: all told means all done.
                    const qint64 conto = std::min(letti, std::max<qint64>(0, f.size() - 1 - detti));
                    detti += conto;
                    if (!avanzamento.avanti(conto)) {
                        errno = ECANCELED;
                        return -1;
                    }
                }
                return letti;
            };
        };
        if (f.isSymLink() && !f.exists()) {
            destinazione = verso.cartella() + relativo;
            fatto =
                QDir().mkpath(QFileInfo(destinazione).absolutePath()) && copiaCollegamento(f.filePath(), destinazione);
        } else if (da.sigillato() && !sigillato(f.filePath())) {
            destinazione = verso.cartella() + relativo;
            fatto =
                QDir().mkpath(QFileInfo(destinazione).absolutePath()) && CopiaFile(f.filePath(), destinazione, &errore);
        } else if (!da.sigillato()) {
            // Every file, a link's too, sealed under its path in the folder.
            DepositoAllegati::Lettura lettura(f.filePath());
            destinazione = verso.percorso(relativo);
            fatto = lettura.aperta() && verso.scrivi(destinazione, relativo, contando(lettura), &errore);
        } else {
            DepositoAllegati::Lettura lettura(da, f.filePath(), DepositoAllegati::Lettura::DalFile{});
            if (!lettura.aperta()) {
                r.file << relativo; // cut, changed, or not in its place
                avanzamento.avanti(std::max<qint64>(0, f.size() - detti));
                continue;
            }
            const QString nome = lettura.nome();
            // Sealed anew under its name (a format's upgrade), or in the clear under it.
            destinazione = verso.sigillato() ? verso.percorso(nome) : verso.cartella() + nome;
            // A name of a file in a folder of its own: only within the attachments folder.
            const bool sicuro = !nome.isEmpty() && !QDir::isAbsolutePath(nome)
                                && !QDir::cleanPath(nome).startsWith(QLatin1String(".."))
                                && QDir::cleanPath(nome) == nome;
            if (!sicuro) {
                r.file << relativo;
                avanzamento.avanti(std::max<qint64>(0, f.size() - detti));
                continue;
            }
            if (nome.contains(u'/') && !verso.sigillato())
                cartelle << QFileInfo(destinazione).absolutePath();
            fatto = QDir().mkpath(QFileInfo(destinazione).absolutePath())
                    && verso.scrivi(destinazione, nome, contando(lettura), &errore);
        }
        if (!fatto && avanzamento.fermato) {
            r.esito = Esito::Interrotta;
            return r;
        }
        if (!fatto) {
            if (errno == EBADMSG) { // a sealed file cut or changed
                r.file << relativo;
                avanzamento.avanti(std::max<qint64>(0, f.size() - detti));
                continue;
            }
            r.esito = Esito::Scrittura;
            r.codice = errno ? errno : EIO;
            return r;
        }
        if (!avanzamento.avanti(std::max<qint64>(0, f.size() - detti))) {
            r.esito = Esito::Interrotta;
            return r;
        }
    }
    SincronizzaCartella(verso.cartella() + u'.');
    for (const QString &c : cartelle)
        SincronizzaCartella(c + QStringLiteral("/."));
    if (!r.file.isEmpty())
        r.esito = Esito::Danneggiate;
    return r;
}

} // namespace Conversione

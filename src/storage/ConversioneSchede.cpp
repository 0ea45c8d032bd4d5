// The card file written anew in the other format, large blocks at a time, each block's
// cards opened and sealed on every core while the next is read.
#include "Conversione.h"

#include "Archivio.h"
#include "AreaGrande.h"
#include "CartellaProgramma.h"
#include "IOFile.h"
#include "Storico.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace Conversione {

bool Avanzamento::avanti(qint64 byte) {
    fatti += byte;
    if (!fermato && chiedi && !chiedi(std::min(fatti, totale), totale))
        fermato = true;
    return !fermato;
}

qint64 Byte(const QString &carte) {
    qint64 byte = QFileInfo(carte).size() + QFileInfo(Storico::Percorso(carte)).size();
    const QString allegati = QFileInfo(carte).dir().filePath(QString::fromLatin1(NomiFile::Allegati));
    const std::function<void(const QDir &)> somma = [&](const QDir &d) {
        for (const QFileInfo &f : d.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
            if (f.isDir() && !f.isSymLink())
                somma(QDir(f.filePath()));
            else if (f.isFile())
                byte += f.size();
    };
    somma(QDir(allegati));
    return byte;
}

Risultato Schede(const QString &carte, const QString &nuovo, const FormatoSchede &a, Avanzamento &avanzamento) {
    Risultato r;
    const auto fallita = [&](Esito e) {
        r.esito = e;
        r.codice = errno;
        return r;
    };
    const IOFile::Descrittore da(::open(QFile::encodeName(carte).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    FormatoSchede formato;
    if ((da.fd() < 0 && errno != ENOENT) || (da.fd() >= 0 && ::fstat(da.fd(), &st) != 0))
        return fallita(Esito::Lettura); // a missing card file is one without cards
    if (da.fd() >= 0 && FormatoSchede::Riconosci(da.fd(), st.st_size, formato) == FormatoSchede::Stato::TestaDanneggiata) {
        errno = EBADMSG;
        return fallita(Esito::Lettura);
    }
    if (da.fd() >= 0)
        ::posix_fadvise(da.fd(), 0, 0, POSIX_FADV_SEQUENTIAL);
    const IOFile::Descrittore a_(::open(QFile::encodeName(nuovo).constData(),
                                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (a_.fd() < 0)
        return fallita(Esito::Scrittura);
    const QByteArray testa = a.sigillato() ? a.testaNuova() : QByteArray();
    if (!IOFile::scriviTutto(a_.fd(), testa.constData(), std::size_t(testa.size()), 0))
        return fallita(Esito::Scrittura);

    const int schede = formato.schede(st.st_size);
    const int fili = int(std::clamp(std::thread::hardware_concurrency(), 1u, unsigned(TArchivio::PartiMassime)));
    std::vector<std::unique_ptr<CodificaSchede>> lettura, scrittura;
    try {
        for (int f = 0; f < fili; ++f) {
            lettura.push_back(std::make_unique<CodificaSchede>(formato));
            scrittura.push_back(std::make_unique<CodificaSchede>(a));
        }
    } catch (const ErroreArchivio &e) {
        errno = e.codice();
        return fallita(Esito::Lettura);
    }
    constexpr int PerBlocco = 4096; // about 18 MB
    const std::size_t slotDa = std::size_t(formato.slot()), slotA = std::size_t(a.slot());
    std::vector<unsigned char, AreaGrande::Allocatore<unsigned char>> letti(PerBlocco * slotDa), scritti(PerBlocco * slotA);
    std::vector<std::vector<int>> danneggiate{std::size_t(fili)};
    off_t dove = testa.size();
    for (int primo = 0; primo < schede; primo += PerBlocco) {
        const int quante = std::min(PerBlocco, schede - primo);
        if (!IOFile::leggiTutto(da.fd(), letti.data(), std::size_t(quante) * slotDa, formato.inizio(primo)))
            return fallita(Esito::Lettura);
        const auto parte = [&](int f) {
            TScheda scheda;
            for (int i = quante * f / fili; i < quante * (f + 1) / fili; ++i) {
                const int numero = primo + i + 1;
                if (!lettura[std::size_t(f)]->leggi(letti.data() + std::size_t(i) * slotDa, numero, scheda))
                    danneggiate[std::size_t(f)].push_back(numero);
                scrittura[std::size_t(f)]->scrivi(scheda, numero, scritti.data() + std::size_t(i) * slotA);
            }
        };
        std::vector<std::thread> altri;
        for (int f = 1; f < fili && quante >= 64; ++f)
            altri.emplace_back(parte, f);
        if (altri.empty())
            for (int f = 1; f < fili; ++f)
                parte(f);
        parte(0);
        for (std::thread &t : altri)
            t.join();
        const std::size_t byte = std::size_t(quante) * slotA;
        if (!IOFile::scriviTutto(a_.fd(), scritti.data(), byte, dove))
            return fallita(Esito::Scrittura);
        // On its way to the disk while the next block is made: the flush at the end waits less.
        ::sync_file_range(a_.fd(), dove, off_t(byte), SYNC_FILE_RANGE_WRITE);
        dove += off_t(byte);
        if (!avanzamento.avanti(qint64(quante) * qint64(slotDa))) {
            r.esito = Esito::Interrotta;
            return r;
        }
    }
    if (::fdatasync(a_.fd()) != 0)
        return fallita(Esito::Scrittura);
    avanzamento.avanti(qint64(st.st_size) - qint64(schede) * qint64(slotDa)); // the header and a damaged tail
    for (const std::vector<int> &d : danneggiate)
        r.danneggiate.insert(r.danneggiate.end(), d.begin(), d.end());
    std::sort(r.danneggiate.begin(), r.danneggiate.end());
    if (!r.danneggiate.empty())
        r.esito = Esito::Danneggiate;
    return r;
}

} // namespace Conversione

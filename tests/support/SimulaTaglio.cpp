#include "TaglioCorrente.h"

#include <QFile>
#include <QProcessEnvironment>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace TaglioCorrente {

namespace {

struct Letta {
    Voce voce;
    std::string nome;
    QByteArray vecchi;
};

std::vector<Letta> leggiRegistro(const QString &registro) {
    QFile f(registro);
    std::vector<Letta> voci;
    if (!f.open(QIODevice::ReadOnly))
        return voci;
    const QByteArray b = f.readAll();
    for (qsizetype da = 0; da + qsizetype(sizeof(Voce)) <= b.size();) {
        Letta l;
        std::memcpy(&l.voce, b.constData() + da, sizeof(Voce));
        const qsizetype fine = da + qsizetype(sizeof(Voce)) + qsizetype(l.voce.nome) + qsizetype(l.voce.vecchi);
        if (fine > b.size())
            break; // the last one, cut by the kill: its write never began
        l.nome.assign(b.constData() + da + sizeof(Voce), l.voce.nome);
        l.vecchi = b.mid(da + qsizetype(sizeof(Voce)) + qsizetype(l.voce.nome), qsizetype(l.voce.vecchi));
        voci.push_back(std::move(l));
        da = fine;
    }
    return voci;
}

} // namespace

QStringList Ambiente(const QString &cartella, const QString &registro) {
    QStringList a = QProcessEnvironment::systemEnvironment().toStringList();
    a << QStringLiteral("LD_PRELOAD=" VARNELIO_TAGLIO_LIBRERIA) << QStringLiteral("VARNELIO_TAGLIO_CARTELLA=") + cartella
      << QStringLiteral("VARNELIO_TAGLIO_REGISTRO=") + registro;
    return a;
}

int SimulaTaglio(const QString &registro, std::mt19937 &caso) {
    const std::vector<Letta> voci = leggiRegistro(registro);
    std::map<std::string, std::size_t> ultimoFlush; // index past the last flush, by file
    for (std::size_t i = 0; i < voci.size(); ++i)
        if (voci[i].voce.tipo == Flush)
            ultimoFlush[voci[i].nome] = i + 1;
    // Newest first, so that the oldest write's old bytes are what remains of a page lost
    // to all of them.
    std::map<std::string, std::int64_t> dimensioneAlFlush;
    int aRischio = 0;
    for (std::size_t k = voci.size(); k-- > 0;) {
        const Letta &l = voci[k];
        if (l.voce.tipo != Scrittura || k < ultimoFlush[l.nome])
            continue;
        const int fd = ::open(l.nome.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue; // renamed or removed since: its flush was under another name
        ++aRischio;
        dimensioneAlFlush[l.nome] = l.voce.dimensione;
        for (std::int64_t pagina = l.voce.dove / 4096 * 4096; pagina < l.voce.dove + l.voce.quanti; pagina += 4096) {
            if (caso() % 2 == 0)
                continue; // this page reached the disk
            const std::int64_t da = std::max(pagina, l.voce.dove),
                               a = std::min(pagina + 4096, l.voce.dove + l.voce.quanti);
            for (std::int64_t p = da; p < a; ++p) {
                const std::int64_t i = p - l.voce.dove;
                const char b = i < l.voce.vecchi ? l.vecchi[qsizetype(i)] : '\0';
                if (::pwrite(fd, &b, 1, p) != 1)
                    break;
            }
        }
        ::close(fd);
    }
    // A file grown since its last flush may not have kept its new size either.
    for (const auto &[nome, dimensione] : dimensioneAlFlush) {
        struct stat st {};
        if (caso() % 3 == 0 && ::stat(nome.c_str(), &st) == 0 && st.st_size > dimensione)
            if (::truncate(nome.c_str(), dimensione) != 0)
                continue;
    }
    return aRischio;
}

} // namespace TaglioCorrente

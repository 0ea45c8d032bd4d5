/*
 * Looks at the process's own memory through /proc: one function finds the mapping that holds an
 * address and gives back its flags line, the other searches the readable mappings for a byte
 * sequence and returns the addresses where it starts. Both parse the kernel's text line by line
 * and keep nothing between calls. Neither reports an error: a /proc file that cannot be opened
 * gives an empty result, just as nothing found does.
 */
#include "MemoriaProtetta.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

QByteArray FlagsDellaMappa(const void *indirizzo) {
    QFile mappe(QStringLiteral("/proc/self/smaps"));
    if (!mappe.open(QIODevice::ReadOnly))
        return {};
    const quintptr cercato = quintptr(indirizzo);
    bool dentro = false;
    for (const QByteArray &riga : mappe.readAll().split('\n')) {
        const int trattino = riga.indexOf('-'), spazio = riga.indexOf(' ');
        // A mapping's address line comes before its details, so dentro still speaks of the mapping
        // these flags belong to.
        if (riga.startsWith("VmFlags:")) {
            if (dentro)
                return riga;
        } else if (trattino > 0 && spazio > trattino) {
            // Both halves must be hexadecimal, so other detail lines leave dentro alone. In
            // "7f00-7f80 r--p" the end is exclusive: 7f80 is already outside.
            bool ok1 = false, ok2 = false;
            const quintptr da = riga.left(trattino).toULongLong(&ok1, 16),
                           a = riga.mid(trattino + 1, spazio - trattino - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2)
                dentro = cercato >= da && cercato < a;
        }
    }
    return {};
}

std::vector<quintptr> PresenzeInMemoria(const QByteArray &ago, const std::vector<QByteArray> &aghi) {
    std::vector<quintptr> trovate;
    QFile mappe(QStringLiteral("/proc/self/maps"));
    const int mem = ::open("/proc/self/mem", O_RDONLY | O_CLOEXEC);
    if (ago.isEmpty() || mem < 0 || !mappe.open(QIODevice::ReadOnly))
        return trovate;
    const auto escluso = [&](quintptr dove) {
        return std::any_of(aghi.begin(), aghi.end(), [&](const QByteArray &a) {
            const auto inizio = quintptr(a.constData());
            return dove >= inizio && dove < inizio + quintptr(a.size());
        });
    };
    constexpr quintptr Passo = 1 << 20;
    // The reading's own buffer holds what it read: left out too.
    std::vector<char> blocco(Passo + std::size_t(ago.size()));
    const auto nelBlocco = [&](quintptr dove) {
        return dove >= quintptr(blocco.data()) && dove < quintptr(blocco.data()) + blocco.size();
    };
    for (const QByteArray &riga : mappe.readAll().split('\n')) {
        const QList<QByteArray> parti = riga.simplified().split(' ');
        if (parti.size() < 2 || !parti[1].startsWith('r') || riga.contains("[vvar]") || riga.contains("[vsyscall]"))
            continue;
        const int trattino = parti[0].indexOf('-');
        const quintptr da = parti[0].left(trattino).toULongLong(nullptr, 16),
                       a = parti[0].mid(trattino + 1).toULongLong(nullptr, 16);
        for (quintptr p = da; p < a; p += Passo) {
            // Each piece overlaps the next by the needle's length, so nothing is missed at an edge.
            const std::size_t quanti = std::size_t(std::min(a - p, Passo + quintptr(ago.size())));
            const ssize_t letti = ::pread(mem, blocco.data(), quanti, off_t(p));
            if (letti <= 0)
                continue;
            const auto fine = blocco.begin() + letti;
            for (auto i = std::search(blocco.begin(), fine, ago.begin(), ago.end()); i != fine;
                 i = std::search(i + 1, fine, ago.begin(), ago.end())) {
                const quintptr dove = p + quintptr(i - blocco.begin());
                // With a 16-byte needle a piece is 1048592 bytes long; a match starting at offset
                // 1048576 or later is left to the next piece, so it is counted once.
                if (dove < p + Passo && !escluso(dove) && !nelBlocco(dove))
                    trovate.push_back(dove);
            }
        }
    }
    ::close(mem);
    return trovate;
}

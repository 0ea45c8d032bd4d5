#include "MemoriaProtetta.h"

#include <QFile>

QByteArray FlagsDellaMappa(const void *indirizzo) {
    QFile mappe(QStringLiteral("/proc/self/smaps"));
    if (!mappe.open(QIODevice::ReadOnly))
        return {};
    const quintptr cercato = quintptr(indirizzo);
    bool dentro = false;
    for (const QByteArray &riga : mappe.readAll().split('\n')) {
        const int trattino = riga.indexOf('-'), spazio = riga.indexOf(' ');
        if (riga.startsWith("VmFlags:")) {
            if (dentro)
                return riga;
        } else if (trattino > 0 && spazio > trattino) {
            bool ok1 = false, ok2 = false;
            const quintptr da = riga.left(trattino).toULongLong(&ok1, 16),
                           a = riga.mid(trattino + 1, spazio - trattino - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2)
                dentro = cercato >= da && cercato < a;
        }
    }
    return {};
}

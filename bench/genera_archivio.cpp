// Writes a deterministic benchmark archive: genera_archivio <file> <cards>
#include "GeneraArchivio.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments();
    bool ok = false;
    // Anything but exactly two arguments, or a count that is not a whole number within int, leaves
    // ok false and ends in the usage text with status 2; zero cards is accepted.
    const int schede = a.size() == 3 ? a.at(2).toInt(&ok) : 0;
    if (!ok || schede < 0) {
        std::fprintf(stderr, "usage: genera_archivio <file> <cards>\n");
        return 2;
    }
    if (!GeneraArchivio(a.at(1), schede)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(a.at(1)));
        return 1;
    }
    return 0;
}

// Writes the installation's password store with the initial password in the
// scrambled form, through the same routines the program reads it with, normalised as a
// login normalises what is typed (A to Z upper-cased, trimmed).
#include "ArchivioPassword.h"
#include "Crypt.h"
#include "Profilo.h"
#include "Testo.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList argomenti = app.arguments();
    if (argomenti.size() != 3) {
        std::fprintf(stderr, "usage: mkstore <store file> <initial password>\n");
        return 2;
    }
    const QString percorso = argomenti.at(1);
    QFile::remove(percorso);
    try {
        FileProfilo(percorso).scrivi(ArchivioPassword::Sezione, ArchivioPassword::Chiave,
                                     Crypt::CodificaPassword(Testo::Rifila(Testo::MaiuscoleAZ(argomenti.at(2)))));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

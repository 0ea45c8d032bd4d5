// The work a power cut interrupts (tests/tst_taglio.cpp): run under the write log, it
// saves and adds cards of the archive given, or keeps drafts as a second running copy
// does, for ever, and says on its output each one reported done. Every card written is
// CaricoTaglio::Carta(numero, versione).
#include "CaricoTaglio.h"

#include "Archivio.h"
#include "CaricoTaglio.h"
#include "Storico.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <random>

int main(int argc, char **argv) {
    if (argc < 4)
        return 2;
    const QString archivio = QString::fromLocal8Bit(argv[1]);
    const QByteArray modo = argv[2];
    std::mt19937 caso(unsigned(std::atoi(argv[3])));
    const QByteArray chiave = QByteArray::fromHex(qgetenv("VARNELIO_TAGLIO_CHIAVE"));
    if (chiave.size() == Sigillo::ByteChiave + Sigillo::ByteId)
        Sigillo::Registra(Sigillo::Chiave::Da(reinterpret_cast<const unsigned char *>(chiave.constData()),
                                              chiave.mid(Sigillo::ByteChiave)));
    std::printf("pronto\n");
    std::fflush(stdout);
    for (int versione = 1;; ++versione) {
        try {
            if (modo == "importa") {
                // An import that never ends: it is killed while its cards are written.
                TArchivio::Accodamento importazione(archivio);
                std::printf("I %d\n", importazione.primo());
                std::fflush(stdout);
                for (int k = 0;; ++k)
                    importazione.aggiungi(CaricoTaglio::Carta(importazione.primo() + k, versione));
            }
            if (modo == "bozze") {
                if (Storico::AccodaBozza(archivio, 1, CaricoTaglio::Carta(1, 1000 + versione), versione))
                    std::printf("B %d\n", versione);
            } else {
                TArchivio a(archivio);
                a.Apri();
                const int schede = a.NumeroSchede();
                if (modo == "aggiungi" || (modo == "alterna" && caso() % 2 == 0) || schede == 0) {
                    const int numero = a.AccodaScheda(CaricoTaglio::Carta(schede + 1, versione));
                    std::printf("A %d %d\n", numero, versione);
                } else {
                    const int numero = 1 + int(caso() % unsigned(schede));
                    a.ScriviScheda(numero, CaricoTaglio::Carta(numero, versione));
                    std::printf("S %d %d\n", numero, versione);
                }
                a.Chiudi();
            }
        } catch (const ErroreArchivio &e) {
            std::printf("E %s\n", e.what());
        }
        std::fflush(stdout);
    }
}

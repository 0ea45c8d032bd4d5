// An encrypted archive's card file and history changed anywhere: each input is a list of
// changes (a place, a byte to mix in) to a whole archive of three cards, a saved version
// and a draft, and a length to cut the card file to. Opening, reading every card, the
// whole reading's check of the header, the repairs, the history's listing and the import's
// undo must never crash nor hang, whatever the bytes; they may only refuse.
#include "Archivio.h"
#include "FileDiProva.h"
#include "Modifiche.h"
#include "FileChiavi.h"
#include "Storico.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

namespace {

struct Base {
    QTemporaryDir cartella;
    QByteArray carte, storico;
    std::shared_ptr<const Sigillo::Chiave> chiave;

    QString file(const char *nome) const { return cartella.filePath(QString::fromLatin1(nome)); }

    Base() {
        chiave = Sigillo::Chiave::Nuova();
        Sigillo::Registra(chiave);
        FileChiavi chiavi;
        chiavi.id = chiave->id();
        chiavi.avvolte.push_back({FileChiavi::Tipo::Recupero, QByteArray(80, 'r')});
        chiavi.scrivi(FileChiavi::Percorso(file("Database.pro")));
        TArchivio a(file("Database.pro"));
        a.Apri();
        for (const char *nome : {"Uno", "Due", "Tre"}) {
            TScheda s{};
            CampoDaTesto(s, Campo::Campo01, QString::fromLatin1(nome));
            a.AccodaScheda(s);
        }
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("Due, poi"));
        a.ScriviScheda(2, s);
        a.Chiudi();
        Storico::AccodaBozza(file("Database.pro"), 3, s, 7);
        carte = leggi("Database.pro");
        storico = leggi("Storico.pro");
    }
    QByteArray leggi(const char *nome) const { return LeggiFile(file(nome)); }
    void scrivi(const char *nome, const QByteArray &b) const { ScriviFile(file(nome), b); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static Base base;
    QByteArray carte = base.carte, storico = base.storico;
    ApplicaModifiche(dati, quanti, {&carte, &storico});
    base.scrivi("Database.pro", carte);
    base.scrivi("Storico.pro", storico);
    RegistroIndice::Dimentica();
    try {
        TArchivio::Ripara(base.file("Database.pro"));
        TArchivio a(base.file("Database.pro"));
        a.Apri();
        for (int n = 1; n <= a.NumeroSchede(); ++n) {
            try {
                const TScheda s = a.LeggiScheda(n);
                (void)Storico::DellaScheda(base.file("Database.pro"), n, s);
            } catch (const SchedaDanneggiata &) {
            }
        }
        (void)a.Indice();
        a.Chiudi();
    } catch (const ErroreArchivio &) {
    }
    (void)Storico::TutteLeVersioni(base.file("Database.pro"), {});
    return 0;
}

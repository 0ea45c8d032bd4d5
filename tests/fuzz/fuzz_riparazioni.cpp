// A plain archive's card file, history, interrupted import's record and note of an add
// under way, changed anywhere and cut: the repairs of the opening, the reading of every
// card and of its versions must never crash nor hang, whatever the bytes; they may only
// refuse, or leave what they cannot explain.
#include "AggiuntaInCorso.h"
#include "Archivio.h"
#include "ImportazioneInterrotta.h"
#include "FileDiProva.h"
#include "Modifiche.h"
#include "Storico.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <fcntl.h>
#include <unistd.h>

namespace {

struct Base {
    QTemporaryDir cartella;
    QByteArray carte, storico, registro, nota;

    QString file(const char *nome) const { return cartella.filePath(QString::fromLatin1(nome)); }

    Base() {
        const QString percorso = file("Database.pro");
        TArchivio a(percorso);
        a.Apri();
        for (const char *nome : {"Uno", "Due", "Tre"}) {
            TScheda s{};
            CampoDaTesto(s, Campo::Campo01, QString::fromLatin1(nome));
            CampoDaTesto(s, Campo::Note, QString::fromLatin1(nome).repeated(40));
            a.AccodaScheda(s);
        }
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("Due, poi"));
        a.ScriviScheda(2, s);
        a.Chiudi();
        Storico::AccodaBozza(percorso, 3, s, 7);
        carte = leggi("Database.pro");
        storico = leggi("Storico.pro");
        // An import that began after the third card, and an add noted as under way.
        const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDWR | O_CLOEXEC);
        ImportazioneInterrotta::Registra(percorso, fd, off_t(carte.size()), {});
        ::close(fd);
        registro = leggi("Database.pro.importazione");
        ImportazioneInterrotta::Rimuovi(percorso);
        AggiuntaInCorso::Annotazione().annota(percorso, 4, off_t(carte.size()),
                                              reinterpret_cast<const unsigned char *>(&s), DimensioneScheda);
        nota = leggi("Database.pro.aggiunta");
        carte.append(reinterpret_cast<const char *>(&s), DimensioneScheda / 2).append(DimensioneScheda / 2 + 1, '\0');
    }
    QByteArray leggi(const char *nome) const { return LeggiFile(file(nome)); }
    void scrivi(const char *nome, const QByteArray &b) const { ScriviFile(file(nome), b); }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static Base base;
    QByteArray carte = base.carte, storico = base.storico, registro = base.registro, nota = base.nota;
    ApplicaModifiche(dati, quanti, {&carte, &storico, &registro, &nota});
    base.scrivi("Database.pro", carte);
    base.scrivi("Storico.pro", storico);
    // The record only sometimes: most openings find none.
    if (quanti % 2 == 0)
        base.scrivi("Database.pro.importazione", registro);
    else
        QFile::remove(base.file("Database.pro.importazione"));
    base.scrivi("Database.pro.aggiunta", nota);
    RegistroIndice::Dimentica();
    const QString percorso = base.file("Database.pro");
    try {
        TArchivio::Ripara(percorso);
        TArchivio a(percorso);
        a.Apri();
        for (int n = 1; n <= a.NumeroSchede(); ++n)
            (void)Storico::DellaScheda(percorso, n, a.LeggiScheda(n));
        (void)a.Indice();
        a.Chiudi();
    } catch (const ErroreArchivio &) {
    }
    (void)Storico::TutteLeVersioni(percorso, {});
    return 0;
}

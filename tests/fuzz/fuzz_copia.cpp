// A backup copy, changed anywhere and cut: its manifest read, the copy checked whole and
// unpacked; refused at most (nothing is ever written outside the folder given), never a
// crash nor a hang.
#include "Archivio.h"
#include "Copie.h"
#include "FileDiProva.h"
#include "IdentitaArchivio.h"
#include "Modifiche.h"
#include "Storico.h"

#include <QDir>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Builds one small archive and its backup once; the temporary folder then also holds the file and
// the unpacked folder of each input.
struct Base {
    QTemporaryDir cartella;
    QByteArray copia;

    QString file(const QString &nome) const { return cartella.filePath(nome); }

    Base() {
        QDir(cartella.path()).mkpath(QStringLiteral("archivio/Documenti_Allegati"));
        const QString archivio = file(QStringLiteral("archivio"));
        TArchivio a(archivio + QStringLiteral("/Database.pro"));
        a.Apri();
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("Rossi"));
        CampoDaTesto(s, Campo::File01, QStringLiteral("lettera.txt"));
        a.AccodaScheda(s);
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("Rossi Mario"));
        // Cards count from 1: this rewrites the one just appended.
        a.ScriviScheda(1, s);
        a.Chiudi();
        // Same name as in the card's File01, so the card's attachment exists when the copy is
        // made.
        ScriviFile(archivio + QStringLiteral("/Documenti_Allegati/lettera.txt"), "Gentile signora, ...");
        Copie::Richiesta r;
        r.archivio = archivio;
        r.cartellaCopie = file(QStringLiteral("copie"));
        r.nomeArchivio = QStringLiteral("Prova");
        r.identita = IdentitaArchivio::Assicura(archivio);
        // A fixed time, so the request does not follow the clock.
        r.adesso = QDateTime(QDate(2027, 1, 4), QTime(9, 0));
        const Copie::Esito fatta = Copie::Crea(r);
        copia = LeggiFile(fatta.percorso);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static Base base;
    // Implicitly shared: the first change detaches it, and the base bytes stay whole for the next
    // input.
    QByteArray copia = base.copia;
    // With one file every change lands in it: input 1, 0, 10, 0, 5 cuts nothing (1 is no multiple
    // of 4) and mixes 5 into byte 10 * 7 = 70, modulo the size.
    ApplicaModifiche(dati, quanti, {&copia});
    const QString percorso = base.file(QStringLiteral("in esame.zip"));
    if (!ScriviFile(percorso, copia))
        return 0;
    (void)Copie::LeggiManifesto(percorso);
    // Only a copy that passes the check is unpacked.
    if (Copie::Verifica(percorso).riuscito()) {
        const QString estratta = base.file(QStringLiteral("estratta"));
        (void)Copie::Estrai(percorso, estratta);
        // Removed so that the next input does not unpack over these files.
        Copie::RimuoviCartella(estratta);
    }
    return 0;
}

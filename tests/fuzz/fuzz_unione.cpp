// Another copy of the archive chosen for a merge (its card file, history and settings
// changed anywhere and cut): opened and compared with this archive; refused at most,
// never a crash nor a hang, and nothing written to either side.
#include "Archivio.h"
#include "FileDiProva.h"
#include "IdentitaArchivio.h"
#include "Modifiche.h"
#include "Storico.h"
#include "Unione.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>

namespace {

// Built once and shared by every input. "la" starts from a copy of the files of "qui", then the
// two diverge: card 1 changed here, card 2 changed there, card 4 added there. The bytes of "la"
// read last are the seed that each input alters.
struct Base {
    QTemporaryDir cartella;
    QByteArray carte, storico, impostazioni;
    QByteArray identita;

    QString qui() const { return cartella.filePath(QStringLiteral("qui")); }
    QString la() const { return cartella.filePath(QStringLiteral("la")); }

    static void salva(const QString &archivio, int numero, const char *testo) {
        TArchivio a(archivio + QStringLiteral("/Database.pro"));
        a.Apri();
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QString::fromLatin1(testo));
        // A number past the last card appends: with three cards, number 4 adds the fourth, while 2
        // rewrites card 2.
        if (numero > a.NumeroSchede())
            a.AccodaScheda(s);
        else
            a.ScriviScheda(numero, s);
        a.Chiudi();
    }

    Base() {
        QDir(cartella.path()).mkpath(QStringLiteral("qui"));
        for (int n = 1; n <= 3; ++n)
            salva(qui(), n, "Uguale");
        // Taken before the copy, so whatever it leaves in the three files goes along to "la".
        identita = IdentitaArchivio::Assicura(qui());
        QDir(cartella.path()).mkpath(QStringLiteral("la"));
        for (const char *nome : {"Database.pro", "Storico.pro", "Archivio.ini"})
            QFile::copy(qui() + u'/' + QString::fromLatin1(nome), la() + u'/' + QString::fromLatin1(nome));
        salva(qui(), 1, "Cambiata qui");
        salva(la(), 2, "Cambiata la");
        salva(la(), 4, "Aggiunta la");
        carte = LeggiFile(la() + QStringLiteral("/Database.pro"));
        storico = LeggiFile(la() + QStringLiteral("/Storico.pro"));
        impostazioni = LeggiFile(la() + QStringLiteral("/Archivio.ini"));
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *dati, std::size_t quanti) {
    static Base base;
    // Working copies: the seed in base must stay as it is, or inputs would build on one another.
    QByteArray carte = base.carte, storico = base.storico, impostazioni = base.impostazioni;
    ApplicaModifiche(dati, quanti, {&carte, &storico, &impostazioni});
    // All three are rewritten for each input, changed or not, so these files carry nothing over
    // from the input before.
    ScriviFile(base.la() + QStringLiteral("/Database.pro"), carte);
    ScriviFile(base.la() + QStringLiteral("/Storico.pro"), storico);
    ScriviFile(base.la() + QStringLiteral("/Archivio.ini"), impostazioni);
    Unione::Sorgente sorgente;
    if (!Unione::Apri(base.la(), base.qui(), base.identita, sorgente).riuscito())
        return 0;
    Unione::Confronto confronto;
    if (Unione::Confronta(base.qui() + QStringLiteral("/Database.pro"), sorgente, confronto).riuscito())
        for (const Unione::Conflitto &c : confronto.conflitti) {
            // The outcome is dropped on purpose: what matters is how the read copes with a number
            // that comes from altered bytes.
            TScheda s;
            (void)Unione::LeggiScheda(sorgente.carte, c.numero, s);
        }
    return 0;
}

// The encrypted archive beside the plain one, in the same run: the benchmark's card file
// copied (cp, the anchor of the conversion) and encrypted as "Cifra l'archivio..." does it,
// without the backup copy before (the copies have their own section); then the login, the
// first search, a save, the lists, browsing and the memory, each against the plain
// archive's; and, when it is built, the same cards in SQLCipher as the peer.
#include "Archivio.h"
#include "ArchivioPassword.h"
#include "ChiaviArchivio.h"
#include "CostoArgon.h"
#include "Criteri.h"
#include "Elenco.h"
#include "Misura.h"
#include "Protezione.h"
#include "Sqlite.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unistd.h>

namespace {

double mediana(std::vector<double> tempi) {
    std::sort(tempi.begin(), tempi.end());
    return tempi[tempi.size() / 2];
}

// A card of the middle saved 200 times, changed each time: the median. Each save keeps the
// card's old version in the history first, as the card window's "Salva" does.
double salvataggio(const QString &percorso, int numero) {
    TArchivio archivio(percorso);
    archivio.Apri();
    TScheda scheda = archivio.LeggiScheda(numero);
    std::vector<double> tempi;
    for (int i = 0; i < 200; ++i) {
        CampoDaTesto(scheda, Campo::Note, QStringLiteral("Salvata per la %1ª volta").arg(i + 1));
        QElapsedTimer t;
        t.start();
        archivio.ScriviScheda(numero, scheda);
        tempi.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    archivio.Chiudi();
    return mediana(tempi);
}

// 200 cards added one by one to the end, as the card window's "Salva" adds a new card: the
// median; the file then cut back to what it was, so that the rest compares the same cards.
double aggiunta(const QString &percorso) {
    const qint64 prima = QFileInfo(percorso).size();
    std::vector<double> tempi;
    {
        TArchivio archivio(percorso);
        archivio.Apri();
        TScheda scheda = archivio.LeggiScheda(1);
        for (int i = 0; i < 200; ++i) {
            CampoDaTesto(scheda, Campo::Note, QStringLiteral("Aggiunta per la %1ª volta").arg(i + 1));
            QElapsedTimer t;
            t.start();
            archivio.AccodaScheda(scheda);
            tempi.push_back(double(t.nsecsElapsed()) / 1e6);
        }
        archivio.Chiudi();
    }
    if (!QFile::resize(percorso, prima))
        throw std::runtime_error("the card file could not be cut back");
    return mediana(tempi);
}

// The encrypted archive, made anew from the card file's copy (cp: its time is the anchor)
// with a save on it first (the history it leaves is converted too); the encryption timed
// three times, taken away between: the best of each way.
std::pair<double, double> preparaCifrato(const Contesto &c, const QString &cartella, Risultati &r,
                                         double &aggiuntaChiaro) {
    Esegui(QStringLiteral("rm"), {QStringLiteral("-rf"), cartella});
    QDir().mkpath(cartella);
    const QString carte = cartella + QStringLiteral("/Database.pro");
    double cp = 1e100, cpSync = 1e100;
    for (int volta = 0; volta < 3; ++volta) {
        cp = std::min(cp, UnaScrittura([&] { Esegui(QStringLiteral("cp"), {c.percorso, carte}); }));
        cpSync = std::min(cpSync, UnaScrittura([&] {
                              Esegui(QStringLiteral("cp"), {c.percorso, carte});
                              Esegui(QStringLiteral("sync"), {QStringLiteral("-d"), carte});
                          }));
    }
    const double salvaChiaro = salvataggio(carte, c.schede / 2);
    aggiuntaChiaro = aggiunta(carte);
    const ChiaviArchivio::CodiceRecupero codice = ChiaviArchivio::CodiceRecupero::Nuovo();
    const auto nessunaCopia = [] { return Copie::Esito{}; };
    double cifra = 1e100, decifra = 1e100;
    for (int volta = 0; volta < 3; ++volta) {
        Protezione::Esito esito;
        if (volta > 0) {
            decifra = std::min(decifra, UnaScrittura([&] { esito = Protezione::Decifra(cartella, nessunaCopia); }));
            if (!esito.riuscito())
                throw std::runtime_error("taking the encryption away failed: " + esito.dettaglio.toStdString());
        }
        cifra = std::min(cifra, UnaScrittura([&] {
                             esito =
                                 Protezione::Cifra(cartella, PasswordNormalizzata(QString::fromLatin1(PasswordDiProva)),
                                                   codice, nessunaCopia);
                         }));
        if (!esito.riuscito())
            throw std::runtime_error("the encryption failed: " + esito.dettaglio.toStdString());
    }
    r.metti(QStringLiteral("encrypted: \"Cifra l'archivio...\" without its copy / plain cp of the card file"),
            Confronto(cifra, cp), QStringLiteral("3 x at 1M"));
    r.metti(QStringLiteral("encrypted: the same / cp and its data flushed (sync -d)"), Confronto(cifra, cpSync));
    r.metti(QStringLiteral("encrypted: \"Togli la cifratura...\" without its copy / the same cp"),
            Confronto(decifra, cp));
    return {salvaChiaro, salvataggio(carte, c.schede / 2)};
}

// The login of the encrypted archive as the login window makes it: the password store's
// hash checked, then the key opened with the password (both at the calibrated cost).
double login(const QString &carte) {
    Sigillo::DimenticaTutte();
    ArchivioPassword store(QFileInfo(carte).dir().filePath(QStringLiteral("unins000.dll")));
    store.imposta(QString::fromLatin1(PasswordDiProva));
    QElapsedTimer t;
    t.start();
    if (store.accedi(QString::fromLatin1(PasswordDiProva)) != ArchivioPassword::Esito::Accettata
        || ChiaviArchivio::ApriAlLogin(carte, PasswordNormalizzata(QString::fromLatin1(PasswordDiProva)))
               != ChiaviArchivio::Esito::Aperta)
        throw std::runtime_error("the encrypted archive's key does not open");
    return double(t.nsecsElapsed()) / 1e6;
}

// The first search after the login, the plain archive's and the encrypted one's, in turns
// (the conversion's writes on their way to the disk first): the best of five of each.
std::pair<double, double> primeRicerche(const QString &chiaro, const QString &cifrato) {
    ::sync();
    double a = 1e100, b = 1e100;
    for (int volta = 0; volta < 5; ++volta) {
        a = std::min(a, PrimaRicerca(chiaro, 0));
        b = std::min(b, PrimaRicerca(cifrato, 0));
    }
    return {a, b};
}

// The number that begins a figure such as "412 MB (1,000,000 rows; 60 MB before)".
double numero(const QString &figura) { return figura.section(u' ', 0, 0).toDouble(); }

// A query's best of five in SQLCipher (a program of its own), or a negative number when
// it is not built.
std::pair<double, int> sqlcipher(const Contesto &c, const QString &sql, const QStringList &parametri) {
    const QString pari = QCoreApplication::applicationDirPath() + QStringLiteral("/pari_sqlcipher");
    if (!QFileInfo(pari).isExecutable())
        return {-1, 0};
    QProcess p;
    p.start(pari,
            QStringList{c.cartella + QStringLiteral("/schede.sqlite"),
                        c.cartella + QStringLiteral("/schede-sqlcipher.db"), QString::fromLatin1(PasswordDiProva), sql}
                + parametri);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        throw std::runtime_error("SQLCipher failed: " + p.readAllStandardError().toStdString());
    const QStringList uscita = QString::fromLatin1(p.readAllStandardOutput()).split(u' ');
    return {uscita.value(0).toDouble(), uscita.value(1).toInt()};
}

} // namespace

void BenchCifrato(const Contesto &c, Risultati &r) {
    const QString cartella = c.cartella + QStringLiteral("/cifrato");
    const QString carte = cartella + QStringLiteral("/Database.pro");
    double aggiuntaChiaro = 0;
    const auto [salvaChiaro, salvaCifrato] = preparaCifrato(c, cartella, r, aggiuntaChiaro);
    const CostoArgon::Costo costo = CostoArgon::Calibrato();
    r.metti(QStringLiteral("encrypted: login, store's hash and key (Argon2id, %1 passes x %2 MiB, each)")
                .arg(costo.passaggi)
                .arg(costo.memoria >> 20),
            Ms(login(carte)), QStringLiteral("1.2 s"));
    const auto [cercaChiaro, cercaCifrato] = primeRicerche(c.percorso, carte);
    r.metti(QStringLiteral("encrypted: \"Cerca\" at once after the login / plain's"),
            Confronto(cercaCifrato, cercaChiaro), QStringLiteral("1.5 x; 2 x at 1M"));
    r.metti(QStringLiteral("encrypted: save of one card (median of 200) / plain's"),
            Confronto(salvaCifrato, salvaChiaro), QStringLiteral("1 ms more"));
    r.metti(QStringLiteral("plain: save of one card (median of 200)"), Ms(salvaChiaro), QString());
    r.metti(QStringLiteral("plain: add of one card at the end (median of 200)"), Ms(aggiuntaChiaro), QString());
    // What the first opening after a clean close looks at: the notes beside the card file
    // and the history's last entries, whatever the number of cards.
    r.metti(QStringLiteral("plain: an opening's repairs after a clean close, nothing to put right (best of 20)"),
            Ms(Migliore([&] { TArchivio::Ripara(c.percorso); }, 20)), QString());

    QStringList parametri;
    const QString dove = ArchivioSqlite::dove({QStringLiteral("ross")}, parametri);
    const struct {
        const char *nome;
        std::function<bool(const IndiceSchede &, int)> qualifica;
    } elenchi[] = {{"find, 1 criterion", CriteriRicerca({QStringLiteral("ross")})}, {"flagged list", Segnalata}};
    double trova = 0;
    int trovate = 0;
    for (const auto &e : elenchi) {
        int n = 0, nChiaro = 0;
        const double cifrato = Migliore([&] { n = Seleziona(IndiceDi(carte), e.qualifica).righe(); });
        const double chiaro = Migliore([&] { nChiaro = Seleziona(IndiceDi(c.percorso), e.qualifica).righe(); });
        if (n != nChiaro)
            throw std::runtime_error("the encrypted and the plain archive disagree");
        if (trova == 0) {
            trova = cifrato;
            trovate = n;
        }
        r.metti(QStringLiteral("encrypted: %1 / plain's").arg(QLatin1String(e.nome)), Confronto(cifrato, chiaro),
                QStringLiteral("1 x"));
    }
    const auto [pari, righe] = sqlcipher(c, ArchivioSqlite::seleziona(dove), parametri);
    if (pari >= 0 && righe != trovate)
        throw std::runtime_error("find: ours and SQLCipher disagree");
    r.metti(QStringLiteral("encrypted: find, 1 criterion / SQLCipher's LIKE"),
            pari < 0 ? QStringLiteral("SQLCipher not built") : Confronto(trova, pari), QStringLiteral("0.3 x"));

    for (int k = 0; k < 3; ++k) {
        auto x = Sfoglia(c.cartella, c.schede);
        std::printf("plain %f %f\n", x[0].second, x[1].second);
    }
    const auto sfogliaCifrato = Sfoglia(cartella, c.schede);
    const auto sfogliaChiaro = Sfoglia(c.cartella, c.schede);
    for (std::size_t i = 0; i < sfogliaCifrato.size(); ++i)
        r.metti(QStringLiteral("encrypted: browse %1 / plain's").arg(sfogliaCifrato[i].first),
                Confronto(sfogliaCifrato[i].second, sfogliaChiaro[i].second), QStringLiteral("1 x"));

    Contesto cc = c;
    cc.cartella = cartella;
    cc.percorso = carte;
    const QString memoria = MemoriaDelProgramma(cc, "lista"), memoriaChiaro = MemoriaDelProgramma(c, "lista");
    r.metti(QStringLiteral("encrypted: program's memory with a list of every card open"),
            memoria + QStringLiteral(", %1 MB above the plain's").arg(numero(memoria) - numero(memoriaChiaro)),
            QStringLiteral("10 MB above"));
    Sigillo::DimenticaTutte();
    RegistroIndice::Dimentica();
}

// A power cut, an unplugged disk, a card file copied back: what a save, an add or an import
// cut short leaves must open with every reported card whole, and nothing else may be
// written over. The power cut is simulated (TaglioCorrente): the work runs in a child
// under the write log, is killed at a random moment, and the disk is taken back to what
// the pages not yet flushed may have left.
#include "Archivio.h"
#include "AvvisoRiparazioni.h"
#include "CaricoTaglio.h"
#include "FileChiavi.h"
#include "ImportazioneInterrotta.h"
#include "Storico.h"
#include "TaglioCorrente.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using CaricoTaglio::Carta;
using AvvisoRiparazioni::Esito;

class TestTaglio : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void lavoroInterrotto_data();
    void lavoroInterrotto();
    void fileRimessoAlPosto_data();
    void fileRimessoAlPosto();
    void salvataggioStrappatoSuUnAltroInode();
    void importazioneInterrottaEDiscoRimontato_data();
    void importazioneInterrottaEDiscoRimontato();

private:
    QString carte() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    void prepara(const QString &cartella, bool sigillato);
    // The versions of every card as they read now; fails on a card that is no whole version.
    std::map<int, int> versioni(const QString &percorso);
    std::unique_ptr<QTemporaryDir> m_cartella;
    std::vector<std::pair<Esito, int>> m_avvisi;
    QByteArray m_chiave; // the data key and its id, for the child
};

void TestTaglio::init() {
    m_cartella = std::make_unique<QTemporaryDir>();
    m_avvisi.clear();
    AvvisoRiparazioni::AvvisaCon([this](Esito e, int n) { m_avvisi.emplace_back(e, n); });
}

void TestTaglio::cleanup() { AvvisoRiparazioni::AvvisaCon({}); }

void TestTaglio::prepara(const QString &cartella, bool sigillato) {
    const QString percorso = QDir(cartella).filePath(QStringLiteral("Database.pro"));
    m_chiave.clear();
    if (sigillato) {
        std::mt19937 caso(7);
        QByteArray dati(Sigillo::ByteChiave + Sigillo::ByteId, '\0');
        for (char &c : dati)
            c = char(caso());
        m_chiave = dati;
        auto chiave = Sigillo::Chiave::Da(reinterpret_cast<const unsigned char *>(dati.constData()),
                                          dati.mid(Sigillo::ByteChiave));
        Sigillo::Registra(chiave);
        FileChiavi chiavi;
        chiavi.id = chiave->id();
        chiavi.avvolte.push_back({FileChiavi::Tipo::Recupero, QByteArray(80, 'r')});
        QVERIFY(chiavi.scrivi(FileChiavi::Percorso(percorso)));
    }
    TArchivio a(percorso);
    a.Apri();
    for (int n = 1; n <= 3; ++n)
        a.AccodaScheda(Carta(n, 0));
    a.ScriviScheda(1, Carta(1, 0)); // unchanged: nothing kept
    a.Chiudi();
}

std::map<int, int> TestTaglio::versioni(const QString &percorso) {
    std::map<int, int> v;
    TArchivio a(percorso);
    a.Apri();
    static const QRegularExpression primo(QStringLiteral("^(\\d+)\\.(\\d+) "));
    for (int n = 1; n <= a.NumeroSchede(); ++n) {
        TScheda s{};
        try {
            s = a.LeggiScheda(n);
        } catch (const SchedaDanneggiata &) {
            qWarning("card %d damaged", n);
            return {};
        }
        const auto m = primo.match(TestoDaCampo(s, Campo::Campo13));
        const int versione = m.hasMatch() ? m.captured(2).toInt() : -1;
        const TScheda attesa = Carta(n, versione);
        if (!m.hasMatch() || m.captured(1).toInt() != n || std::memcmp(&s, &attesa, sizeof s) != 0) {
            qWarning("card %d is no whole version", n);
            return {};
        }
        v[n] = versione;
    }
    a.Chiudi();
    return v;
}

void TestTaglio::lavoroInterrotto_data() {
    QTest::addColumn<bool>("sigillato");
    QTest::addColumn<QString>("modo");
    QTest::addColumn<bool>("bozze"); // a second running copy keeps drafts meanwhile
    for (bool sigillato : {false, true}) {
        const char *f = sigillato ? "cifrato" : "in chiaro";
        QTest::addRow("%s: salvataggi e aggiunte", f) << sigillato << "alterna" << false;
        QTest::addRow("%s: aggiunte", f) << sigillato << "aggiungi" << false;
        QTest::addRow("%s: salvataggi mentre un'altra copia tiene bozze", f) << sigillato << "salva" << true;
    }
}

void TestTaglio::lavoroInterrotto() {
    QFETCH(bool, sigillato);
    QFETCH(QString, modo);
    QFETCH(bool, bozze);
    std::mt19937 caso(20270104);
    int aRischio = 0;
    for (int giro = 0; giro < 30; ++giro) {
        QTemporaryDir cartella;
        prepara(cartella.path(), sigillato);
        const QString percorso = cartella.filePath(QStringLiteral("Database.pro"));
        const QString registro = cartella.filePath(QStringLiteral("registro"));
        QStringList ambiente = TaglioCorrente::Ambiente(cartella.path(), registro);
        ambiente << QStringLiteral("VARNELIO_TAGLIO_CHIAVE=") + QString::fromLatin1(m_chiave.toHex())
                 << QStringLiteral("ASAN_OPTIONS=verify_asan_link_order=0");
        std::vector<std::unique_ptr<QProcess>> figli;
        for (const QString &m : bozze ? QStringList{modo, QStringLiteral("bozze")} : QStringList{modo}) {
            auto p = std::make_unique<QProcess>();
            p->setEnvironment(ambiente);
            p->start(QStringLiteral(VARNELIO_CARICO_TAGLIO), {percorso, m, QString::number(giro)});
            QVERIFY(p->waitForStarted() && p->waitForReadyRead(10000));
            figli.push_back(std::move(p));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + caso() % 40));
        for (auto &p : figli)
            ::kill(pid_t(p->processId()), SIGKILL);
        std::map<int, int> riportate{{1, 0}, {2, 0}, {3, 0}};
        for (auto &p : figli) {
            p->waitForFinished();
            for (const QByteArray &riga : p->readAllStandardOutput().split('\n')) {
                const QList<QByteArray> parti = riga.split(' ');
                if (parti.size() == 3 && (parti[0] == "S" || parti[0] == "A"))
                    riportate[parti[1].toInt()] = std::max(riportate[parti[1].toInt()], parti[2].toInt());
            }
        }
        aRischio += TaglioCorrente::SimulaTaglio(registro, caso);
        const std::map<int, int> trovate = versioni(percorso);
        cartella.setAutoRemove(!trovate.empty()); // what failed stays, to be looked at
        QVERIFY2(!trovate.empty(), qPrintable(QStringLiteral("round %1, in %2").arg(giro).arg(cartella.path())));
        for (const auto &[numero, versione] : riportate)
            QVERIFY2(trovate.count(numero) && trovate.at(numero) >= versione,
                     qPrintable(QStringLiteral("round %1: card %2 reported at version %3, found %4")
                                    .arg(giro).arg(numero).arg(versione)
                                    .arg(trovate.count(numero) ? trovate.at(numero) : -1)));
        for (const auto &[esito, numero] : m_avvisi)
            QVERIFY2(esito == Esito::AggiuntaTolta,
                     qPrintable(QStringLiteral("round %1: notice %2 for card %3, though only the program wrote")
                                    .arg(giro).arg(int(esito)).arg(numero)));
        m_avvisi.clear();
    }
    QVERIFY2(aRischio > 0, "the kills must catch writes not yet flushed");
}

void TestTaglio::fileRimessoAlPosto_data() {
    QTest::addColumn<QString>("come");
    QTest::addColumn<bool>("sigillato");
    QTest::newRow("copiato al suo posto") << "cp" << false;
    QTest::newRow("rsync --inplace") << "rsync" << false;
    QTest::newRow("una scheda riscritta da un altro programma") << "dd" << false;
    // A whole older encrypted card file: its header vouches for it, the history tells.
    QTest::newRow("cifrato, copiato al suo posto") << "cp" << true;
    QTest::newRow("cifrato, rsync --inplace") << "rsync" << true;
    // Another file put in its place (a synchronising program's, a restore by hand): its
    // cards are its own, and nothing is said.
    QTest::newRow("un altro file al suo posto") << "mv" << false;
}

void TestTaglio::fileRimessoAlPosto() {
    // An older card file put back in place keeps the inode: card 2 as it was then must
    // stay, not be taken for a save cut short and replaced by a version in between.
    QFETCH(QString, come);
    QFETCH(bool, sigillato);
    prepara(m_cartella->path(), sigillato);
    const QString vecchio = m_cartella->filePath(QStringLiteral("vecchio.pro"));
    QVERIFY(QFile::copy(carte(), vecchio));
    {
        TArchivio a(carte());
        a.Apri();
        a.ScriviScheda(2, Carta(2, 1));
        a.ScriviScheda(2, Carta(2, 2));
        a.Chiudi();
    }
    struct stat prima {};
    QCOMPARE(::stat(QFile::encodeName(carte()).constData(), &prima), 0);
    int fatto = -1;
    if (come == QLatin1String("cp"))
        fatto = QProcess::execute(QStringLiteral("cp"), {vecchio, carte()});
    else if (come == QLatin1String("mv"))
        fatto = QProcess::execute(QStringLiteral("mv"), {vecchio, carte()});
    else if (come == QLatin1String("rsync")) {
        if (QStandardPaths::findExecutable(QStringLiteral("rsync")).isEmpty())
            QSKIP("rsync is not installed");
        fatto = QProcess::execute(QStringLiteral("rsync"), {QStringLiteral("--inplace"), QStringLiteral("-I"), vecchio, carte()});
    } else {
        QFile f(carte());
        const TScheda altra = Carta(2, 7);
        fatto = f.open(QIODevice::ReadWrite) && f.seek(DimensioneScheda)
                        && f.write(reinterpret_cast<const char *>(&altra), sizeof altra) == sizeof altra
                    ? 0
                    : 1;
    }
    QCOMPARE(fatto, 0);
    struct stat dopo {};
    QCOMPARE(::stat(QFile::encodeName(carte()).constData(), &dopo), 0);
    QCOMPARE(dopo.st_ino == prima.st_ino, come != QLatin1String("mv"));

    const int attesa = come == QLatin1String("dd") ? 7 : 0;
    TArchivio::Ripara(carte()); // as the next start of the program does
    QCOMPARE(versioni(carte()), (std::map<int, int>{{1, 0}, {2, attesa}, {3, 0}}));
    if (come == QLatin1String("mv")) {
        QVERIFY(m_avvisi.empty());
        return;
    }
    QCOMPARE(m_avvisi.size(), std::size_t(1));
    QCOMPARE(m_avvisi.front(), std::make_pair(Esito::SchedaLasciata, 2));
    // Said once: the history now tells what happened, and the next opening finds nothing.
    QCOMPARE(versioni(carte()), (std::map<int, int>{{1, 0}, {2, attesa}, {3, 0}}));
    TArchivio::Ripara(carte());
    QCOMPARE(m_avvisi.size(), std::size_t(1));
    const Storico::Versioni v = Storico::DellaScheda(carte(), 2, Carta(2, attesa));
    QVERIFY(!v.voci.empty());
}

void TestTaglio::salvataggioStrappatoSuUnAltroInode() {
    // A save cut short on a disk that comes back with other inodes (a stick unplugged and
    // plugged in again): the card made of the two versions is still put right.
    prepara(m_cartella->path(), false);
    {
        TArchivio a(carte());
        a.Apri();
        a.ScriviScheda(2, Carta(2, 1));
        a.Chiudi();
    }
    QFile f(carte());
    QVERIFY(f.open(QIODevice::ReadOnly));
    QByteArray dati = f.readAll();
    f.close();
    const TScheda vecchia = Carta(2, 0);
    // The card's first page as the save wrote it, its second (from 8192) as it was.
    const int inizio = DimensioneScheda, seconda = 8192 - inizio;
    std::memcpy(dati.data() + 8192, reinterpret_cast<const char *>(&vecchia) + seconda,
                std::size_t(DimensioneScheda - seconda));
    // Written anew beside it, then put in its place: another inode.
    const QString altro = m_cartella->filePath(QStringLiteral("rimontato.pro"));
    QFile nuovo(altro);
    QVERIFY(nuovo.open(QIODevice::WriteOnly) && nuovo.write(dati) == dati.size());
    nuovo.close();
    QCOMPARE(::rename(QFile::encodeName(altro).constData(), QFile::encodeName(carte()).constData()), 0);
    QCOMPARE(versioni(carte()), (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}}));
    QVERIFY(m_avvisi.empty());
}

void TestTaglio::importazioneInterrottaEDiscoRimontato_data() {
    QTest::addColumn<QString>("tipo");
    QTest::newRow("ext4, di nuovo come un altro dispositivo") << "ext4";
    QTest::newRow("exFAT") << "exfat";
}

void TestTaglio::importazioneInterrottaEDiscoRimontato() {
    QFETCH(QString, tipo);
    if (::geteuid() != 0)
        QSKIP("mounting a disk image needs root");
    const QString immagine = m_cartella->filePath(QStringLiteral("disco.img")),
                  punto = m_cartella->filePath(QStringLiteral("disco"));
    QVERIFY(QDir().mkpath(punto));
    QFile img(immagine);
    QVERIFY(img.open(QIODevice::WriteOnly) && img.resize(qint64(64) << 20));
    img.close();
    const QString mkfs = tipo == QLatin1String("ext4") ? QStringLiteral("mkfs.ext4") : QStringLiteral("mkfs.exfat");
    if (QProcess::execute(mkfs, tipo == QLatin1String("ext4") ? QStringList{QStringLiteral("-q"), immagine}
                                                              : QStringList{immagine}) != 0)
        QSKIP("cannot make the file system");
    // Mounted on a loop device; the second time on another one, as a disk plugged in again
    // (the first stays attached until then, so that the second cannot be the same).
    const auto attacca = [&] {
        QProcess losetup;
        losetup.start(QStringLiteral("losetup"), {QStringLiteral("-f"), QStringLiteral("--show"), immagine});
        losetup.waitForFinished();
        return QString::fromLatin1(losetup.readAllStandardOutput().trimmed());
    };
    const auto monta = [&](const QString &dispositivo) {
        return !dispositivo.isEmpty()
               && (tipo == QLatin1String("ext4")
                       ? QProcess::execute(QStringLiteral("mount"), {dispositivo, punto}) == 0
                       : QProcess::execute(QStringLiteral("mount.exfat-fuse"), {dispositivo, punto}) == 0);
    };
    const auto stacca = [](const QString &dispositivo) {
        QProcess::execute(QStringLiteral("losetup"), {QStringLiteral("-d"), dispositivo});
    };
    QString primo = attacca(), secondo;
    // Whatever the test's end, nothing stays mounted or attached.
    const std::unique_ptr<void, std::function<void(void *)>> pulizia(this, [&](void *) {
        QProcess::execute(QStringLiteral("umount"), {punto});
        for (const QString &d : {primo, secondo})
            if (!d.isEmpty())
                stacca(d);
    });
    if (!monta(primo))
        QSKIP("cannot mount a disk image here");
    prepara(punto, false);
    const QString percorso = QDir(punto).filePath(QStringLiteral("Database.pro"));
    struct stat prima {};
    QCOMPARE(::stat(QFile::encodeName(percorso).constData(), &prima), 0);
    {
        QProcess p;
        p.start(QStringLiteral(VARNELIO_CARICO_TAGLIO), {percorso, QStringLiteral("importa"), QStringLiteral("1")});
        QVERIFY(p.waitForStarted());
        // Killed once the import has written some of its cards.
        for (int i = 0; i < 400 && QFileInfo(percorso).size() < 200 * DimensioneScheda; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ::kill(pid_t(p.processId()), SIGKILL);
        p.waitForFinished();
    }
    QVERIFY(QFileInfo(percorso).size() > 3 * DimensioneScheda);
    QVERIFY(ImportazioneInterrotta::Presente(percorso));
    ::sync();
    QProcess::execute(QStringLiteral("umount"), {punto});
    secondo = attacca();
    const bool rimontato = monta(secondo);
    stacca(primo);
    primo.clear();
    QVERIFY(rimontato);
    struct stat dopo {};
    QCOMPARE(::stat(QFile::encodeName(percorso).constData(), &dopo), 0);
    if (tipo == QLatin1String("ext4"))
        QVERIFY(dopo.st_dev != prima.st_dev);
    const std::map<int, int> trovate = versioni(percorso);
    QCOMPARE(trovate, (std::map<int, int>{{1, 0}, {2, 0}, {3, 0}}));
    QCOMPARE(m_avvisi.size(), std::size_t(1));
    QCOMPARE(m_avvisi.front().first, Esito::Annullata);
}

QTEST_GUILESS_MAIN(TestTaglio)
#include "tst_taglio.moc"

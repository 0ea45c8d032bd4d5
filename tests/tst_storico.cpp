// The history of overwritten cards: every version kept before a save, in order, whole,
// and read back for one card; the first format still read; another archive's history and
// anything else in its place put aside, never shown as this archive's versions.
#include "Archivio.h"
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "IdentitaArchivio.h"
#include "Storico.h"

#include <QtTest>

#include <sys/stat.h>
#include <zlib.h>

class TestStorico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ogniSalvataggioTieneLaVersionePrima();
    void quandoSalvataEQuandoSostituita();
    void discoPienoNonSovrascriveNulla();
    void codaTagliataEVociEstranee();
    void primoFormatoLettoEConvertito();
    void altroArchivioMessoDaParte();
    void fileNonRegolareMessoDaParte_data();
    void fileNonRegolareMessoDaParte();
    void dueCopieTengonoEntrambeLeVersioni();
    void svuota();

private:
    QString archivio() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    QByteArray storico() const;
    void scriviStorico(const QByteArray &dati);
    void salva(int numero, const TScheda &s);
    TScheda attuale(int numero) const;
    struct Letta {
        TScheda scheda;
        Storico::Voce voce;
    };
    // Every version of a card, newest first, with its card read.
    std::vector<Letta> versioni(int numero) const;
    std::unique_ptr<QTemporaryDir> m_cartella;
};

namespace {

constexpr int Testa = 64, Voce = 48 + DimensioneScheda;

TScheda scheda(const QString &cognome, const QString &note = {}) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, cognome);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL"));
    CampoDaTesto(s, Campo::Data, QStringLiteral("01/02/2020"));
    CampoDaTesto(s, Campo::Note, note);
    ScriviSegnalato(s, false);
    return s;
}

QString cognome(const TScheda &s) { return TestoDaCampo(s, Campo::Campo01); }

// An entry of the first format, as the program wrote it before the history had a header.
QByteArray vocePrimoFormato(int numero, qint64 ms, const TScheda &s) {
    QByteArray v("VSTO");
    for (quint64 x : {quint64(numero), quint64(ms) & 0xFFFFFFFF, quint64(ms) >> 32})
        for (int i = 0; i < 4; ++i)
            v += char(x >> (8 * i));
    v += QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
    const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef *>(v.constData()), uInt(v.size())));
    for (int i = 0; i < 4; ++i)
        v += char(crc >> (8 * i));
    return v;
}

} // namespace

void TestStorico::init() {
    m_cartella = std::make_unique<QTemporaryDir>();
    TArchivio a(archivio());
    a.Apri();
    for (const QString &c : {QStringLiteral("Uno"), QStringLiteral("Due"), QStringLiteral("Tre")})
        a.AccodaScheda(scheda(c));
}

QByteArray TestStorico::storico() const {
    QFile f(Storico::Percorso(archivio()));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestStorico::scriviStorico(const QByteArray &dati) {
    QFile f(Storico::Percorso(archivio()));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(dati) == dati.size());
}

void TestStorico::salva(int numero, const TScheda &s) {
    TArchivio a(archivio());
    a.Apri();
    a.ScriviScheda(numero, s);
}

TScheda TestStorico::attuale(int numero) const {
    TArchivio a(archivio());
    a.Apri();
    return a.LeggiScheda(numero);
}

std::vector<TestStorico::Letta> TestStorico::versioni(int numero) const {
    std::vector<Letta> lette;
    for (const Storico::Voce &v : Storico::DellaScheda(archivio(), numero, attuale(numero)).voci) {
        Letta l{{}, v};
        if (!Storico::Leggi(archivio(), v, l.scheda))
            qFatal("version unreadable");
        lette.push_back(l);
    }
    return lette;
}

void TestStorico::ogniSalvataggioTieneLaVersionePrima() {
    // Appends of new cards keep nothing; each overwrite keeps the card as it was, newest
    // first; saving a card unchanged keeps nothing; bringing back the oldest and saving it
    // keeps the current one too, so going back can itself be undone.
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 0);
    salva(2, scheda(QStringLiteral("Due bis")));
    salva(2, scheda(QStringLiteral("Due bis"), QStringLiteral("una nota")));
    salva(2, scheda(QStringLiteral("Due ter"), QStringLiteral("una nota")));
    salva(2, scheda(QStringLiteral("Due ter"), QStringLiteral("una nota")));
    std::vector<Letta> v = versioni(2);
    QCOMPARE(v.size(), std::size_t(3));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due bis"));
    QCOMPARE(TestoDaCampo(v[0].scheda, Campo::Note), QStringLiteral("una nota"));
    QCOMPARE(TestoDaCampo(v[1].scheda, Campo::Note), QString());
    QCOMPARE(cognome(v[2].scheda), QStringLiteral("Due"));
    QVERIFY(v[0].voce.quando() >= v[1].voce.quando() && v[1].voce.quando() >= v[2].voce.quando());
    QVERIFY(qAbs(v[0].voce.quando().secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(versioni(1).empty());

    salva(2, v[2].scheda);
    v = versioni(2);
    QCOMPARE(v.size(), std::size_t(4));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due ter"));
    QVERIFY(StessoContenuto(attuale(2), scheda(QStringLiteral("Due"))));
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 4);
    QCOMPARE(Storico::Dimensione(archivio()).byte, Testa + 4 * Voce);
    // The history knows its archive.
    QCOMPARE(storico().mid(24, 16), IdentitaArchivio::Leggi(m_cartella->path()));
    QVERIFY(!IdentitaArchivio::Leggi(m_cartella->path()).isEmpty());
}

void TestStorico::quandoSalvataEQuandoSostituita() {
    // Each version tells when it was replaced and when it had been saved: by the save
    // before it; the first version of a card was saved before any history, and says so by
    // saying nothing. The card as it is tells when it was saved too.
    salva(1, scheda(QStringLiteral("Uno bis")));
    QTest::qWait(20);
    salva(1, scheda(QStringLiteral("Uno ter")));
    const Storico::Versioni v = Storico::DellaScheda(archivio(), 1, attuale(1));
    QCOMPARE(v.voci.size(), std::size_t(2));
    QVERIFY(v.voci[1].salvata().isNull());
    QCOMPARE(v.voci[0].salvata(), v.voci[1].quando());
    QCOMPARE(v.salvataAttuale, v.voci[0].quando());
    QVERIFY(v.voci[0].quando() > v.voci[1].quando());
}

void TestStorico::discoPienoNonSovrascriveNulla() {
    // No room for the version: the save fails and neither file changes.
    salva(1, scheda(QStringLiteral("Uno bis")));
    QFile f(archivio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray carte = f.readAll(), prima = storico();
    bool rifiutato = false;
    {
        DiscoPieno disco(Voce + 1000);
        try {
            salva(1, scheda(QStringLiteral("Uno ter")));
        } catch (const ErroreArchivio &) {
            rifiutato = true;
        }
    }
    QVERIFY(rifiutato);
    QVERIFY(f.seek(0));
    QCOMPARE(f.readAll(), carte);
    QCOMPARE(storico(), prima);
}

void TestStorico::codaTagliataEVociEstranee() {
    // A tail cut by a crash is ignored and cut back by the next save; an entry with a
    // changed byte, or garbage, or an entry of a card this archive does not have, is no
    // version of these cards.
    salva(3, scheda(QStringLiteral("Tre bis")));
    salva(3, scheda(QStringLiteral("Tre ter")));
    QByteArray dati = storico();
    dati[Testa + Voce + 100] = char(dati[Testa + Voce + 100] ^ 1); // the newer entry's card damaged
    dati += QByteArray(Voce, 'z');                                 // garbage
    QByteArray altra = dati.mid(Testa, Voce);
    altra[8] = char(99);                                           // card 99, its header's CRC now wrong
    dati += altra + QByteArray("VST2\x01\0\0\0", 8);            // then a cut tail
    scriviStorico(dati);
    std::vector<Letta> v = versioni(3);
    QCOMPARE(v.size(), std::size_t(1));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Tre"));

    salva(3, scheda(QStringLiteral("Tre quater")));
    QCOMPARE(storico().size(), Testa + 5 * Voce);
    v = versioni(3);
    QCOMPARE(v.size(), std::size_t(2));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Tre ter"));
}

void TestStorico::primoFormatoLettoEConvertito() {
    // A history kept by the first program version (no header, entries of 4,466 bytes) is
    // read as it is; the next save turns it into the current format with every version,
    // and a damaged entry of it stays left out.
    const qint64 t0 = QDateTime(QDate(2024, 5, 1), QTime(9, 0)).toMSecsSinceEpoch();
    QByteArray vecchio = vocePrimoFormato(2, t0, scheda(QStringLiteral("Due v1")))
                         + vocePrimoFormato(2, t0 + 60000, scheda(QStringLiteral("Due v2")));
    QByteArray rovinata = vocePrimoFormato(2, t0 + 90000, scheda(QStringLiteral("Due rovinata")));
    rovinata[200] = 'x';
    scriviStorico(vecchio + rovinata);
    std::vector<Letta> v = versioni(2);
    QCOMPARE(v.size(), std::size_t(2));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due v2"));
    QCOMPARE(v[1].voce.quando().toMSecsSinceEpoch(), t0);
    QCOMPARE(v[0].voce.salvata().toMSecsSinceEpoch(), t0);

    salva(2, scheda(QStringLiteral("Due nuova")));
    QVERIFY(storico().startsWith("VARNELIO STORICO"));
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 3);
    v = versioni(2);
    QCOMPARE(v.size(), std::size_t(3));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due"));
    QCOMPARE(cognome(v[1].scheda), QStringLiteral("Due v2"));
    QCOMPARE(cognome(v[2].scheda), QStringLiteral("Due v1"));
}

void TestStorico::altroArchivioMessoDaParte() {
    // Another archive's history put in this folder is not shown as this archive's
    // versions, and the next save puts it aside, whole, and starts this archive's anew.
    salva(1, scheda(QStringLiteral("Uno bis")));
    QByteArray altro = storico();
    altro.replace(24, 16, QByteArray(16, '\x5A'));
    const quint32 crc = quint32(::crc32(0, reinterpret_cast<const Bytef *>(altro.constData()), 60));
    for (int i = 0; i < 4; ++i)
        altro[60 + i] = char(crc >> (8 * i));
    scriviStorico(altro);
    const Storico::Versioni v = Storico::DellaScheda(archivio(), 1, attuale(1));
    QVERIFY(v.altroArchivio);
    QVERIFY(v.voci.empty());

    salva(1, scheda(QStringLiteral("Uno ter")));
    const QStringList messi = QDir(m_cartella->path()).entryList({QStringLiteral("Storico messo da parte*.pro")});
    QCOMPARE(messi.size(), 1);
    QFile f(m_cartella->filePath(messi.front()));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), altro);
    const std::vector<Letta> nuove = versioni(1);
    QCOMPARE(nuove.size(), std::size_t(1));
    QCOMPARE(cognome(nuove[0].scheda), QStringLiteral("Uno bis"));
}

void TestStorico::fileNonRegolareMessoDaParte_data() {
    QTest::addColumn<QString>("cosa");
    QTest::newRow("una pipe") << QStringLiteral("pipe");
    QTest::newRow("un collegamento a /dev/zero") << QStringLiteral("zero");
    QTest::newRow("una cartella") << QStringLiteral("cartella");
}

void TestStorico::fileNonRegolareMessoDaParte() {
    // What is no regular file in the history's place never hangs or floods a reading, and
    // is put aside by the next save.
    QFETCH(QString, cosa);
    const QByteArray nome = QFile::encodeName(Storico::Percorso(archivio()));
    if (cosa == u"pipe")
        QVERIFY(::mkfifo(nome.constData(), 0644) == 0);
    else if (cosa == u"zero")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), Storico::Percorso(archivio())));
    else
        QVERIFY(QDir().mkdir(Storico::Percorso(archivio())));
    QVERIFY(Storico::DellaScheda(archivio(), 1, attuale(1)).voci.empty());
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 0);
    salva(1, scheda(QStringLiteral("Uno bis")));
    QCOMPARE(versioni(1).size(), std::size_t(1));
    QCOMPARE(QDir(m_cartella->path())
                 .entryList({QStringLiteral("Storico messo da parte*.pro")}, QDir::AllEntries | QDir::System)
                 .size(),
             1);
}

void TestStorico::dueCopieTengonoEntrambeLeVersioni() {
    // Two running copies overwrite the same card over and over: every card written is, in
    // the end, either the card or one of its versions, and the versions follow each other.
    constexpr int Volte = 100;
    QVERIFY(InDueProcessi([&](int k) {
        try {
            for (int i = 0; i < Volte; ++i)
                salva(1, scheda(QStringLiteral("copia %1 volta %2").arg(k).arg(i)));
        } catch (const ErroreArchivio &) {
            return false;
        }
        return true;
    }));
    const std::vector<Letta> v = versioni(1);
    QCOMPARE(v.size(), std::size_t(2 * Volte));
    QCOMPARE(cognome(v.back().scheda), QStringLiteral("Uno"));
    int ultimo[2] = {Volte, Volte};
    TArchivio a(archivio());
    a.Apri();
    const QString attuale = cognome(a.LeggiScheda(1));
    for (const Letta &versione : v) {
        const QString c = cognome(versione.scheda);
        if (c == QStringLiteral("Uno"))
            continue;
        const int k = c.section(u' ', 1, 1).toInt(), i = c.section(u' ', 3, 3).toInt();
        QVERIFY2(i < ultimo[k], qPrintable(c)); // newest first, each copy's own in order
        ultimo[k] = i;
    }
    QVERIFY(attuale.endsWith(QString::number(Volte - 1)));
}

void TestStorico::svuota() {
    salva(1, scheda(QStringLiteral("Uno bis")));
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 1);
    QVERIFY(Storico::Svuota(archivio()));
    QCOMPARE(Storico::Dimensione(archivio()).versioni, 0);
    QVERIFY(versioni(1).empty());
    salva(1, scheda(QStringLiteral("Uno ter")));
    QCOMPARE(versioni(1).size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestStorico)
#include "tst_storico.moc"

// The history of overwritten cards: every version kept before a save, in order, whole,
// and read back for one card.
#include "Archivio.h"
#include "DiscoPieno.h"
#include "DueProcessi.h"
#include "Storico.h"

#include <QtTest>

class TestStorico : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ogniSalvataggioTieneLaVersionePrima();
    void discoPienoNonSovrascriveNulla();
    void codaTagliataEVociEstranee();
    void dueCopieTengonoEntrambeLeVersioni();
    void svuota();

private:
    QString archivio() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    QByteArray storico() const;
    void salva(int numero, const TScheda &s);
    std::unique_ptr<QTemporaryDir> m_cartella;
};

namespace {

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

void TestStorico::salva(int numero, const TScheda &s) {
    TArchivio a(archivio());
    a.Apri();
    a.ScriviScheda(numero, s);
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
    std::vector<Storico::Versione> v = Storico::DellaScheda(archivio(), 2);
    QCOMPARE(v.size(), std::size_t(3));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due bis"));
    QCOMPARE(TestoDaCampo(v[0].scheda, Campo::Note), QStringLiteral("una nota"));
    QCOMPARE(TestoDaCampo(v[1].scheda, Campo::Note), QString());
    QCOMPARE(cognome(v[2].scheda), QStringLiteral("Due"));
    QVERIFY(v[0].quando >= v[1].quando && v[1].quando >= v[2].quando);
    QVERIFY(qAbs(v[0].quando.secsTo(QDateTime::currentDateTime())) < 60);
    QVERIFY(!StessoValore(v[0].scheda, v[1].scheda, Campo::Note));
    QVERIFY(StessoValore(v[0].scheda, v[1].scheda, Campo::Campo01));
    QVERIFY(Storico::DellaScheda(archivio(), 1).empty());

    salva(2, v[2].scheda);
    v = Storico::DellaScheda(archivio(), 2);
    QCOMPARE(v.size(), std::size_t(4));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Due ter"));
    TArchivio a(archivio());
    a.Apri();
    QVERIFY(StessoContenuto(a.LeggiScheda(2), scheda(QStringLiteral("Due"))));
    QCOMPARE(Storico::Dimensione(archivio()).byte, 4 * Storico::DimensioneVoce);
}

void TestStorico::discoPienoNonSovrascriveNulla() {
    // No room for the version: the save fails and neither file changes.
    salva(1, scheda(QStringLiteral("Uno bis")));
    QFile f(archivio());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray carte = f.readAll(), prima = storico();
    bool rifiutato = false;
    {
        DiscoPieno disco(Storico::DimensioneVoce + 1000);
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
    dati[Storico::DimensioneVoce + 100] = dati[Storico::DimensioneVoce + 100] ^ 1; // the newer entry damaged
    dati += QByteArray(Storico::DimensioneVoce, 'z');                                // garbage
    QByteArray altra = dati.left(Storico::DimensioneVoce);
    altra[4] = char(99); // card 99
    dati += altra + QByteArray("VSTO\x03\0\0\0", 8);                                // another archive's, then a cut tail
    QFile f(Storico::Percorso(archivio()));
    QVERIFY(f.open(QIODevice::WriteOnly) && f.write(dati) == dati.size());
    f.close();
    std::vector<Storico::Versione> v = Storico::DellaScheda(archivio(), 3);
    QCOMPARE(v.size(), std::size_t(1));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Tre"));

    salva(3, scheda(QStringLiteral("Tre quater")));
    QCOMPARE(storico().size(), 5 * Storico::DimensioneVoce);
    v = Storico::DellaScheda(archivio(), 3);
    QCOMPARE(v.size(), std::size_t(2));
    QCOMPARE(cognome(v[0].scheda), QStringLiteral("Tre ter"));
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
    const std::vector<Storico::Versione> v = Storico::DellaScheda(archivio(), 1);
    QCOMPARE(v.size(), std::size_t(2 * Volte));
    QCOMPARE(cognome(v.back().scheda), QStringLiteral("Uno"));
    int ultimo[2] = {Volte, Volte};
    TArchivio a(archivio());
    a.Apri();
    const QString attuale = cognome(a.LeggiScheda(1));
    for (const Storico::Versione &versione : v) {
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
    QVERIFY(Storico::DellaScheda(archivio(), 1).empty());
    salva(1, scheda(QStringLiteral("Uno ter")));
    QCOMPARE(Storico::DellaScheda(archivio(), 1).size(), std::size_t(1));
}

QTEST_GUILESS_MAIN(TestStorico)
#include "tst_storico.moc"

// The card index the running program keeps: made ahead in the background, grown by the
// cards another copy appends, made anew when a card was overwritten.
#include "Archivio.h"
#include "AreaGrande.h"
#include "Storico.h"

#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

namespace {

TScheda scheda(const QString &cognome) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, cognome);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL"));
    return s;
}

QStringList cognomi(const IndiceSchede &indice) {
    QStringList tutti;
    for (int i = 0; i < indice.schede(); ++i) {
        const ByteCampo c = indice.campo(i, Campo::Campo01);
        tutti << QString::fromLatin1(c.dati, c.lunghezza);
    }
    return tutti;
}

// What another running copy does, in a process of its own.
void inUnAltroProcesso(const std::function<void()> &lavoro) {
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        lavoro();
        ::_exit(0);
    }
    ::waitpid(figlio, nullptr, 0);
}

} // namespace

class TestIndice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ricercaDuranteLaPreparazione();
    void accodateDaUnAltraCopia();
    void fermataSubito();
    void memoriaGrandeOltreLaSoglia();

private:
    QString archivio() const { return m_cartella->filePath(QStringLiteral("Database.pro")); }
    std::unique_ptr<QTemporaryDir> m_cartella;
    QStringList m_attese;
};

void TestIndice::init() {
    RegistroIndice::Dimentica();
    m_cartella = std::make_unique<QTemporaryDir>();
    TArchivio::Accodamento accodamento(archivio());
    m_attese.clear();
    for (int i = 0; i < 20000; ++i) {
        m_attese << QStringLiteral("Cognome%1").arg(i);
        accodamento.aggiungi(scheda(m_attese.back()));
    }
    accodamento.concludi();
    RegistroIndice::Dimentica();
}

void TestIndice::cleanup() {
    TArchivio::FermaPreparazione();
    m_cartella.reset();
}

void TestIndice::ricercaDuranteLaPreparazione() {
    // A search started while the index is made ahead waits for it and gets every card.
    TArchivio::PreparaIndice(archivio());
    const TArchivio::Indicizzato durante = TArchivio::LeggiIndice(archivio());
    TArchivio::FermaPreparazione();
    QVERIFY(durante.errore.empty());
    QCOMPARE(cognomi(*durante.indice), m_attese);
    const TArchivio::Indicizzato dopo = TArchivio::LeggiIndice(archivio());
    QCOMPARE(dopo.indice.get(), durante.indice.get()); // kept, not made again
}

void TestIndice::accodateDaUnAltraCopia() {
    // Cards appended by another copy are read into the kept index, the earlier ones kept
    // (a list may still show the old index); a card another copy overwrote makes the
    // index anew, so the search sees its new text.
    const auto primo = TArchivio::LeggiIndice(archivio()).indice;
    inUnAltroProcesso([&] {
        TArchivio a(archivio());
        a.Apri();
        a.AccodaScheda(scheda(QStringLiteral("Nuova")));
    });
    const auto secondo = TArchivio::LeggiIndice(archivio()).indice;
    QCOMPARE(RegistroIndice::InCorso().lette.load(), 0); // no scan: only the new card read
    QCOMPARE(primo->schede(), 20000);
    QCOMPARE(secondo->schede(), 20001);
    QCOMPARE(cognomi(*secondo), m_attese + QStringList{QStringLiteral("Nuova")});

    inUnAltroProcesso([&] {
        TArchivio a(archivio());
        a.Apri();
        a.ScriviScheda(5, scheda(QStringLiteral("Cambiata")));
        a.AccodaScheda(scheda(QStringLiteral("Ultima")));
    });
    const auto terzo = TArchivio::LeggiIndice(archivio()).indice;
    QCOMPARE(RegistroIndice::InCorso().lette.load(), 20002); // made anew
    QStringList attese = m_attese + QStringList{QStringLiteral("Nuova"), QStringLiteral("Ultima")};
    attese[4] = QStringLiteral("Cambiata");
    QCOMPARE(cognomi(*terzo), attese);

    // A file put in the place of the card file, longer, is read whole.
    QFile::remove(archivio());
    TArchivio::Accodamento nuovo(archivio());
    for (int i = 0; i < 30000; ++i)
        nuovo.aggiungi(scheda(QStringLiteral("Altro%1").arg(i)));
    nuovo.concludi();
    const auto quarto = TArchivio::LeggiIndice(archivio()).indice;
    QCOMPARE(quarto->schede(), 30000);
    QCOMPARE(cognomi(*quarto).front(), QStringLiteral("Altro0"));
}

void TestIndice::fermataSubito() {
    // Stopped while it reads, the making ends at once and keeps nothing half made.
    TArchivio::PreparaIndice(archivio());
    TArchivio::FermaPreparazione();
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(archivio()).constData(), &st), 0);
    const auto kept = RegistroIndice::Attuale(st);
    QVERIFY(!kept || kept->schede() == 20000);
    QCOMPARE(cognomi(*TArchivio::LeggiIndice(archivio()).indice), m_attese);
}

void TestIndice::memoriaGrandeOltreLaSoglia() {
    // The places of a large index or list grow from the usual allocator into large pages,
    // are copied and shrink back; every step keeps every value.
    std::vector<int, AreaGrande::Allocatore<int>> posti;
    for (int i = 0; i < 300000; ++i)
        posti.push_back(i);
    const auto copia = posti;
    posti.insert(posti.end(), copia.begin(), copia.end());
    QCOMPARE(posti.size(), std::size_t(600000));
    QVERIFY(posti[299999] == 299999 && posti[300000] == 0 && posti.back() == 299999);
    posti.resize(10);
    posti.shrink_to_fit();
    QCOMPARE(posti.back(), 9);
}

QTEST_MAIN(TestIndice)
#include "tst_indice.moc"

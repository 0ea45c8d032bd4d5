// Card rows, list order, the find and flagged rules, and the find-in-list walk.
#include "Criteri.h"
#include "Elenco.h"
#include "Intervallo.h"
#include "RigaScheda.h"
#include "TrovaInElenco.h"

#include <QtTest>

namespace {

TScheda scheda(const QStringList &campi, const QString &codice = {}, const QString &data = {},
               const QString &note = {}) {
    TScheda s{};
    for (int n = 1; n <= campi.size(); ++n)
        CampoDaTesto(s, campoTesto(n), campi[n - 1]);
    CampoDaTesto(s, Campo::Codice, codice);
    CampoDaTesto(s, Campo::Data, data);
    CampoDaTesto(s, Campo::Note, note);
    ScriviSegnalato(s, false);
    return s;
}

} // namespace

class TestListe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void incolonna_data();
    void incolonna();
    void riga_data();
    void riga();
    void ordine();
    void criteri_data();
    void criteri();
    void segnalata_data();
    void segnalata();
    void trovaInElenco_data();
    void trovaInElenco();
    void scansioneInParti();
    void dataValida_data();
    void dataValida();
    void parteMese_data();
    void parteMese();
    void criteriIntervallo_data();
    void criteriIntervallo();
    void riepilogoSaltaLeDateIlleggibili();
};

void TestListe::incolonna_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<int>("larghezza");
    QTest::addColumn<QString>("colonna");
    QTest::newRow("più corto: spazi a destra") << "Rossi" << 8 << "Rossi   ";
    QTest::newRow("più lungo: tagliato") << "Bartolomeo" << 5 << "Barto";
    QTest::newRow("vuoto") << "" << 3 << "   ";
    QTest::newRow("esatto") << "abc" << 3 << "abc";
}

void TestListe::incolonna() {
    QFETCH(QString, testo);
    QFETCH(int, larghezza);
    QFETCH(QString, colonna);
    QCOMPARE(Incolonna(testo, larghezza), colonna);
}

void TestListe::riga_data() {
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("riga");
    const QString venticinque(25, u' ');
    QTest::newRow("Rossi") << QStringList{"Rossi", "Mario", "Napoli"} << "CL01"
                           << "nota"
                           << "Rossi" + QString(20, u' ') + "  Mario" + QString(20, u' ') + "  Napoli"
                                  + QString(19, u' ') + "  Cod. CL01" + QString(16, u' ') + "  Data: 05/03/2014"
                                  + "  Note: nota";
    QTest::newRow("Campo01 di 30 caratteri, codice di 25, nota vuota")
        << QStringList{QString(30, u'x'), "", ""} << QString(25, u'C') << ""
        << QString(25, u'x') + "  " + venticinque + "  " + venticinque + "  Cod. " + QString(20, u'C')
               + "  Data: 05/03/2014  Note: ";
    QTest::newRow("codice di 12: 8 spazi dopo")
        << QStringList{"a"} << "ABCDEFGHIJKL"
        << ""
        << "a" + QString(24, u' ') + "  " + venticinque + "  " + venticinque + "  Cod. ABCDEFGHIJKL" + QString(8, u' ')
               + "  Data: 05/03/2014  Note: ";
}

void TestListe::riga() {
    QFETCH(QStringList, campi);
    QFETCH(QString, codice);
    QFETCH(QString, note);
    QFETCH(QString, riga);
    const QString fatta = RigaScheda(scheda(campi, codice, QStringLiteral("05/03/2014"), note));
    QCOMPARE(fatta, riga);
    QCOMPARE(fatta.indexOf(QLatin1String("  Note: ")) + 8, LunghezzaPrimaDelleNote);
    QCOMPARE(fatta.mid(27, 5).trimmed(), campi.value(1).left(5)); // Campo02 begins at the 28th character
}

void TestListe::ordine() {
    // bianchi before Rossi (A to Z folded); a value before a longer one that begins with it;
    // equal rows keep card-file order; accented letters sort by their code, after Z.
    Elenco elenco = {{RigaScheda(scheda({"Rossi"})), 1},       {RigaScheda(scheda({"Rossini"})), 2},
                     {RigaScheda(scheda({"bianchi"})), 3},     {RigaScheda(scheda({"Èrcole"})), 4},
                     {RigaScheda(scheda({"Rossi"})), 5},       {RigaScheda(scheda({"zeta"})), 6},
                     {RigaScheda(scheda({"BIANCHI", "b"})), 7}};
    Ordina(elenco);
    QList<int> numeri;
    for (const Voce &v : elenco)
        numeri.append(v.numero);
    QCOMPARE(numeri, (QList<int>{3, 7, 1, 5, 2, 6, 4}));
    // By character code also beyond Latin-1, whether every character is of the card file's
    // code page (the quick path) or not.
    for (const bool fuoriCodifica : {false, true}) {
        Elenco testi = {
            {QStringLiteral("€"), 3}, {QStringLiteral("b"), 2}, {QStringLiteral("È"), 5}, {QStringLiteral("B"), 4}};
        if (fuoriCodifica)
            testi.push_back({QStringLiteral("Ωa"), 1});
        Ordina(testi);
        QList<int> ordine;
        for (const Voce &v : testi)
            ordine.append(v.numero);
        QCOMPARE(ordine, (fuoriCodifica ? QList<int>{2, 4, 5, 1, 3} : QList<int>{2, 4, 5, 3}));
    }
    QVERIFY(PrecedeNellElenco(QStringLiteral("abc"), QStringLiteral("ABCD")));
    QVERIFY(!PrecedeNellElenco(QStringLiteral("ABCD"), QStringLiteral("abc")));
    QVERIFY(!PrecedeNellElenco(QStringLiteral("abc"), QStringLiteral("ABC")));
}

void TestListe::criteri_data() {
    QTest::addColumn<QStringList>("caselle");
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<bool>("qualifica");
    QTest::addColumn<int>("quanti");
    const QStringList rossi{"Mario Rossi", "via Roma", "Napoli"};
    QTest::newRow("nessuna casella: tutte") << QStringList{"", " ", "\t"} << rossi << true << 0;
    QTest::newRow("ROSSI + napoli") << QStringList{"ROSSI", "", "napoli"} << rossi << true << 2;
    QTest::newRow("ROSSI + torino") << QStringList{"ROSSI", "", "torino"} << rossi << false << 2;
    QTest::newRow("casella bianca accanto a una piena") << QStringList{"  ", "Milano"} << rossi << false << 1;
    QTest::newRow("parole consecutive") << QStringList{"mario rossi"} << rossi << true << 1;
    QTest::newRow("ordine diverso") << QStringList{"rossi mario"} << rossi << false << 1;
    QTest::newRow("contenimento: ross in Grossi") << QStringList{"ross"} << QStringList{"Grossi"} << true << 1;
    QTest::newRow("spazio finale non rifilato") << QStringList{"rossi "} << QStringList{"Rossi"} << false << 1;
    QTest::newRow("spazio finale trovato") << QStringList{"rossi "} << QStringList{"Rossi Mario"} << true << 1;
    QTest::newRow("maiuscola accentata non piegata") << QStringList{"CITTÀ"} << QStringList{"città"} << false << 1;
    QTest::newRow("minuscola accentata uguale") << QStringList{"città"} << QStringList{"CITTà"} << true << 1;
    QTest::newRow("carattere che nessuna scheda contiene") << QStringList{"?"} << QStringList{"?"} << true << 1;
    QTest::newRow("carattere fuori codifica") << QStringList{"Ω"} << QStringList{"?"} << false << 1;
    QTest::newRow("accento scomposto") << QStringList{"citta\u0300"} << QStringList{"Città"} << true << 1;
    QTest::newRow("campo 10") << QStringList{"", "", "", "", "", "", "", "", "", "ente"}
                              << QStringList{"", "", "", "", "", "", "", "", "", "Ente locale"} << true << 1;
}

void TestListe::criteri() {
    QFETCH(QStringList, caselle);
    QFETCH(QStringList, campi);
    QFETCH(bool, qualifica);
    QFETCH(int, quanti);
    const CriteriRicerca criteri(caselle);
    QCOMPARE(criteri.quanti(), quanti);
    QCOMPARE(criteri(scheda(campi)), qualifica);
}

void TestListe::segnalata_data() {
    QTest::addColumn<QByteArray>("byte"); // length byte and capacity bytes
    QTest::addColumn<bool>("segnalata");
    QTest::newRow("Sì") << QByteArray("\x02S\xEC", 3) << true;
    QTest::newRow("No") << QByteArray("\x02No", 3) << false;
    QTest::newRow("tutto zero") << QByteArray(3, '\0') << false;
    QTest::newRow("sì minuscolo") << QByteArray("\x02s\xEC", 3) << false;
    QTest::newRow("solo S") << QByteArray("\x01S\xEC", 3) << false;
    QTest::newRow("lunghezza oltre la capacità") << QByteArray("\x09S\xEC", 3) << true;
}

void TestListe::segnalata() {
    QFETCH(QByteArray, byte);
    QFETCH(bool, segnalata);
    TScheda s = scheda({"x"});
    std::memcpy(&s.Segnalato, byte.constData(), 3);
    QCOMPARE(Segnalata(s), segnalata);
    QCOMPARE(Segnalata(s), LeggiSegnalato(s) == true); // the same rule as the card window's
}

void TestListe::trovaInElenco_data() {
    QTest::addColumn<QStringList>("righe");
    QTest::addColumn<int>("selezionata");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QString>("ultima");
    QTest::addColumn<int>("attesa");
    const QStringList righe{"Bianchi Anna", "Rossi Mario", "Verdi Rossi", "rossini", "Neri"};
    QTest::newRow("chiave nuova: dalla prima") << righe << 3 << "ROSSI"
                                               << "" << 1;
    QTest::newRow("stessa chiave: la successiva") << righe << 1 << "rossi"
                                                  << "rossi" << 2;
    QTest::newRow("stessa chiave, maiuscole diverse") << righe << 2 << "Rossi"
                                                      << "rossi" << 3;
    QTest::newRow("giro dall'ultima") << righe << 3 << "rossi"
                                      << "rossi" << 1;
    QTest::newRow("chiave nuova trovata sulla prima") << righe << 4 << "bianchi"
                                                      << "rossi" << 0;
    QTest::newRow("una sola riga: resta") << righe << 4 << "neri"
                                          << "neri" << 4;
    QTest::newRow("nessuna: selezione invariata") << righe << 2 << "gialli"
                                                  << "" << 2;
    QTest::newRow("nessuna selezione: la prima") << righe << -1 << "gialli"
                                                 << "" << 0;
    QTest::newRow("chiave vuota") << righe << 3 << ""
                                  << "" << 3;
    QTest::newRow("spazio iniziale") << righe << 0 << " rossi"
                                     << "" << 2;
    QTest::newRow("accento non piegato") << QStringList{"CITTÀ", "città"} << 0 << "città"
                                         << "" << 1;
}

void TestListe::trovaInElenco() {
    QFETCH(QStringList, righe);
    QFETCH(int, selezionata);
    QFETCH(QString, testo);
    QFETCH(QString, ultima);
    QFETCH(int, attesa);
    const EsitoTrova esito = TrovaInElenco(
        int(righe.size()), [&](int i) { return righe[i]; }, selezionata, testo, ultima);
    QCOMPARE(esito.selezione, attesa);
    QCOMPARE(esito.ultimaChiave, testo.toLower()); // remembered with A to Z folded
    // Pressed again with the same key, it moves on from where it stopped.
    if (testo == QLatin1String("ROSSI")) {
        const EsitoTrova ancora = TrovaInElenco(
            int(righe.size()), [&](int i) { return righe[i]; }, esito.selezione, testo, esito.ultimaChiave);
        QCOMPARE(ancora.selezione, 2);
    }
}

void TestListe::scansioneInParti() {
    // Large enough to be read in parts side by side: the list still comes in file order,
    // every qualifying card once, with its own number.
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Database.pro"));
    constexpr int Schede = 5003;
    {
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int n = 1; n <= Schede; ++n) {
            const TScheda s = scheda({QString::number(n)}, QStringLiteral("CL"));
            file.write(reinterpret_cast<const char *>(&s), sizeof s);
        }
    }
    TArchivio archivio(percorso);
    archivio.Apri();
    Elenco elenco;
    Scansiona(archivio, elenco, [](const TScheda &s) { return TestoDaCampo(s, Campo::Campo01).toInt() % 3 != 0; });
    QVERIFY(archivio.Fine());
    QCOMPARE(int(elenco.size()), Schede - Schede / 3);
    int attesa = 0;
    for (const Voce &v : elenco) {
        attesa += (attesa + 1) % 3 == 0 ? 2 : 1; // 1, 2, 4, 5, 7, ...
        QCOMPARE(v.numero, attesa);
        QCOMPARE(v.riga.left(25).trimmed(), QString::number(attesa));
    }
}

void TestListe::dataValida_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("valida");
    QTest::newRow("29/02/2015") << "29/02/2015" << false;
    QTest::newRow("29/02/2016") << "29/02/2016" << true;
    QTest::newRow("29/02/1900") << "29/02/1900" << false;
    QTest::newRow("29/02/2000") << "29/02/2000" << true;
    QTest::newRow("31 aprile") << "31/04/2014" << false;
    QTest::newRow("31 maggio") << "31/05/2014" << true;
    QTest::newRow("anno 0000") << "01/01/0000" << false;
    QTest::newRow("giorno 00") << "00/01/2014" << false;
    QTest::newRow("anno 9999") << "31/12/9999" << true;
    QTest::newRow("anno di tre cifre") << "01/01/214" << false;
    QTest::newRow("vuota") << "" << false;
    QTest::newRow("senza giorno: il mese non esiste") << "/03/2014" << false;
    QTest::newRow("punto come separatore") << "05.03.2014" << false;
    QTest::newRow("lettere") << "aa/03/2014" << false;
}

void TestListe::dataValida() {
    QFETCH(QString, testo);
    QFETCH(bool, valida);
    QCOMPARE(DataValida(testo), valida);
}

void TestListe::parteMese_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("parte");
    QTest::newRow("Marzo") << "Marzo"
                           << "/03/";
    QTest::newRow("maiuscole e spazi") << "  DICEMBRE "
                                       << "/12/";
    QTest::newRow("gennaio") << "gennaio"
                             << "/01/";
    QTest::newRow("non un mese") << "Marzolino"
                                 << "";
    QTest::newRow("vuoto") << ""
                           << "";
}

void TestListe::parteMese() {
    QFETCH(QString, nome);
    QFETCH(QString, parte);
    QCOMPARE(ParteMese(nome), parte);
}

void TestListe::criteriIntervallo_data() {
    QTest::addColumn<QString>("chiave");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("data");
    QTest::addColumn<bool>("elencata");
    QTest::addColumn<bool>("perIlCodice");
    // The interval: 05/03/2014 to 20/04/2014.
    QTest::newRow("CL01 elenca CL01") << "CL01"
                                      << "CL01"
                                      << "10/03/2014" << true << true;
    QTest::newRow("CL01 elenca cl01") << "CL01"
                                      << "cl01"
                                      << "10/03/2014" << true << true;
    QTest::newRow("CL01 elenca XCL01") << "CL01"
                                       << "XCL01"
                                       << "10/03/2014" << true << true;
    QTest::newRow("CL01 non elenca CL02") << "CL01"
                                          << "CL02"
                                          << "10/03/2014" << false << true;
    QTest::newRow("chiave non rifilata") << " CL"
                                         << "CL01"
                                         << "10/03/2014" << false << true;
    QTest::newRow("solo spazi: tutti i codici") << "   "
                                                << "ZZ"
                                                << "10/03/2014" << true << true;
    QTest::newRow("senza codice, tutti i codici") << ""
                                                  << ""
                                                  << "10/03/2014" << true << true;
    QTest::newRow("senza codice, un codice chiesto") << "CL"
                                                     << ""
                                                     << "10/03/2014" << false << false;
    QTest::newRow("il primo giorno") << ""
                                     << "CL"
                                     << "05/03/2014" << true << true;
    QTest::newRow("l'ultimo giorno") << ""
                                     << "CL"
                                     << "20/04/2014" << true << true;
    QTest::newRow("il giorno prima") << ""
                                     << "CL"
                                     << "04/03/2014" << false << true;
    QTest::newRow("il giorno dopo") << ""
                                    << "CL"
                                    << "21/04/2014" << false << true;
    QTest::newRow("un altro anno") << ""
                                   << "CL"
                                   << "10/03/2015" << false << true;
    QTest::newRow("punti nella data") << ""
                                      << "CL"
                                      << "10.03.2014" << true << true;
    QTest::newRow("trattini nella data") << ""
                                         << "CL"
                                         << "10-03-2014" << true << true;
    QTest::newRow("data illeggibile") << ""
                                      << "CL"
                                      << "10/13/2014" << false << true;
}

void TestListe::criteriIntervallo() {
    QFETCH(QString, chiave);
    QFETCH(QString, codice);
    QFETCH(QString, data);
    QFETCH(bool, elencata);
    QFETCH(bool, perIlCodice);
    const CriteriIntervallo criteri(chiave, QDate(2014, 3, 5), QDate(2014, 4, 20));
    const TScheda s = scheda({QStringLiteral("x")}, codice, data);
    QCOMPARE(criteri(s), elencata);
    QCOMPARE(criteri.contaPerIlCodice(s), perIlCodice);
}

void TestListe::riepilogoSaltaLeDateIlleggibili() {
    // One damaged date does not end the summary: the card is skipped, the rest counted.
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Database.pro"));
    {
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (const char *data : {"01/02/2014", "31/02/2014", "xx", "15/06/2014", "01/01/2013"}) {
            const TScheda s = scheda({QString::fromLatin1(data)}, QStringLiteral("CL"), QString::fromLatin1(data));
            file.write(reinterpret_cast<const char *>(&s), sizeof s);
        }
    }
    TArchivio archivio(percorso);
    archivio.Apri();
    Riepilogo riepilogo;
    Riepiloga(archivio, CriteriIntervallo(QStringLiteral("zz"), QDate(2014, 1, 1), QDate(2014, 12, 31)), riepilogo);
    QVERIFY(riepilogo.righe.empty());
    QVERIFY(riepilogo.titolo); // cards with a code set the caption, listed or not
    archivio.Apri();
    Riepilogo tutte;
    Riepiloga(archivio, CriteriIntervallo(QString(), QDate(2014, 1, 1), QDate(2014, 12, 31)), tutte);
    QCOMPARE(int(tutte.righe.size()), 2);
    QCOMPARE(tutte.righe[0].numero, 1);
    QCOMPARE(tutte.righe[1].numero, 4); // card-file order, not sorted
}

QTEST_GUILESS_MAIN(TestListe)
#include "tst_liste.moc"

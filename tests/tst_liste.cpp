// Card rows, list order, the find and flagged rules, the find-in-list walk and the
// interval summary's rules, all over the index of the cards.
#include "Archivio.h"
#include "Criteri.h"
#include "Elenco.h"
#include "Intervallo.h"
#include "RigaScheda.h"
#include "TrovaInElenco.h"
#include "Windows1252.h"

#include <QtTest>

namespace {

// Builds one card for the tests: campi[0] goes to text field 1, campi[1] to field 2 and so on,
// then the code, date and note. The flag is written as No last, so a test that needs another flag
// must set it on the returned card.
TScheda scheda(const QStringList &campi, const QString &codice = {}, const QString &data = {},
               const QString &note = {}) {
    // The braces zero the whole record first, so a text field beyond the end of campi is empty and
    // holds no stray bytes.
    TScheda s{};
    for (int n = 1; n <= campi.size(); ++n)
        CampoDaTesto(s, campoTesto(n), campi[n - 1]);
    CampoDaTesto(s, Campo::Codice, codice);
    CampoDaTesto(s, Campo::Data, data);
    CampoDaTesto(s, Campo::Note, note);
    ScriviSegnalato(s, false);
    return s;
}

std::shared_ptr<const IndiceSchede> indice(const std::vector<TScheda> &schede) {
    return IndiceSchede::DaSchede(schede);
}

// The test function accepts every card, so until ordina is called row r shows card r + 1.
Elenco tutte(const std::vector<TScheda> &schede) {
    return Seleziona(indice(schede), [](const IndiceSchede &, int) { return true; });
}

// The rows and their order as the list windows first built them: each row as text from
// the decoded fields, then a stable sort of the texts by character code with a to z
// folded. The lists now build both from the index's bytes; the two must agree.
QString colonna(const QString &testo, int larghezza) {
    // left cuts a long text and resize pads a short one, so the result has exactly larghezza
    // characters: at 25, "Rossi" gets 20 spaces and thirty x's lose five.
    QString c = testo.left(larghezza);
    c.resize(larghezza, u' ');
    return c;
}

// Every column but the note has a fixed width, so the note begins at the same place in every row:
// 25+2+25+2+25 for the three names, 7+20 for the code, 8+10 for the date and 8 for the last label
// make 132 characters. The note is neither cut nor padded.
QString rigaDiTesto(const TScheda &s) {
    return colonna(TestoDaCampo(s, Campo::Campo01), 25) + "  " + colonna(TestoDaCampo(s, Campo::Campo02), 25) + "  "
           + colonna(TestoDaCampo(s, Campo::Campo03), 25) + "  Cod. " + colonna(TestoDaCampo(s, Campo::Codice), 20)
           + "  Data: " + colonna(TestoDaCampo(s, Campo::Data), 10) + "  Note: " + TestoDaCampo(s, Campo::Note);
}

// Sorts card numbers, not texts: numeri starts as 1, 2, 3... and the comparison looks up row n at
// righe[n - 1]. It is the slow, plain reference that ordineComePrima holds Elenco::ordina to.
QList<int> ordineDiTesto(const std::vector<TScheda> &schede) {
    QList<int> numeri;
    QStringList righe;
    for (int n = 1; n <= int(schede.size()); ++n) {
        numeri.append(n);
        righe.append(rigaDiTesto(schede[std::size_t(n - 1)]));
    }
    // Folding goes up to capitals, and the direction matters: "_" (95) lies between Z (90) and a
    // (97), so it sorts after all letters here and would sort before them if they were folded
    // down. Accented letters are left as they are.
    auto su = [](QChar c) { return c >= u'a' && c <= u'z' ? char16_t(c.unicode() - 32) : c.unicode(); };
    // The sort must be stable: rows that compare equal keep the order of the card file, which the
    // expected lists count on.
    std::stable_sort(numeri.begin(), numeri.end(), [&](int a, int b) {
        const QString &x = righe[a - 1], &y = righe[b - 1];
        for (qsizetype i = 0; i < std::min(x.size(), y.size()); ++i)
            if (su(x[i]) != su(y[i]))
                return su(x[i]) < su(y[i]);
        // When one row is the beginning of the other, the shorter goes first: note "nota" comes
        // before "nota lunga". Rows of equal length give false both ways, which the sort needs to
        // see them as equal.
        return x.size() < y.size();
    });
    return numeri;
}

// The card numbers in row order, counted from 1, so two lists can be compared as a whole without
// their texts.
QList<int> numeri(const Elenco &elenco) {
    QList<int> n;
    for (int r = 0; r < elenco.righe(); ++r)
        n.append(elenco.numero(r));
    return n;
}

} // namespace

// Qt Test runs the private slots one after the other; a slot ending in _data fills the table for
// the slot of the same name, which then runs once for each row. A column's name and type must
// match the QFETCH that reads it.
class TestListe : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void riga_data();
    void riga();
    void ordineComePrima_data();
    void ordineComePrima();
    void trovaComePrima();
    void criteri_data();
    void criteri();
    void segnalata_data();
    void segnalata();
    void trovaInElenco_data();
    void trovaInElenco();
    void indiceInParti();
    void selezioneInParti();
    void dataValida_data();
    void dataValida();
    void parteMese_data();
    void parteMese();
    void criteriIntervallo_data();
    void criteriIntervallo();
    void riepilogoSaltaLeDateIlleggibili();
};

void TestListe::riga_data() {
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("riga");
    const QString venticinque(25, u' ');
    // Each column is filled to its width: "Rossi" 5+20, "Napoli" 6+19, "CL01" 4+16. The date comes
    // from riga(), which gives every card 05/03/2014.
    QTest::newRow("Rossi") << QStringList{"Rossi", "Mario", "Napoli"} << "CL01"
                           << "nota"
                           << "Rossi" + QString(20, u' ') + "  Mario" + QString(20, u' ') + "  Napoli"
                                  + QString(19, u' ') + "  Cod. CL01" + QString(16, u' ') + "  Data: 05/03/2014"
                                  + "  Note: nota";
    // Cutting: five x's and five C's are lost, and the empty note leaves the row ending in the
    // space of its label.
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

// Builds the same row in two ways, from the card by RigaScheda and from the index by Elenco::riga,
// and holds both to one expected text, so neither can drift from the other.
void TestListe::riga() {
    QFETCH(QStringList, campi);
    QFETCH(QString, codice);
    QFETCH(QString, note);
    QFETCH(QString, riga);
    const TScheda s = scheda(campi, codice, QStringLiteral("05/03/2014"), note);
    const QString fatta = RigaScheda(s);
    QCOMPARE(fatta, riga);
    QCOMPARE(tutte({s}).riga(0), riga); // the list's row, built from the index
    // The label begins at 124 and is 8 characters long, so the constant must be 132. A change to
    // any column's width has to change it too.
    QCOMPARE(fatta.indexOf(QLatin1String("  Note: ")) + 8, LunghezzaPrimaDelleNote);
    // Position 27 is the 25 of the first column plus the two spaces between. value(1) gives an
    // empty string when the row has only one field, where campi[1] would be out of range.
    QCOMPARE(fatta.mid(27, 5).trimmed(), campi.value(1).left(5)); // Campo02 begins at the 28th character
}

// casi is how many generated cards follow the twenty written by hand; with 0 the order is also
// checked against a list of numbers.
void TestListe::ordineComePrima_data() {
    QTest::addColumn<int>("casi");
    QTest::newRow("scelti") << 0;
    QTest::newRow("a caso, molti uguali") << 400;
}

namespace {

// Cards that test the list's rules: equal rows, accents and characters beyond Latin-1,
// A to Z folding, fields longer than their column, empty fields, rows equal but for the
// note or for a prefix of it; then casi more from a small alphabet, so that many rows
// tie column by column.
std::vector<TScheda> schedeDiProva(int casi) {
    // The place in this list, counted from 1, is the card number that ordineComePrima expects: a
    // card put in the middle shifts all the numbers after it, so new ones belong at the end, and
    // the expected list still needs their numbers.
    std::vector<TScheda> schede = {
        scheda({"Rossi"}),
        scheda({"Rossini"}),
        scheda({"bianchi"}),
        scheda({"Èrcole"}),
        scheda({"Rossi"}),
        scheda({"zeta"}),
        scheda({"BIANCHI", "b"}),
        scheda({"€uro", "x"}),
        scheda({"Ωmega"}), // stored as "?"
        scheda({QString(30, u'x'), "a"}),
        scheda({QString(25, u'x') + "zzz", "a"}), // equal in the column, so equal up to the note
        scheda({"", "", ""}, "", "", ""),
        scheda({"", "", ""}, "CL", "01/01/2020", "nota lunga"),
        scheda({"", "", ""}, "CL", "01/01/2020", "nota"),
        scheda({"", "", ""}, "cl", "01/01/2020", "NOTA"),
        scheda({"rossi", "mario"}, "CL"),
        scheda({"rossi ", "Mario"}, "cl"),
        scheda({"a b"}),
        scheda({"a"}, "", "", "z"),
        scheda({"ab"}),
    };
    // The pieces mix pairs that fold together (a, A) with pairs that do not (à, À), and characters
    // that sort on both sides of the letters. The empty piece makes empty fields more frequent.
    const QStringList pezzi = {"", "a", "A", "b", "à", "À", "é", " ", "ab", "Ab", "z", "~", "€", "ß", "9", "_"};
    // A fixed start gives a repeatable sequence, so a failure can be met again on the next run.
    quint32 stato = 12345;
    // Gives a number from 0 to n - 1. The product wraps around at 32 bits, which unsigned
    // arithmetic defines, and the upper half is used because the low bits of such a generator
    // repeat after few steps. n must not be 0.
    auto caso = [&](int n) {
        stato = stato * 1103515245u + 12345u;
        return int((stato >> 16) % quint32(n));
    };
    auto testo = [&](int quanti) {
        QString t;
        for (int i = 0; i < quanti; ++i)
            t += pezzi[caso(int(pezzi.size()))];
        return t;
    };
    // Names get at most two pieces and the third field, code and date at most one, so equal
    // columns are frequent. The expected order is worked out from the same cards, so no check
    // rests on the texts that come out.
    for (int i = 0; i < casi; ++i)
        schede.push_back(
            scheda({testo(caso(3)), testo(caso(3)), testo(caso(2))}, testo(caso(2)), testo(caso(2)), testo(caso(3))));
    return schede;
}

} // namespace

// The list sorted from the index must give the same card numbers as the sort of the plain texts,
// and then each row must show the text of its own card. The second check catches a sort that moves
// the numbers but not what riga reads.
void TestListe::ordineComePrima() {
    QFETCH(int, casi);
    const std::vector<TScheda> schede = schedeDiProva(casi);
    Elenco elenco = tutte(schede);
    elenco.ordina();
    // Order goes by Unicode code, not by stored byte: in Windows-1252 € is 0x80 and È is 0xC8, but
    // as characters they are U+20AC and U+00C8, so È must come first.
    QCOMPARE(numeri(elenco), ordineDiTesto(schede));
    for (int r = 0; r < elenco.righe(); ++r)
        QCOMPARE(elenco.riga(r), rigaDiTesto(schede[std::size_t(elenco.numero(r) - 1)]));
    // Empty first; nota = NOTA in card order, before "nota lunga"; "a" before "a b" before
    // "ab"; bianchi before Rossi; equal rows in card order; È, then €, after the letters.
    if (casi == 0)
        QCOMPARE(numeri(elenco), (QList<int>{12, 14, 15, 13, 9, 19, 18, 20, 3, 7, 1, 5, 16, 17, 2, 10, 11, 6, 4, 8}));
}

void TestListe::trovaComePrima() {
    // Find in list tests each piece's value once; it must answer as a search of the whole
    // row's text does, for keys within a piece, over labels and padding, and across pieces.
    const std::vector<TScheda> schede = schedeDiProva(300);
    // Chosen for the joints of a row: " cod. cl" runs from padding through a label into the code,
    // "e: " ends a label, and "x  a" spans the end of a full first column, the two spaces and the
    // second column.
    QStringList chiavi = {"a",      "A ",   " a",      "ab",  "  ",       "a  a", "cod.", "cod. a", "cod. ",
                          "data: ", "data", "note: a", "e: ", "z",        "€",    "ß",    " ",      "Ω",
                          "",       ": ",   "a b",     "b  ", " cod. cl", "x  a", "àb",   "nota l", "rossi  mario"};
    for (const TScheda &s : schede) { // pieces of real rows, many across two columns
        const QString riga = rigaDiTesto(s);
        // The hash picks a start within the row, which is never empty since its labels and padding
        // alone make 132 characters. The second hash, with another seed, picks a length of 1 to
        // 12; mid stops at the row's end if fewer are left.
        const int da = int(qHash(riga) % quint32(riga.size()));
        chiavi << riga.mid(da, 1 + int(qHash(riga, 7) % 12));
    }
    // Here the direction of folding does not matter, since only containment is asked, provided the
    // key and the row are folded alike.
    auto piegata = [](QString t) {
        for (QChar &c : t)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return t;
    };
    // The searcher is asked by row, not by card, so it is tried again after sorting, when row and
    // card number no longer go together.
    for (const bool ordinato : {false, true}) {
        Elenco elenco = tutte(schede);
        if (ordinato)
            elenco.ordina();
        for (const QString &chiave : chiavi) {
            const auto cercatore = elenco.cercatore(chiave);
            QString mancanti;
            // filtra reports in mancanti the characters that the encoding cannot hold. A key with
            // one of them must find nothing: "Ω" is stored in a card as "?", but searching for "Ω"
            // must not stop there.
            Windows1252::filtra(chiave, &mancanti);
            for (int r = 0; r < elenco.righe(); ++r) {
                const QString riga = rigaDiTesto(schede[std::size_t(elenco.numero(r) - 1)]);
                // An empty key must match no row, although contains would answer true for it;
                // hence the first condition.
                const bool attesa = !chiave.isEmpty() && mancanti.isEmpty() && piegata(riga).contains(piegata(chiave));
                if (cercatore(r) != attesa)
                    QFAIL(qPrintable(QStringLiteral("«%1» in «%2»").arg(chiave, riga)));
            }
        }
    }
}

// Box n is looked for in field n only, and all filled boxes must match. quanti is the number of
// boxes that hold more than blanks, whether they match or not.
void TestListe::criteri_data() {
    QTest::addColumn<QStringList>("caselle");
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<bool>("qualifica");
    QTest::addColumn<int>("quanti");
    const QStringList rossi{"Mario Rossi", "via Roma", "Napoli"};
    QTest::newRow("nessuna casella: tutte") << QStringList{"", " ", "\t"} << rossi << true << 0;
    QTest::newRow("ROSSI + napoli") << QStringList{"ROSSI", "", "napoli"} << rossi << true << 2;
    QTest::newRow("ROSSI + torino") << QStringList{"ROSSI", "", "torino"} << rossi << false << 2;
    // The blank first box is passed over but keeps its place: "Milano" is still compared with the
    // second field, "via Roma", and fails.
    QTest::newRow("casella bianca accanto a una piena") << QStringList{"  ", "Milano"} << rossi << false << 1;
    QTest::newRow("parole consecutive") << QStringList{"mario rossi"} << rossi << true << 1;
    QTest::newRow("ordine diverso") << QStringList{"rossi mario"} << rossi << false << 1;
    QTest::newRow("contenimento: ross in Grossi") << QStringList{"ross"} << QStringList{"Grossi"} << true << 1;
    QTest::newRow("in fondo al campo") << QStringList{"OSSI"} << QStringList{"Grossi"} << true << 1;
    // The match begins at the second letter. From the first, two letters agree and the third does
    // not; a search that went on from there without stepping back would miss "aab".
    QTest::newRow("dopo un inizio interrotto") << QStringList{"AAB"} << QStringList{"aaab"} << true << 1;
    QTest::newRow("più lunga del campo") << QStringList{"rossini"} << QStringList{"Rossi"} << false << 1;
    // The field is compared without padding, so a final space in the box needs a real character in
    // the card: "Rossi" has none, "Rossi Mario" in the next row does.
    QTest::newRow("spazio finale non rifilato") << QStringList{"rossi "} << QStringList{"Rossi"} << false << 1;
    QTest::newRow("spazio finale trovato") << QStringList{"rossi "} << QStringList{"Rossi Mario"} << true << 1;
    QTest::newRow("maiuscola accentata non piegata") << QStringList{"CITTÀ"} << QStringList{"città"} << false << 1;
    QTest::newRow("minuscola accentata uguale") << QStringList{"città"} << QStringList{"CITTà"} << true << 1;
    QTest::newRow("carattere che nessuna scheda contiene") << QStringList{"?"} << QStringList{"?"} << true << 1;
    // The box still counts as filled. If it were dropped as unusable, the search would list every
    // card instead of none.
    QTest::newRow("carattere fuori codifica") << QStringList{"Ω"} << QStringList{"?"} << false << 1;
    // A letter followed by the combining accent U+0300 must be joined into the single "à" that the
    // card holds before the two are compared.
    QTest::newRow("accento scomposto") << QStringList{"citta\u0300"} << QStringList{"Città"} << true << 1;
    QTest::newRow("campo 10") << QStringList{"", "", "", "", "", "", "", "", "", "ente"}
                              << QStringList{"", "", "", "", "", "", "", "", "", "Ente locale"} << true << 1;
}

// The criteria are made once from the boxes and then called with an index and a place counted from
// 0; an index of one card is enough to test the rule.
void TestListe::criteri() {
    QFETCH(QStringList, caselle);
    QFETCH(QStringList, campi);
    QFETCH(bool, qualifica);
    QFETCH(int, quanti);
    const CriteriRicerca criteri(caselle);
    QCOMPARE(criteri.quanti(), quanti);
    QCOMPARE(criteri(*indice({scheda(campi)}), 0), qualifica);
}

void TestListe::segnalata_data() {
    // The three bytes replace the whole field as stored: a length, then room for two characters.
    // 0xEC is "ì" in Windows-1252.
    QTest::addColumn<QByteArray>("byte"); // length byte and capacity bytes
    QTest::addColumn<bool>("segnalata");
    QTest::newRow("Sì") << QByteArray("\x02S\xEC", 3) << true;
    QTest::newRow("No") << QByteArray("\x02No", 3) << false;
    QTest::newRow("tutto zero") << QByteArray(3, '\0') << false;
    QTest::newRow("sì minuscolo") << QByteArray("\x02s\xEC", 3) << false;
    // The length decides, not what lies after it: with length 1 the text is "S", although the byte
    // for "ì" is still there.
    QTest::newRow("solo S") << QByteArray("\x01S\xEC", 3) << false;
    // A damaged length of 9 is read as the two characters there is room for, so the card counts as
    // flagged and nothing past the field is read into the answer.
    QTest::newRow("lunghezza oltre la capacità") << QByteArray("\x09S\xEC", 3) << true;
}

void TestListe::segnalata() {
    QFETCH(QByteArray, byte);
    QFETCH(bool, segnalata);
    TScheda s = scheda({"x"});
    // The bytes are copied in directly because ScriviSegnalato takes only yes or no and could not
    // be asked for damaged lengths.
    std::memcpy(&s.Segnalato, byte.constData(), 3);
    QCOMPARE(Segnalata(*indice({s}), 0), segnalata);
    QCOMPARE(segnalata, LeggiSegnalato(s) == true); // the same rule as the card window's
}

// Rows count from 0, and -1 means no selection. stessa says that the key is the one searched last:
// then the walk starts after the selected row, otherwise from the first.
void TestListe::trovaInElenco_data() {
    QTest::addColumn<QStringList>("campi");
    QTest::addColumn<int>("selezionata");
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("stessa");
    QTest::addColumn<int>("attesa");
    const QStringList righe{"Bianchi Anna", "Rossi Mario", "Verdi Rossi", "rossini", "Neri"};
    // Row 3, "rossini", matches too, but a new key ignores the selection and starts from the top,
    // so row 1 wins.
    QTest::newRow("chiave nuova: dalla prima") << righe << 3 << "ROSSI" << false << 1;
    QTest::newRow("stessa chiave: la successiva") << righe << 1 << "rossi" << true << 2;
    // From row 3 the walk tries 4, goes round to 0 and stops at 1.
    QTest::newRow("giro dall'ultima") << righe << 3 << "rossi" << true << 1;
    QTest::newRow("chiave nuova trovata sulla prima") << righe << 4 << "bianchi" << false << 0;
    // The walk goes round all the rows and ends by testing the selected one itself, so a single
    // match is found again rather than reported as missing.
    QTest::newRow("una sola riga: resta") << righe << 4 << "neri" << true << 4;
    QTest::newRow("nessuna: selezione invariata") << righe << 2 << "gialli" << false << 2;
    // Nothing matches and there is no selection to keep, so the answer is the first row and not
    // -1.
    QTest::newRow("nessuna selezione: la prima") << righe << -1 << "gialli" << false << 0;
    QTest::newRow("chiave vuota") << righe << 3 << "" << true << 3;
    // Row 1 begins with "Rossi" and has no space before it, so only "Verdi Rossi" matches.
    QTest::newRow("spazio iniziale") << righe << 0 << " rossi" << false << 2;
    QTest::newRow("accento non piegato") << QStringList{"CITTÀ", "città"} << 0 << "città" << false << 1;
    // "Bianchi Anna" has 12 letters, so 13 spaces of padding and 2 between columns follow it; 21
    // spaces reach 6 characters into the empty second column.
    QTest::newRow("tra due colonne") << righe << 0 << "anna" + QString(21, u' ') << false << 0;
    QTest::newRow("nelle etichette") << righe << 2 << "cod." << false << 0;
    QTest::newRow("fuori codifica") << righe << 2 << "Ω" << false << 2;
}

// Goes through a real Elenco and its searcher, so the walk is tested on whole rows with labels and
// padding, not on the bare names of the table.
void TestListe::trovaInElenco() {
    QFETCH(QStringList, campi);
    QFETCH(int, selezionata);
    QFETCH(QString, testo);
    QFETCH(bool, stessa);
    QFETCH(int, attesa);
    std::vector<TScheda> schede;
    for (const QString &c : campi)
        schede.push_back(scheda({c}));
    const Elenco elenco = tutte(schede);
    const auto cercatore = elenco.cercatore(testo);
    const int trovata = TrovaInElenco(elenco.righe(), cercatore, selezionata, stessa);
    QCOMPARE(trovata, attesa);
    // Pressed again with the same key, it moves on from where it stopped.
    if (testo == QLatin1String("ROSSI"))
        QCOMPARE(TrovaInElenco(elenco.righe(), cercatore, trovata, true), 2);
}

void TestListe::indiceInParti() {
    // Large enough to be read in parts side by side: the index holds every card once, in
    // file order, as an index made card by card does.
    QTemporaryDir cartella;
    const QString percorso = cartella.filePath(QStringLiteral("Database.pro"));
    // 5003 is a prime, so however many parts the file is read in, they cannot all be of equal
    // size, and a card lost or doubled where two parts meet shows up in the count or in the
    // comparison.
    constexpr int Schede = 5003;
    std::vector<TScheda> schede;
    {
        // The file lives in its own block so that it is closed, and its last buffered bytes
        // written, before LeggiIndice opens the same path.
        QFile file(percorso);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int n = 1; n <= Schede; ++n) {
            // The card's number is its first field and the note asks for 0 to 299 letters, so
            // neighbouring cards differ both in content and in length.
            schede.push_back(scheda({QString::number(n)}, QStringLiteral("CL"), {}, QString(n % 300, u'n')));
            ScriviSegnalato(schede.back(), n % 7 == 0);
            // The file is the records one after the other with nothing before them: card n begins
            // at (n - 1) * sizeof(TScheda).
            file.write(reinterpret_cast<const char *>(&schede.back()), sizeof(TScheda));
        }
    }
    const auto letto = TArchivio::LeggiIndice(percorso);
    QVERIFY(letto.errore.empty());
    const auto atteso = indice(schede);
    QCOMPARE(letto.indice->schede(), Schede);
    for (int posto = 0; posto < Schede; ++posto) {
        QCOMPARE(letto.indice->segnalata(posto), atteso->segnalata(posto));
        for (int k = 0; k < IndiceSchede::NumeroCampi; ++k) {
            // A ByteCampo is a pointer and a length into its own index. The bytes are copied into
            // a QByteArray so that contents are compared, not addresses.
            const ByteCampo a = letto.indice->campo(posto, k);
            const ByteCampo b = atteso->campo(posto, k);
            QCOMPARE(QByteArray(a.dati, a.lunghezza), QByteArray(b.dati, b.lunghezza));
        }
    }
}

void TestListe::selezioneInParti() {
    // Tested in parts side by side: every qualifying card once, in file order.
    auto grande = std::make_shared<IndiceSchede>();
    constexpr int Schede = 70001;
    for (int n = 1; n <= Schede; ++n)
        grande->aggiungi(scheda({QString::number(n)}));
    // Keeps the cards whose number is not a multiple of 3. It may be called from several threads
    // at once, so it uses only its arguments and changes nothing outside.
    const Elenco elenco = Seleziona(grande, [](const IndiceSchede &i, int posto) {
        const ByteCampo c = i.campo(posto, Campo::Campo01);
        return QByteArray(c.dati, c.lunghezza).toInt() % 3 != 0;
    });
    // 70001 / 3 is 23333 whole, so 46668 rows must remain.
    QCOMPARE(elenco.righe(), Schede - Schede / 3);
    int attesa = 0;
    for (int r = 0; r < elenco.righe(); ++r) {
        // From 0 the next numbers are 1 and 2; after 2 the next would be 3, a multiple, so the
        // step is 2 and gives 4. A card missing, doubled or out of order breaks the sequence at
        // that row.
        attesa += (attesa + 1) % 3 == 0 ? 2 : 1; // 1, 2, 4, 5, 7, ...
        QCOMPARE(elenco.numero(r), attesa);
    }
    // 70001 is not a multiple of 3, so the very last card of the last part must be the last row.
    QCOMPARE(elenco.riga(elenco.righe() - 1).left(25).trimmed(), QString::number(Schede));
}

void TestListe::dataValida_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("valida");
    QTest::newRow("29/02/2015") << "29/02/2015" << false;
    // The century rule is tested from both sides below: 1900 is not a leap year, 2000 is, because
    // it divides by 400.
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
    // Stricter than the interval summary, which reads a card dated 10.03.2014: here only the slash
    // is accepted.
    QTest::newRow("punto come separatore") << "05.03.2014" << false;
    QTest::newRow("lettere") << "aa/03/2014" << false;
}

void TestListe::dataValida() {
    QFETCH(QString, testo);
    QFETCH(bool, valida);
    QCOMPARE(DataValida(testo), valida);
}

// The month comes back as it stands inside a written date, slashes included: "/03/" is found in
// 05/03/2014, while a bare "03" would also be found in the day of 03/05/2014.
void TestListe::parteMese_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("parte");
    QTest::newRow("Marzo") << "Marzo"
                           << "/03/";
    QTest::newRow("maiuscole e spazi") << "  DICEMBRE "
                                       << "/12/";
    QTest::newRow("gennaio") << "gennaio"
                             << "/01/";
    // The whole word must be a month's name; beginning like one is not enough, and the answer is
    // then an empty string.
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

// Two answers for each card: elencata needs both code and date to fit, perIlCodice is false only
// when a code is asked for and the card has none. A date outside the interval, or a different
// code, does not change the second.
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
    // The key may lie anywhere in the code, not only at its beginning, and a to z fold.
    QTest::newRow("CL01 elenca XCL01") << "CL01"
                                       << "XCL01"
                                       << "10/03/2014" << true << true;
    QTest::newRow("CL01 non elenca CL02") << "CL01"
                                          << "CL02"
                                          << "10/03/2014" << false << true;
    // A key with letters keeps its leading space, and " CL" is not in "CL01"; a key of spaces
    // alone, in the next row, counts as no key.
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
    // Both ends belong to the interval; the rows for the day before and the day after fix the
    // limits exactly.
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
    // There is no month 13, so the card cannot be listed, but it still counts for the code.
    QTest::newRow("data illeggibile") << ""
                                      << "CL"
                                      << "10/13/2014" << false << true;
}

// One index of one card serves both questions, so a difference between the answers comes from the
// rules and not from the data.
void TestListe::criteriIntervallo() {
    QFETCH(QString, chiave);
    QFETCH(QString, codice);
    QFETCH(QString, data);
    QFETCH(bool, elencata);
    QFETCH(bool, perIlCodice);
    const CriteriIntervallo criteri(chiave, QDate(2014, 3, 5), QDate(2014, 4, 20));
    const auto i = indice({scheda({QStringLiteral("x")}, codice, data)});
    QCOMPARE(criteri(*i, 0), elencata);
    QCOMPARE(criteri.contaPerIlCodice(*i, 0), perIlCodice);
}

void TestListe::riepilogoSaltaLeDateIlleggibili() {
    // One damaged date does not end the summary: the card is skipped, the rest counted.
    std::vector<TScheda> schede;
    // Card 2 has a day that does not exist, card 3 no date at all, and card 5 lies a year before
    // the interval; only cards 1 and 4 can be listed.
    for (const char *data : {"01/02/2014", "31/02/2014", "xx", "15/06/2014", "01/01/2013"})
        schede.push_back(scheda({QString::fromLatin1(data)}, QStringLiteral("CL"), QString::fromLatin1(data)));
    // No code contains "zz", so the list is empty, yet titolo must be set.
    const Riepilogo nessuna =
        Riepiloga(indice(schede), CriteriIntervallo(QStringLiteral("zz"), QDate(2014, 1, 1), QDate(2014, 12, 31)));
    QCOMPARE(nessuna.righe.righe(), 0);
    QVERIFY(nessuna.titolo); // cards with a code set the caption, listed or not
    const Riepilogo due =
        Riepiloga(indice(schede), CriteriIntervallo(QString(), QDate(2014, 1, 1), QDate(2014, 12, 31)));
    QCOMPARE(numeri(due.righe), (QList<int>{1, 4})); // card-file order, not sorted
}

// No window or picture is used here, so the test runs with a core application and needs no
// display.
QTEST_GUILESS_MAIN(TestListe)
#include "tst_liste.moc"

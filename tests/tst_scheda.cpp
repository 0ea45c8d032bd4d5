// The card record and its text conversions.
#include "Scheda.h"
#include "Testo.h"
#include "Windows1252.h"

#include <QtTest>

#include <cstring>

// Checks the fixed-size card record against literal bytes, and the Windows-1252 conversions that
// fill it. Card tests write through CampoDaTesto and ScriviSegnalato and then look at raw memory,
// or plant raw memory and read it back through TestoDaCampo and LeggiSegnalato, so a fault shared
// by writer and reader cannot cancel out. The conversion tests compare the full encoder with the
// short UTF-8 route, which must give the same bytes or decline. Slots ending in _data supply the
// rows that the slot of the same name fetches; no test depends on another.
class TestScheda : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void layoutByteForByte();
    void conversioneWindows1252_data();
    void conversioneWindows1252();
    void tuttiIByteAndataERitorno();
    void utf8RifiutatoDallaViaBreve_data();
    void utf8RifiutatoDallaViaBreve();
    void campoDaTesto_data();
    void campoDaTesto();
    void lunghezzaOltreLaCapacita();
    void segnalato_data();
    void segnalato();
};

// Copies the record's memory as it stands, including unused bytes after each text, so a comparison
// also sees what lies beyond the stored lengths.
static QByteArray byteDi(const TScheda &s) { return QByteArray(reinterpret_cast<const char *>(&s), sizeof s); }

void TestScheda::layoutByteForByte() {
    // Hand-made fixture: each field's text at its documented offset, built without the API.
    QByteArray atteso(4442, '\0');
    // Writes a length byte and then the text, replacing as many bytes as it inserts so that the
    // fixture stays 4442 bytes long. "CL01" at 2620 gives 4 there and the characters at 2621 to
    // 2624.
    auto metti = [&](int offset, const QByteArray &testo) {
        atteso[offset] = char(testo.size());
        atteso.replace(offset + 1, testo.size(), testo);
    };
    // The step between offsets is capacity plus the length byte: 51 for fields 1 to 12, then 251
    // from field 13 (612 + 251 = 863). Field 20 ends at 2369 + 251 = 2620, where Codice begins.
    const int offsetTesti[20] = {0,   51,  102, 153, 204,  255,  306,  357,  408,  459,
                                 510, 561, 612, 863, 1114, 1365, 1616, 1867, 2118, 2369};
    // Zeroed because the fixture is zero wherever no text was put, and the comparison covers those
    // bytes too.
    TScheda s{};
    for (int n = 1; n <= 20; ++n) {
        const QByteArray testo = "Campo " + QByteArray::number(n);
        metti(offsetTesti[n - 1], testo);
        CampoDaTesto(s, campoTesto(n), QString::fromLatin1(testo));
    }
    metti(2620, "CL01");
    metti(2671, "05/03/2014");
    metti(2682, "nota");
    metti(2933, "S\xEC");
    metti(2936, "a.pdf");
    metti(3187, "b.jpg");
    metti(3438, "c.txt");
    metti(3689, "primo");
    metti(3940, "secondo");
    metti(4191, "terzo");
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL01"));
    CampoDaTesto(s, Campo::Data, QStringLiteral("05/03/2014"));
    CampoDaTesto(s, Campo::Note, QStringLiteral("nota"));
    ScriviSegnalato(s, true);
    const char *nomi[3] = {"a.pdf", "b.jpg", "c.txt"};
    const char *descrizioni[3] = {"primo", "secondo", "terzo"};
    for (int n = 1; n <= 3; ++n) {
        CampoDaTesto(s, campoFile(n), QString::fromLatin1(nomi[n - 1]));
        CampoDaTesto(s, campoDescrizione(n), QString::fromLatin1(descrizioni[n - 1]));
    }
    // Equality also fixes the size of TScheda at 4442 bytes: padding or a field of another width
    // would change the length or shift what follows.
    QCOMPARE(byteDi(s), atteso);

    // Flips the flag both ways on the same record, since each value must fully replace the other:
    // length 2 with "No", then length 2 with S and 0xEC.
    ScriviSegnalato(s, false);
    QCOMPARE(byteDi(s).mid(2933, 3), QByteArray("\x02\x4E\x6F", 3));
    ScriviSegnalato(s, true);
    QCOMPARE(byteDi(s).mid(2933, 3), QByteArray("\x02\x53\xEC", 3));
}

void TestScheda::conversioneWindows1252_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("byte");
    QTest::newRow("ascii") << QStringLiteral("Rossi 12") << QByteArray("Rossi 12");
    QTest::newRow("accenti") << QStringLiteral("città perché Àè") << QByteArray("citt\xE0 perch\xE9 \xC0\xE8");
    QTest::newRow("euro e virgolette") << QStringLiteral("€ “x” – …") << QByteArray("\x80 \x93x\x94 \x96 \x85");
    // Windows-1252 assigns no character to these five byte values, so they pair with the code
    // points of the same number; that keeps decoding reversible.
    QTest::newRow("cinque byte indefiniti")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    // U+0080 has no byte of its own, because byte 0x80 already stands for the euro sign; it
    // becomes '?' like the letters outside the table.
    QTest::newRow("mancanti") << QStringLiteral("Ā\u0080ж") << QByteArray("???");
    // The emoji takes two UTF-16 units in the QString but must yield one '?', not two.
    QTest::newRow("fuori dal piano base") << QStringLiteral("a😀b") << QByteArray("a?b");
}

void TestScheda::conversioneWindows1252() {
    QFETCH(QString, testo);
    QFETCH(QByteArray, byte);
    QCOMPARE(Windows1252::codifica(testo), byte);
    // A '?' here stands for a lost character, so only rows without one can be decoded back to the
    // original text.
    if (!byte.contains('?'))
        QCOMPARE(Windows1252::decodifica(byte), testo);
    // The import's short way from UTF-8 gives the same bytes, or declines.
    const QByteArray utf8 = testo.toUtf8();
    char uscita[256];
    int scritti = 0;
    const bool breve = Windows1252::DaUtf8(utf8.constData(), int(utf8.size()), uscita, 255, scritti);
    // Where the full encoder would put '?', the short route must return false instead of
    // substituting.
    QCOMPARE(breve, !byte.contains('?'));
    if (breve)
        QCOMPARE(QByteArray(uscita, scritti), byte);
}

void TestScheda::utf8RifiutatoDallaViaBreve_data() {
    QTest::addColumn<QByteArray>("utf8");
    QTest::addColumn<int>("capienza");
    // C0 A0 is a two-byte spelling of U+0020, which UTF-8 allows only as the single byte 20; the
    // next row spells the same space in three bytes.
    QTest::newRow("forma troppo lunga") << QByteArray("a\xC0\xA0") << 10;
    QTest::newRow("forma lunga a tre byte") << QByteArray("\xE0\x80\xA0") << 10;
    QTest::newRow("surrogato") << QByteArray("\xED\xA0\x80") << 10;
    QTest::newRow("oltre U+10FFFF") << QByteArray("\xF4\x90\x80\x80") << 10;
    QTest::newRow("byte iniziale F5") << QByteArray("\xF5\x80\x80\x80") << 10;
    QTest::newRow("sequenza tagliata") << QByteArray("citt\xC3") << 10;
    QTest::newRow("continuazione sola") << QByteArray("\xA0") << 10;
    QTest::newRow("carattere di controllo") << QByteArray("a\tb") << 10;
    // An "a" followed by the combining grave U+0300 would need composing to reach the single byte
    // E0, so the short route declines it.
    QTest::newRow("accento da comporre") << QByteArray("citta\xCC\x80") << 10;
    // Capacity counts output bytes: the six UTF-8 bytes become five in Windows-1252, one more than
    // the 4 allowed.
    QTest::newRow("oltre la capienza") << QByteArray("citt\xC3\xA0") << 4;
}

void TestScheda::utf8RifiutatoDallaViaBreve() {
    QFETCH(QByteArray, utf8);
    QFETCH(int, capienza);
    char uscita[16];
    int scritti = 0;
    QVERIFY(!Windows1252::DaUtf8(utf8.constData(), int(utf8.size()), uscita, capienza, scritti));
}

void TestScheda::tuttiIByteAndataERitorno() {
    QByteArray tutti;
    for (int b = 0; b < 256; ++b)
        tutti.append(char(b));
    const QString testo = Windows1252::decodifica(tutti);
    QCOMPARE(testo.size(), 256);
    // 256 different characters from 256 bytes means no two bytes decode alike, without which the
    // round trip below could not hold.
    QCOMPARE(QSet<QChar>(testo.begin(), testo.end()).size(), 256);
    QCOMPARE(Windows1252::codifica(testo), tutti);
}

void TestScheda::campoDaTesto_data() {
    QTest::addColumn<QString>("testo");
    QTest::addColumn<QByteArray>("memorizzato");
    QTest::addColumn<QString>("riletto");
    const QString sessanta = QString(60, u'x');
    QTest::newRow("vuoto") << QString() << QByteArray() << QString();
    // Trimming takes control characters such as 0x01 off the ends as well as blanks, tabs and line
    // ends.
    QTest::newRow("rifilato") << QStringLiteral("  \t Rossi \r\n\x01") << QByteArray("Rossi")
                              << QStringLiteral("Rossi");
    QTest::newRow("60 in un campo da 50") << sessanta << QByteArray(50, 'x') << QString(50, u'x');
    QTest::newRow("spazi interni restano")
        << QStringLiteral(" via  Roma ") << QByteArray("via  Roma") << QStringLiteral("via  Roma");
    // The no-break space is not trimmed. The expected bytes are split into two literals because
    // "\xA0a" would be read as one longer hex escape.
    QTest::newRow("spazio non separabile resta") << QStringLiteral("\u00A0a\u00A0")
                                                 << QByteArray("\xA0"
                                                               "a\xA0")
                                                 << QStringLiteral("\u00A0a\u00A0");
}

void TestScheda::campoDaTesto() {
    QFETCH(QString, testo);
    QFETCH(QByteArray, memorizzato);
    QFETCH(QString, riletto);
    TScheda s;
    // The old length byte is then 0x55, or 85, so even empty text has to write its own length of
    // 0.
    std::memset(&s, 0x55, sizeof s); // bytes left from an earlier card
    CampoDaTesto(s, Campo::Campo01, testo);
    QCOMPARE(int(s.Campo01.Lunghezza), memorizzato.size());
    QCOMPARE(QByteArray(s.Campo01.Caratteri, memorizzato.size()), memorizzato);
    QCOMPARE(TestoDaCampo(s, Campo::Campo01), riletto);
}

// A length byte larger than its field must be cut to the capacity on reading: 200 in Data gives 10
// characters and 255 in Codice gives 50, with nothing taken from the neighbouring field.
void TestScheda::lunghezzaOltreLaCapacita() {
    TScheda s{};
    std::memset(s.Data.Caratteri, '7', sizeof s.Data.Caratteri);
    s.Data.Lunghezza = 200;
    s.Codice.Lunghezza = 255;
    std::memset(s.Codice.Caratteri, 'c', sizeof s.Codice.Caratteri);
    QCOMPARE(TestoDaCampo(s, Campo::Data), QString(10, u'7'));
    QCOMPARE(TestoDaCampo(s, Campo::Codice), QString(50, u'c'));
}

void TestScheda::segnalato_data() {
    QTest::addColumn<QByteArray>("campo");
    QTest::addColumn<int>("atteso"); // 1 flagged, 0 not, -1 neither
    QTest::newRow("Sì") << QByteArray("\x02S\xEC", 3) << 1;
    QTest::newRow("No") << QByteArray("\x02No", 3) << 0;
    // A zeroed card holds neither answer, so it must read as no value and not as "No".
    QTest::newRow("tutto zero") << QByteArray(3, '\0') << -1;
    QTest::newRow("SI") << QByteArray("\x02SI", 3) << -1;
    QTest::newRow("no minuscolo") << QByteArray("\x02no", 3) << -1;
}

void TestScheda::segnalato() {
    QFETCH(QByteArray, campo);
    QFETCH(int, atteso);
    TScheda s{};
    // Copies the length byte and both characters straight in, since ScriviSegnalato can only
    // produce the two valid forms.
    std::memcpy(&s.Segnalato, campo.constData(), 3);
    const auto letto = LeggiSegnalato(s);
    QCOMPARE(letto.has_value() ? int(*letto) : -1, atteso);
}

QTEST_GUILESS_MAIN(TestScheda)
#include "tst_scheda.moc"

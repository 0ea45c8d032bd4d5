// Importing cards: what a file holds and how it is read, the mapping, the value rules, the
// check, and the writing, all cards or none.
#include "Archivio.h"
#include "DatabaseXls.h"
#include "DiscoPieno.h"
#include "FileLetto.h"
#include "Importazione.h"
#include "LettoreCsv.h"
#include "TabellaSchede.h"
#include "Windows1252.h"

#include <QStringEncoder>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/file.h>
#include <unistd.h>

using namespace Importazione;
using FileImportato::Codifica;
using FileImportato::ImprontaDi;
using FileImportato::Problema;

namespace {

// The place in the list is the destination number that Mappatura::colonna is indexed by: "Cognome"
// is 0, "Città" 2, "E-mail" 5. From 10 to 19 the titles are empty, so a column can reach those
// fields only through their own names, such as "Campo 5" for destination 4.
const QStringList Titoli = {"Cognome", "Nome",      "Città",   "Telefono", "Cellulare", "E-mail", "Indirizzo",
                            "CAP",     "Provincia", "Azienda", "",         "",          "",       "",
                            "",        "",          "",        "",         "",          ""};

QString testo(const TScheda &s, Campo c) { return TestoDaCampo(s, c); }

// Opens the archive anew, so the tests compare what reached the disk and not what the import still
// holds in memory.
std::vector<TScheda> schedeDi(const QString &archivio) {
    std::vector<TScheda> schede;
    TArchivio a(archivio);
    a.Apri();
    // Cards are numbered from 1 and the vector from 0: card 1 is schede[0], which is why the tests
    // look one lower than the numbers in Scrittura.
    for (int n = 1; n <= a.NumeroSchede(); ++n)
        schede.push_back(a.LeggiScheda(n));
    return schede;
}

} // namespace

// Qt Test runs the private slots by itself: a slot ending in _data fills the table for the one of
// the same name, which then runs once for each row. The tests share no card file, because init()
// comes before each run and gives it an empty folder.
class TestImportazione : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Called by Qt Test before each test function, and before each row of a data-driven one; the
    // name is what makes it so.
    void init();
    void comeLaScriveLibreOffice();
    void comeLaScrivonoAltriFogli();
    void rilevamento_data();
    void rilevamento();
    void fileDifettosi_data();
    void fileDifettosi();
    void righeCorteELunghe();
    void regoleDeiValori_data();
    void regoleDeiValori();
    void mappaturaPerIntestazioni();
    void esportaEReimporta();
    void discoPienoRipristina();
    void altraCopiaOInterruzione();
    void valoriEnormi_data();
    void valoriEnormi();
    void virgoletteSpaiate();
    void righeDelFileConRigheVuote();
    void fileCambiatoDopoLaVerifica_data();
    void fileCambiatoDopoLaVerifica();
    void soloFileOrdinari();
    void fileCheCresceLettoFinoAllaDimensioneIniziale();

private:
    // Only builds the path and creates nothing: a test that names "Database.pro" without writing
    // it first starts from an archive that does not exist yet.
    QString file(const QString &nome) const { return m_cartella->filePath(nome); }
    // Puts the bytes down as they are, with no text mode, so that line ends and encodings in the
    // tests stay exact. Gives back the full path.
    QString scrivi(const QString &nome, const QByteArray &dati) const;
    // Replacing the pointer destroys the previous folder with its contents; the last one goes with
    // the test object.
    std::unique_ptr<QTemporaryDir> m_cartella;
};

void TestImportazione::init() { m_cartella = std::make_unique<QTemporaryDir>(); }

// WriteOnly empties a file that is already there, and fileCambiatoDopoLaVerifica relies on this to
// replace the contents. The file is closed when f goes out of scope, so the caller finds the bytes
// on disk.
QString TestImportazione::scrivi(const QString &nome, const QByteArray &dati) const {
    QFile f(file(nome));
    if (f.open(QIODevice::WriteOnly))
        f.write(dati);
    return f.fileName();
}

// The whole path of an import, in the order the steps depend on each other: detect the format,
// read the headings with it, map them, check, save the list of notices, write, and read the cards
// back.
void TestImportazione::comeLaScriveLibreOffice() {
    // Semicolons, Windows-1252, quoted values holding separators, quotes and line breaks.
    const QString csv =
        scrivi("rubrica.csv", Windows1252::codifica("Cognome;Nome;Città;Codice;Data;Segnala;Note\r\n"
                                                    "Rossi;Mario;Forlì;AMICI;05/03/2014;Sì;\"Via Roma; 3\"\r\n"
                                                    "\"D'Angelo\";\"Anna \"\"Nina\"\"\";Cantù;LAVORO;5-3-2014;no;"
                                                    "\"prima riga\r\nseconda riga\"\r\n"));
    const FileImportato::Rilevato r = FileImportato::Rileva(csv);
    QCOMPARE(r.problema, Problema::Nessuno);
    QCOMPARE(r.formato.codifica, Codifica::Windows1252);
    QCOMPARE(r.formato.separatore, ';');
    // This reader serves only to fetch the headings. Esamina and Scrivi take the path and begin
    // again from the start of the file.
    FileImportato::Lettore lettore(csv, r.formato);
    QStringList intestazioni;
    QVERIFY(lettore.prossima(intestazioni));
    const Mappatura m = MappaturaAutomatica(intestazioni, Titoli);
    // With this flag set the first row is not a card: the file has three rows and the check below
    // counts two.
    QVERIFY(m.intestazioni);
    QList<Avviso> avvisi;
    const Esame esame = Esamina(csv, r.formato, m, [&](const Avviso &a) { avvisi.append(a); });
    QCOMPARE(esame.schede, 2);
    // One notice only: the date 5-3-2014 is rewritten as 05/03/2014 and the doubled quotes become
    // single ones without a word to the user.
    QCOMPARE(avvisi.size(), 1);
    QCOMPARE(avvisi[0].riga, 3);
    QCOMPARE(avvisi[0].colonna, 6);
    QCOMPARE(avvisi[0].esito, QStringLiteral("Contiene interruzioni di riga o tabulazioni: diventeranno spazi."));
    // The list the user may save names the row and the column, with the column's name.
    QVERIFY(SalvaElenco(file("elenco.txt"), csv, r.formato, m, intestazioni));
    QFile elenco(file("elenco.txt"));
    QVERIFY(elenco.open(QIODevice::ReadOnly));
    const QString salvato = QString::fromUtf8(elenco.readAll());
    // The list shows the line break as ↵, so that a notice stays on one line of the saved file.
    QVERIFY2(salvato.contains(QStringLiteral("\nRiga 3, colonna 7 (Note): «prima riga↵seconda riga». Contiene")),
             qPrintable(salvato));

    const QString archivio = file("Database.pro");
    // The last argument is the fingerprint of the file the user has checked; Scrivi refuses a file
    // that no longer matches it. Here it is taken on the spot, since nothing has touched the file
    // in between.
    const Scrittura s = Scrivi(archivio, csv, r.formato, m, ImprontaDi(csv));
    QCOMPARE(s.esito, EsitoScrittura::Scritte);
    // The archive was empty, so the two new cards take the numbers 1 and 2.
    QCOMPARE(s.primo, 1);
    QCOMPARE(s.ultimo, 2);
    const auto schede = schedeDi(archivio);
    QCOMPARE(testo(schede[0], Campo::Campo03), QStringLiteral("Forlì"));
    QCOMPARE(testo(schede[0], Campo::Note), QStringLiteral("Via Roma; 3"));
    QCOMPARE(LeggiSegnalato(schede[0]), true);
    QCOMPARE(testo(schede[1], Campo::Campo01), QStringLiteral("D'Angelo"));
    QCOMPARE(testo(schede[1], Campo::Campo02), QStringLiteral("Anna \"Nina\""));
    QCOMPARE(testo(schede[1], Campo::Data), QStringLiteral("05/03/2014"));
    // Two spaces, because CR and LF are replaced one for one.
    QCOMPARE(testo(schede[1], Campo::Note), QStringLiteral("prima riga  seconda riga"));
    QCOMPARE(LeggiSegnalato(schede[1]), false);
}

// The columns come in another order than the fields, and one letter has no place in Windows-1252,
// so this covers both the mapping by name and the loss of a character.
void TestImportazione::comeLaScrivonoAltriFogli() {
    // UTF-8 with its mark, commas, CRLF; values in quotes only where needed.
    const QString csv = scrivi("export.csv", "\xEF\xBB\xBF"
                                             "Nome,Cognome,E-mail\r\n"
                                             "Zoë,Müller,zoe@example.com\r\n"
                                             "\"Lee, Jr.\",Ωmega,x@y.it\r\n");
    const FileImportato::Rilevato r = FileImportato::Rileva(csv);
    QCOMPARE(r.formato.codifica, Codifica::Utf8);
    QCOMPARE(r.formato.separatore, ',');
    FileImportato::Lettore lettore(csv, r.formato);
    QStringList intestazioni;
    QVERIFY(lettore.prossima(intestazioni));
    QCOMPARE(intestazioni.first(), QStringLiteral("Nome")); // the mark is not part of the first name
    const Mappatura m = MappaturaAutomatica(intestazioni, Titoli);
    // The index is the destination and the value is the column in the file, both from 0: "Cognome"
    // is destination 0 and stands second in the file, hence 1.
    QCOMPARE(m.colonna[0], 1);
    QCOMPARE(m.colonna[1], 0);
    QCOMPARE(m.colonna[5], 2);
    QStringList esiti;
    QCOMPARE(Esamina(csv, r.formato, m, [&](const Avviso &a) { esiti << a.esito; }).schede, 2);
    // Only the omega draws a notice: ë and ü exist in Windows-1252 and are kept.
    QCOMPARE(esiti, QStringList{QStringLiteral("Il carattere «Ω» (U+03A9) non può essere memorizzato: verrà tolto.")});
    QCOMPARE(Scrivi(file("Database.pro"), csv, r.formato, m, ImprontaDi(csv)).esito, EsitoScrittura::Scritte);
    const auto schede = schedeDi(file("Database.pro"));
    QCOMPARE(testo(schede[0], Campo::Campo02), QStringLiteral("Zoë"));
    QCOMPARE(testo(schede[1], Campo::Campo02), QStringLiteral("Lee, Jr."));
    // The character is dropped with nothing in its place, so "Ωmega" is stored as "mega".
    QCOMPARE(testo(schede[1], Campo::Campo01), QStringLiteral("mega"));
}

// Each row gives the bytes of a file and the format that Rileva must find in them with no help
// from the file's name, which is the same for every row.
void TestImportazione::rilevamento_data() {
    QTest::addColumn<QByteArray>("dati");
    QTest::addColumn<int>("codifica");
    QTest::addColumn<char>("separatore");
    QTest::addColumn<int>("tipo");
    const QString righe = QStringLiteral("a\tb\tc\r\nè\tf\tg\r\n");
    const int D = int(FileImportato::Tipo::Delimitato), H = int(FileImportato::Tipo::TabellaHtml);
    // The mark is added by hand because QStringEncoder does not write one unless asked to.
    QTest::newRow("UTF-16LE con BOM, tabulazioni")
        << QByteArray("\xFF\xFE") + QStringEncoder(QStringEncoder::Utf16LE)(righe) << int(Codifica::Utf16LE) << '\t'
        << D;
    QTest::newRow("UTF-16BE con BOM") << QByteArray("\xFE\xFF") + QStringEncoder(QStringEncoder::Utf16BE)(righe)
                                      << int(Codifica::Utf16BE) << '\t' << D;
    // With no mark, the two bytes of "à" form a valid UTF-8 sequence, and that is what tells the
    // encoding.
    QTest::newRow("UTF-8 senza BOM, barre") << QByteArray("a|b|c\nCittà|x|y\n") << int(Codifica::Utf8) << '|' << D;
    // The byte E0 followed by a comma cannot be UTF-8, where E0 opens a sequence of three bytes,
    // so the file must be taken as Windows-1252.
    QTest::newRow("Windows-1252, virgole") << QByteArray("a,b\nCitt\xE0,y\n") << int(Codifica::Windows1252) << ',' << D;
    // Plain ASCII reads the same in both encodings; the expected answer is fixed at Windows-1252.
    QTest::newRow("solo ASCII") << QByteArray("a;b\nc;d\n") << int(Codifica::Windows1252) << ';' << D;
    // No separator occurs at all: the semicolon is the answer when there is nothing to choose by.
    QTest::newRow("un solo valore per riga")
        << QByteArray("Rossi\nBianchi\n") << int(Codifica::Windows1252) << ';' << D;
    // The separator given here is only there to fill the column: rilevamento() does not compare it
    // for an HTML table.
    QTest::newRow("Database.xls") << QByteArray("<html xmlns:o=\"x\"><head><meta http-equiv=\"Content-Type\" "
                                                "content=\"text/html; charset=windows-1252\"></head><body>"
                                                "<table x:str><tr><td>Campo 1</td></tr></table>")
                                  << int(Codifica::Windows1252) << ';' << H;
}

void TestImportazione::rilevamento() {
    QFETCH(QByteArray, dati);
    QFETCH(int, codifica);
    QFETCH(char, separatore);
    QFETCH(int, tipo);
    const FileImportato::Rilevato r = FileImportato::Rileva(scrivi("f.txt", dati));
    QCOMPARE(r.problema, Problema::Nessuno);
    QCOMPARE(int(r.formato.codifica), codifica);
    QCOMPARE(int(r.formato.tipo), tipo);
    // A separator has a meaning only for delimited text, so it is left out of the comparison for
    // HTML.
    if (tipo == int(FileImportato::Tipo::Delimitato))
        QCOMPARE(r.formato.separatore, separatore);
}

// The last column is the number of cards the check counts, and it matters only for rows where
// Rileva finds no problem; the others end there.
void TestImportazione::fileDifettosi_data() {
    QTest::addColumn<QByteArray>("dati"); // "-" a folder, "!" no file at all
    QTest::addColumn<int>("problema");
    QTest::addColumn<int>("schede");
    QTest::newRow("vuoto") << QByteArray() << int(Problema::Vuoto) << 0;
    // The length is given because the literal holds a zero byte, where a plain conversion would
    // stop. It is split after \x7F because the E that follows is a hexadecimal digit and would be
    // taken into the escape.
    QTest::newRow("binario") << QByteArray("\x7F" "ELF\x02\x01\x01\x00", 8) + QByteArray(500, '\x01')
                             << int(Problema::NonTesto) << 0;
    QTest::newRow("una cartella") << QByteArray("-") << int(Problema::Cartella) << 0;
    QTest::newRow("nessun file") << QByteArray("!") << int(Problema::Illeggibile) << 0;
    // Headings alone are not a fault: the file reads to its end and simply gives no cards.
    QTest::newRow("solo intestazioni") << QByteArray("Cognome;Nome\r\n") << int(Problema::Nessuno) << 0;
    // Three bytes are there, so this is not the empty file of the first row, but no value is left
    // once the mark is removed.
    QTest::newRow("solo il BOM") << QByteArray("\xEF\xBB\xBF") << int(Problema::SenzaValori) << 0;
    QTest::newRow("solo righe vuote") << QByteArray("\r\n\r\n   \r\n\t\n") << int(Problema::SenzaValori) << 0;
    // Rossi's row is complete before the open quote, so the check counts one card; yet not even
    // that one may be written.
    QTest::newRow("virgolette aperte alla fine")
        << QByteArray("Cognome;Nome\r\nRossi;Mario\r\nBianchi;\"Anna\r\n") << int(Problema::VirgoletteAperte) << 1;
}

void TestImportazione::fileDifettosi() {
    QFETCH(QByteArray, dati);
    QFETCH(int, problema);
    QFETCH(int, schede);
    QString percorso = file("f.csv");
    // The two markers stand for cases that bytes cannot describe: "-" makes a folder with the
    // file's name, "!" leaves the path with nothing on it.
    if (dati == "-")
        QVERIFY(QDir().mkdir(percorso));
    else if (dati != "!")
        scrivi("f.csv", dati);
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    // A problem may come out at either stage. When Rileva already reports it there is no format to
    // go on with; otherwise the same expected value is put to Esamina.
    if (r.problema != Problema::Nessuno) {
        QCOMPARE(int(r.problema), problema);
        return;
    }
    Mappatura m;
    m.intestazioni = true;
    m.colonna[0] = 0;
    const Esame esame = Esamina(percorso, r.formato, m, [](const Avviso &) {});
    QCOMPARE(int(esame.problema), problema);
    QCOMPARE(esame.schede, schede);
    // Nothing is written from a file that cannot be read to its end.
    const Scrittura s = Scrivi(file("Database.pro"), percorso, r.formato, m, ImprontaDi(percorso));
    if (problema != int(Problema::Nessuno)) {
        QCOMPARE(s.esito, EsitoScrittura::FileIlleggibile);
        // QFileInfo gives 0 for a missing file as well as for an empty one, so the test holds
        // whether or not Scrivi created the archive before giving up.
        QCOMPARE(QFileInfo(file("Database.pro")).size(), 0);
    }
}

// The headings have three columns, but the mapping points at the third and the fifth (2 and 4), so
// that one row falls short and the other goes past the headings.
void TestImportazione::righeCorteELunghe() {
    // A shorter row gets empty values; a longer one's extra values are columns of their own.
    const QString csv = scrivi("f.csv", "a;b;c\n1\n1;2;3;4;5\n");
    FileImportato::Formato f;
    Mappatura m;
    m.intestazioni = true;
    m.colonna[0] = 2;
    m.colonna[1] = 4;
    const Esame esame = Esamina(csv, f, m, [](const Avviso &) {});
    // The count follows the widest row, five values, and not the three headings.
    QCOMPARE(esame.colonne, 5);
    QCOMPARE(esame.schede, 1);
    // The row holding only "1" has nothing in columns 2 and 4. A row with no value for the mapped
    // fields counts as empty and gives no card, even though the file has text there.
    QCOMPARE(esame.righeVuote, 1);
    QCOMPARE(Scrivi(file("Database.pro"), csv, f, m, ImprontaDi(csv)).esito, EsitoScrittura::Scritte);
    const auto schede = schedeDi(file("Database.pro"));
    QCOMPARE(testo(schede[0], Campo::Campo01), QStringLiteral("3"));
    QCOMPARE(testo(schede[0], Campo::Campo02), QStringLiteral("5"));
}

// Each row sends one value to one destination and states what is stored and what the user is told.
// The destinations used are 0, 1 and 12 for text, 21 for the date, 22 for the notes and 23 for the
// flag.
void TestImportazione::regoleDeiValori_data() {
    QTest::addColumn<int>("destinazione");
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QString>("memorizzato");
    QTest::addColumn<QString>("esito"); // empty: stored as it stands
    // Blanks at the ends are removed with no notice, since nothing the user typed is lost.
    QTest::newRow("spazi attorno") << 0 << "  Rossi  "
                                   << "Rossi"
                                   << "";
    QTest::newRow("troppo lungo") << 0 << QString(60, u'x') << QString(50, u'x')
                                  << "Più lungo di 50 caratteri: verrà tagliato a 50.";
    // The limit belongs to the field: 250 characters fit whole in destination 12, while
    // destination 0 cuts at 50.
    QTest::newRow("lungo in un campo grande") << 12 << QString(250, u'y') << QString(250, u'y') << "";
    // The notice gathers the lost characters in the order they appear, ř and then č, instead of
    // giving one notice for each. The á is kept because Windows-1252 has it.
    QTest::newRow("caratteri mancanti") << 1 << "Dvořák čeho"
                                        << "Dvoák eho"
                                        << "I caratteri «řč» non possono essere memorizzati: verranno tolti.";
    // An "a" followed by a combining accent is two characters, and the accent alone has no
    // Windows-1252 code. Joined into "à" before the conversion, it is stored with no notice.
    QTest::newRow("accento composto dopo") << 1 << "Citta\u0300"
                                           << "Città"
                                           << "";
    // Whatever form is accepted, the date is stored as dd/mm/yyyy, day first, with zeros added.
    QTest::newRow("data d/m/yyyy") << 21 << "5/3/2014"
                                   << "05/03/2014"
                                   << "";
    QTest::newRow("data dd-mm-yyyy") << 21 << "05-03-2014"
                                     << "05/03/2014"
                                     << "";
    QTest::newRow("data dd.mm.yyyy") << 21 << "05.03.2014"
                                     << "05/03/2014"
                                     << "";
    QTest::newRow("data yyyy-mm-dd") << 21 << "2014-03-05"
                                     << "05/03/2014"
                                     << "";
    // As a workbook's formats show dates.
    QTest::newRow("data dd/mm/yy") << 21 << "05/03/24"
                                   << "05/03/2024"
                                   << "";
    // The century is worked out from two digits: 99 gives 1999 here, while 24 gives 2024 in the
    // row before.
    QTest::newRow("data d-mmm-yy") << 21 << "5-mar-99"
                                   << "05/03/1999"
                                   << "";
    QTest::newRow("data lunga") << 21 << "martedì, 5 marzo 2024"
                                << "05/03/2024"
                                << "";
    // The card holds only a date, so the time is dropped without a notice.
    QTest::newRow("data e ora") << 21 << "05/03/2024 10:30"
                                << "05/03/2024"
                                << "";
    // Without a day there is no date to store, and none is made up: the field stays empty and the
    // user is told.
    QTest::newRow("solo mese e anno") << 21 << "mar-24"
                                      << ""
                                      << "Non è una data valida: la data resterà vuota.";
    QTest::newRow("data inesistente") << 21 << "31/02/2014"
                                      << ""
                                      << "Non è una data valida: la data resterà vuota.";
    // Both separators must be the same; each is accepted on its own in the rows above.
    QTest::newRow("data con separatori misti") << 21 << "05/03-2014"
                                               << ""
                                               << "Non è una data valida: la data resterà vuota.";
    QTest::newRow("non una data") << 21 << "ieri"
                                  << ""
                                  << "Non è una data valida: la data resterà vuota.";
    QTest::newRow("segnala Sì") << 23 << "Sì"
                                << "Sì"
                                << "";
    // Capitals do not count in the words for the flag.
    QTest::newRow("segnala yes") << 23 << "YES"
                                 << "Sì"
                                 << "";
    QTest::newRow("segnala X") << 23 << "x"
                               << "Sì"
                               << "";
    QTest::newRow("segnala vero") << 23 << "Vero"
                                  << "Sì"
                                  << "";
    QTest::newRow("segnala 0") << 23 << "0"
                               << "No"
                               << "";
    // An unknown word gives "No" just as "0" does, but with a notice, because here the user's
    // meaning may be lost.
    QTest::newRow("segnala altro") << 23 << "forse"
                                   << "No"
                                   << "Non è un valore di segnalazione riconosciuto: la scheda non sarà segnalata.";
    QTest::newRow("tabulazione interna") << 22 << "a\tb"
                                         << "a b"
                                         << "Contiene interruzioni di riga o tabulazioni: diventeranno spazi.";
    // Escape, \x01 and \x7F each turn into a space, and the one left at the end does not remain:
    // "a", space, "[1mb", space, "c". The literal is split before the "c" because that is a
    // hexadecimal digit.
    QTest::newRow("caratteri di controllo") << 0 << QStringLiteral("a\x1B[1mb\x01" "c\x7F")
                                            << "a [1mb c"
                                            << "Contiene caratteri di controllo, che non si vedono: diventeranno spazi.";
}

// Calls ConvertiRiga directly on a row built by hand, with no file, so that a failure points at
// the rule for the value and not at the reading.
void TestImportazione::regoleDeiValori() {
    QFETCH(int, destinazione);
    QFETCH(QString, valore);
    QFETCH(QString, memorizzato);
    QFETCH(QString, esito);
    Mappatura m;
    // Column 1, not 0: the row carries "altro" in front, so a conversion that ignored the mapping
    // would store the wrong value.
    m.colonna[std::size_t(destinazione)] = 1;
    // The row as the file reader gives it.
    FileImportato::RigaGrezza riga;
    for (const QString &v : {QStringLiteral("altro"), valore}) {
        const QByteArray b = v.toUtf8();
        // The row holds raw bytes and is decoded only when converted, so the encoding passed to
        // ConvertiRiga must be the one used here, UTF-8.
        riga.aggiungi(b.constData(), b.size());
    }
    TScheda s;
    QStringList esiti;
    // The row must be accepted even when its only mapped value is refused, as with "ieri" for a
    // date. A QCOMPARE failing inside the function leaves only that function; Qt Test still
    // records the failure.
    QVERIFY(
        ConvertiRiga(riga, FileImportato::Codifica::Utf8, m, &s,
                     [&](int colonna, const QString &v, qint64 lunghezza, const QString &e) {
                         QCOMPARE(colonna, 1);
                         QCOMPARE(v, valore);
                         QCOMPARE(lunghezza, v.size());
                         esiti << e;
                     }));
    const Campo campo = CampoDi(destinazione);
    // The flag is read through its own function and turned into the words of the table; the other
    // fields are compared as text.
    QCOMPARE(campo == Campo::Segnalato ? (LeggiSegnalato(s) == true ? QStringLiteral("Sì") : QStringLiteral("No"))
                                       : testo(s, campo),
             memorizzato);
    QCOMPARE(esiti, esito.isEmpty() ? QStringList() : QStringList{esito});
}

void TestImportazione::mappaturaPerIntestazioni() {
    // Case, accents and blanks do not count; each column goes to one place only; the
    // place's own names serve as well as the titles.
    const Mappatura m =
        MappaturaAutomatica({"  COGNOME ", "citta", "Note", "cognome", "Segnalato", "Campo 5", "x"}, Titoli);
    QVERIFY(m.intestazioni);
    // "  COGNOME " in column 0 takes the destination first, and the later "cognome" in column 3
    // finds it already used.
    QCOMPARE(m.colonna[0], 0);
    QCOMPARE(m.colonna[2], 1);
    // "Campo 5" is the field's own name and counts from 1, so it leads to destination 4, which
    // Titoli calls "Cellulare".
    QCOMPARE(m.colonna[4], 5);
    QCOMPARE(m.colonna[22], 2);
    QCOMPARE(m.colonna[23], 4);
    // The second "cognome" must go nowhere: no destination may point at column 3.
    QCOMPARE(std::count(m.colonna.begin(), m.colonna.end(), 3), 0);
    // A first row of plain values matches no title, so it must be kept as a card and not skipped
    // as headings.
    QVERIFY(!MappaturaAutomatica({"Rossi", "Mario", "05/03/2014"}, Titoli).intestazioni);
}

void TestImportazione::esportaEReimporta() {
    // An export made in one archive folder, imported into an empty one, gives the same cards.
    std::vector<TScheda> originali;
    QByteArray dati;
    for (int n = 1; n <= 40; ++n) {
        TScheda s{};
        // The text has the characters that HTML must escape, and others that are a single byte
        // above ASCII in Windows-1252. The two numbers tell field and card apart, so a shift by a
        // column or a row would show.
        for (int k = 1; k <= 20; ++k)
            CampoDaTesto(s, campoTesto(k), QStringLiteral("%1 <&> città € «%2»").arg(k).arg(n));
        // "=1+1" looks like a formula and the "007" of the notes like a number: both must come
        // back as the text they were.
        CampoDaTesto(s, Campo::Codice, QStringLiteral("=1+%1").arg(n));
        // The day runs from 1 to 28, so the date exists whatever n is: n = 27 gives 28, n = 28
        // goes back to 01, and n = 40 gives 13.
        CampoDaTesto(s, Campo::Data, QStringLiteral("%1/03/2014").arg(n % 28 + 1, 2, 10, QLatin1Char('0')));
        // Every third card has no note, so an empty cell must come back empty and not take its
        // neighbour's value.
        CampoDaTesto(s, Campo::Note, n % 3 ? QStringLiteral("007") : QString());
        ScriviSegnalato(s, n % 2);
        originali.push_back(s);
        // The card file is nothing but the TScheda records one after the other, so their bytes in
        // memory can be written as they are.
        dati += QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
    }
    scrivi("Database.pro", dati);
    TabellaSchede tabella;
    tabella.carica(file("Database.pro"));
    QCOMPARE(DatabaseXls::Scrivi(file("Database.xls"), tabella), DatabaseXls::Esito::Scritto);

    const FileImportato::Rilevato r = FileImportato::Rileva(file("Database.xls"));
    QCOMPARE(r.formato.tipo, FileImportato::Tipo::TabellaHtml);
    FileImportato::Lettore lettore(file("Database.xls"), r.formato);
    QStringList intestazioni;
    QVERIFY(lettore.prossima(intestazioni));
    const Mappatura m = MappaturaAutomatica(intestazioni, Titoli); // by its own header row
    // The export has its columns in the order of the destinations, so the mapping found by name
    // must send each one to its own number.
    for (int d = 0; d < Destinazioni; ++d)
        QCOMPARE(m.colonna[std::size_t(d)], d);
    int avvisi = 0;
    QCOMPARE(Esamina(file("Database.xls"), r.formato, m, [&](const Avviso &) { ++avvisi; }).schede, 40);
    // What a card already held fits a card again, so no value may be cut, changed or reported.
    QCOMPARE(avvisi, 0);
    // The import goes to a folder of its own: in the first one the cards would be added after the
    // 40 already there, and the numbers would no longer match.
    QDir().mkdir(file("altra"));
    QCOMPARE(Scrivi(file("altra/Database.pro"), file("Database.xls"), r.formato, m, ImprontaDi(file("Database.xls"))).esito, EsitoScrittura::Scritte);
    const auto importate = schedeDi(file("altra/Database.pro"));
    QCOMPARE(importate.size(), originali.size());
    for (std::size_t i = 0; i < originali.size(); ++i)
        for (int d = 0; d < Destinazioni; ++d)
            QCOMPARE(testo(importate[i], CampoDi(d)), testo(originali[i], CampoDi(d)));
}

void TestImportazione::discoPienoRipristina() {
    // A full disk midway: the card file goes back to exactly what it was, a damaged tail
    // included.
    QByteArray prima;
    for (int n = 0; n < 3; ++n) {
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QStringLiteral("esistente %1").arg(n));
        prima += QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
    }
    // A piece shorter than a card, as an interrupted write would leave. It makes the check
    // stricter: going back to a whole number of cards would not be enough.
    prima += QByteArray(100, '\x7F'); // a fragment
    scrivi("Database.pro", prima);
    QByteArray csv;
    for (int n = 0; n < 2000; ++n)
        csv += "Nuova " + QByteArray::number(n) + ";x\n";
    const QString percorso = scrivi("f.csv", csv);
    Mappatura m;
    m.colonna[0] = 0;
    Scrittura s;
    {
        // Room for 300 cards out of 2000, so the write fails after it has begun and there is
        // something to undo. The block ends the limit before the file is read back.
        DiscoPieno disco(prima.size() + 300 * DimensioneScheda);
        s = Scrivi(file("Database.pro"), percorso, FileImportato::Formato{}, m, ImprontaDi(percorso));
    }
    QCOMPARE(s.esito, EsitoScrittura::NonScritte);
    QFile f(file("Database.pro"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Byte for byte, the fragment included: neither the new cards nor any repair of the old tail
    // may remain.
    QCOMPARE(f.readAll(), prima);
}

// Two refusals and then a success on the same archive: after each refusal the file must be as
// before, and nothing may be left behind that stops the next import.
void TestImportazione::altraCopiaOInterruzione() {
    const QByteArray prima(2 * DimensioneScheda, '\0');
    scrivi("Database.pro", prima);
    const QString percorso = scrivi("f.csv", "a\nb\nc\n");
    Mappatura m;
    m.colonna[0] = 0;
    {
        // Another running copy in the middle of its own long write.
        const int fd = ::open(QFile::encodeName(file("Database.pro")).constData(), O_RDWR);
        // A flock belongs to the opening of the file and not to the process, so this descriptor
        // shuts out the one Scrivi opens just as another program would. Closing it releases the
        // lock.
        QCOMPARE(::flock(fd, LOCK_EX), 0);
        QCOMPARE(Scrivi(file("Database.pro"), percorso, FileImportato::Formato{}, m, ImprontaDi(percorso)).esito, EsitoScrittura::Occupato);
        ::close(fd);
    }
    QByteArray righe;
    for (int n = 0; n < 5000; ++n)
        righe += "r" + QByteArray::number(n) + "\n";
    const QString lungo = scrivi("lungo.csv", righe);
    // The last argument is told of the progress, and its answer decides: false stops the write.
    // The 5000 rows make the file long enough for it to be asked.
    QCOMPARE(
        Scrivi(file("Database.pro"), lungo, FileImportato::Formato{}, m, ImprontaDi(lungo), [](qint64, qint64) { return false; }).esito,
        EsitoScrittura::Interrotta);
    QFile f(file("Database.pro"));
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Read before the successful write: the two cards of zeros must have come through both the
    // busy archive and the interruption.
    QCOMPARE(f.readAll(), prima);
    const Scrittura s = Scrivi(file("Database.pro"), percorso, FileImportato::Formato{}, m, ImprontaDi(percorso));
    QCOMPARE(s.esito, EsitoScrittura::Scritte);
    // Two cards were there, so the three new ones are 3, 4 and 5. The mapping has no headings set,
    // which is why "a" is a card too.
    QCOMPARE(s.primo, 3);
    QCOMPARE(s.ultimo, 5);
}

namespace {

// Memory: the peak of this process's resident set is reset, then read back above the
// level before (Linux: /proc/self/clear_refs, VmHWM).
qint64 kB(const char *voce) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    // An entry looks like "VmRSS:     1234 kB": the name is cut off, then the blanks, and the
    // first word left is the number. Gives 0 when the entry is not found.
    for (const QByteArray &riga : f.readAll().split('\n'))
        if (riga.startsWith(voce))
            return riga.mid(qsizetype(std::strlen(voce))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Runs the work and returns, in MB, how far the resident memory rose above its level just before.
// Whatever the work is to be charged for must happen inside it.
qint64 piccoSopra(const std::function<void()> &lavoro) {
    QFile azzera(QStringLiteral("/proc/self/clear_refs"));
    if (azzera.open(QIODevice::WriteOnly))
        azzera.write("5");
    // Closing sends out the buffered write, so the peak is reset before the starting level is
    // read; later, it would hide part of what the work used.
    azzera.close();
    const qint64 prima = kB("VmRSS:");
    lavoro();
    return (kB("VmHWM:") - prima) / 1024;
}

// A file written in pieces, so that making it costs the test no memory.
QString scriviAPezzi(const QString &percorso, const QByteArray &inizio, const QByteArray &pezzo, int volte,
                     const QByteArray &fine) {
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly)) {
        f.write(inizio);
        // The same piece is written over and over: 40 times 1 MB makes a 40 MB value with only one
        // piece in memory.
        for (int i = 0; i < volte; ++i)
            f.write(pezzo);
        f.write(fine);
    }
    return percorso;
}

} // namespace

void TestImportazione::valoriEnormi_data() {
    // Files that took gigabytes or froze the reading: each value is read only as far as a
    // card can hold it, each notice keeps the start of its value, and an HTML table is read
    // in one pass whatever closes its rows.
    QTest::addColumn<QByteArray>("inizio");
    QTest::addColumn<QByteArray>("pezzo");
    QTest::addColumn<int>("volte");
    QTest::addColumn<QByteArray>("fine");
    QTest::addColumn<int>("schede");
    QTest::addColumn<qint64>("lunghezza"); // of the first notice's value, -1 when it is whole
    // The length expected in the notice is that of the value in the file, 40 × 1048576 characters,
    // though only its start is kept.
    QTest::newRow("un valore di 40 MB") << QByteArray("Cognome;Nome\r\nRossi;") << QByteArray(1 << 20, 'x') << 40
                                         << QByteArray("\r\n") << 1 << qint64(40) * (1 << 20);
    // Here no single value is huge, but there is a notice for each row: 5000 values of 10000
    // characters, at two bytes each, would take about 100 MB if the notices held them whole.
    QTest::newRow("cinquemila note di diecimila caratteri")
        << QByteArray("Cognome;Note\r\n") << "Rossi;" + QByteArray(10000, 'n') + "\r\n" << 5000 << QByteArray()
        << 5000 << qint64(10000);
    // Neither the rows nor the cells are closed: each <tr> or <td> must end the one before it.
    // Searching ahead for the missing </tr> at every row would read the rest of the file 10000
    // times.
    QTest::newRow("tabella HTML di 20 MB senza </tr>")
        << QByteArray("<html><body><table><tr><td>Campo 1<td>Note")
        << "<tr><td>Rossi<td>" + QByteArray(2000, 'z') << 10000 << QByteArray("</table>") << 10000 << qint64(2000);
    QTest::newRow("una cella HTML di 40 MB") << QByteArray("<table><tr><td>Campo 1<td>Note<tr><td>Rossi<td>")
                                              << QByteArray(1 << 20, 'y') << 40 << QByteArray("</table>") << 1
                                              << qint64(40) * (1 << 20);
}

// The same two columns are mapped for text and for HTML: the first to destination 0, the second to
// the notes, which is where the long values go.
void TestImportazione::valoriEnormi() {
    QFETCH(QByteArray, inizio);
    QFETCH(QByteArray, pezzo);
    QFETCH(int, volte);
    QFETCH(QByteArray, fine);
    QFETCH(int, schede);
    QFETCH(qint64, lunghezza);
    const QString percorso = scriviAPezzi(file("grande"), inizio, pezzo, volte, fine);
    pezzo.clear();
    Esame esame;
    std::vector<Avviso> avvisi;
    // Detection, check and writing are measured together, with the notices kept as they come,
    // because the user's list of notices is part of the cost.
    const qint64 mb = piccoSopra([&] {
        const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
        QCOMPARE(r.problema, Problema::Nessuno);
        Mappatura m;
        m.intestazioni = true;
        m.colonna[0] = 0;
        m.colonna[22] = 1; // the notes
        esame = Esamina(percorso, r.formato, m, [&](const Avviso &a) { avvisi.push_back(a); });
        // The fingerprint from the check is handed to the write, which thus accepts only the very
        // file that was examined.
        QCOMPARE(Scrivi(file("Database.pro"), percorso, r.formato, m, esame.impronta).esito,
                 EsitoScrittura::Scritte);
    });
    QCOMPARE(esame.schede, schede);
    if (lunghezza != -1) {
        QVERIFY(!avvisi.empty());
        // A notice carries the true length apart from its text, which is cut to 60 characters at
        // most.
        QCOMPARE(avvisi.front().lunghezza, lunghezza);
        QVERIFY(avvisi.front().valore.size() <= 60);
        QVERIFY(avvisi.front().esito.startsWith(QStringLiteral("Più lungo di")));
    }
#if !defined(__SANITIZE_ADDRESS__) // whose shadow memory and quarantine are counted too
    // The limit is below the size of the single 40 MB value, so a reader that held such a value
    // whole could not pass.
    QVERIFY2(mb < 30, qPrintable(QStringLiteral("%1 MB").arg(mb)));
#endif
    const auto lette = schedeDi(file("Database.pro"));
    QCOMPARE(int(lette.size()), schede);
    // The last card is the one to look at: it is right only if the rows after the first long value
    // were still split in the right places.
    QCOMPARE(testo(lette.back(), Campo::Campo01), QStringLiteral("Rossi"));
}

void TestImportazione::righeDelFileConRigheVuote() {
    // Blank lines (of LF, CRLF and CR), a value over two lines: a notice names the file's
    // line the row begins on, as an editor shows it; so does a quote left open. The same
    // whether the text comes whole or a byte at a time (a CRLF cut between blocks).
    const QByteArray testo = "Cognome;Data\n\nRossi;05/03/2024\r\n\r\n\"Bianchi\nAnna\";01/01/2000\r\r"
                             "Verdi;31/02/2024\n   \nNeri;\"aperte\n";
    const QString csv = scrivi("vuote.csv", testo);
    FileImportato::Formato f;
    f.separatore = ';';
    f.codifica = Codifica::Utf8;
    Mappatura m;
    m.intestazioni = true;
    m.colonna[0] = 0;
    m.colonna[21] = 1;
    QList<Avviso> avvisi;
    const Esame esame = Esamina(csv, f, m, [&](const Avviso &a) { avvisi.append(a); });
    QCOMPARE(esame.problema, Problema::VirgoletteAperte);
    // Counting the lines one by one: headings 1, blank 2, Rossi 3, blank 4, Bianchi 5 and 6, blank
    // 7, Verdi 8, blanks 9, Neri 10. The quote that stays open is on the last of these.
    QCOMPARE(esame.rigaProblema, 10);
    QCOMPARE(avvisi.size(), 2);
    QCOMPARE(avvisi[0].riga, 5); // Bianchi's line break
    QCOMPARE(avvisi[1].riga, 8); // Verdi's impossible date
    // One byte at a time, the CR and LF of Rossi's line arrive in separate calls; they must still
    // count as one line end, or every later row would be numbered one too high.
    for (const bool aByte : {false, true}) {
        FileImportato::LettoreCsv lettore(';', true, true);
        if (aByte)
            for (const char c : testo)
                lettore.leggi(&c, 1);
        else
            lettore.leggi(testo.constData(), std::size_t(testo.size()));
        // False, because the text ends inside a quoted value.
        QVERIFY(!lettore.fine());
        QList<qint64> linee;
        for (const FileImportato::RigaGrezza &r : lettore.righe)
            linee << r.linea;
        // Only finished rows that hold something are listed: the blank lines are counted but give
        // no row, and Neri's is still open at the end.
        QCOMPARE(linee, QList<qint64>({1, 3, 5, 8}));
        QCOMPARE(lettore.lineaVirgolette(), 10);
    }
}

void TestImportazione::virgoletteSpaiate() {
    // A stray quote in the middle: the row where the quoted value starts is named; read
    // with no quoting, the same file gives its cards.
    const QString tsv = scrivi("f.tsv", "Cognome\tNote\r\nRossi\tuno\r\nBianchi\t\"due\r\nVerdi\ttre\r\n");
    FileImportato::Formato f;
    f.separatore = '\t';
    Mappatura m;
    m.intestazioni = true;
    m.colonna[0] = 0;
    m.colonna[22] = 1;
    const Esame esame = Esamina(tsv, f, m, [](const Avviso &) {});
    QCOMPARE(esame.problema, Problema::VirgoletteAperte);
    QCOMPARE(esame.rigaProblema, 3);
    // Without quoting, the mark is a character like any other: the three rows come apart again and
    // Bianchi's note keeps it, as "due with the quote in front.
    f.virgolette = false;
    const Esame senza = Esamina(tsv, f, m, [](const Avviso &) {});
    QCOMPARE(senza.problema, Problema::Nessuno);
    QCOMPARE(senza.schede, 3);
    QCOMPARE(Scrivi(file("Database.pro"), tsv, f, m, senza.impronta).esito, EsitoScrittura::Scritte);
    QCOMPARE(testo(schedeDi(file("Database.pro"))[1], Campo::Note), QStringLiteral("\"due"));
}

void TestImportazione::fileCambiatoDopoLaVerifica_data() {
    QTest::addColumn<QByteArray>("dopo");
    QTest::addColumn<bool>("stessoMomento"); // the change keeps the file's time
    QTest::newRow("altre schede") << QByteArray("Cognome\r\nX\r\nY\r\n") << false;
    QTest::newRow("solo l'intestazione") << QByteArray("Cognome\r\n") << false;
    // "Rossa" has as many letters as "Rossi", and the test puts the old time back: size and time
    // match, so only the contents can show the change.
    QTest::newRow("un byte, stessa dimensione e ora") << QByteArray("Cognome\r\nRossa\r\nBianchi\r\n") << true;
}

void TestImportazione::fileCambiatoDopoLaVerifica() {
    QFETCH(QByteArray, dopo);
    QFETCH(bool, stessoMomento);
    const QString csv = scrivi("f.csv", "Cognome\r\nRossi\r\nBianchi\r\n");
    Mappatura m;
    m.intestazioni = true;
    m.colonna[0] = 0;
    const Esame esame = Esamina(csv, FileImportato::Formato{}, m, [](const Avviso &) {});
    QCOMPARE(esame.schede, 2);
    // Taken before the file is written again, which would give it a new time.
    const QDateTime quando = QFileInfo(csv).lastModified();
    scrivi("f.csv", dopo);
    if (stessoMomento) {
        QFile f(csv);
        // The time can be set only on an open file, and ReadWrite opens it without emptying it.
        QVERIFY(f.open(QIODevice::ReadWrite) && f.setFileTime(quando, QFileDevice::FileModificationTime));
    }
    // The fingerprint must be the one from the check. One taken now would describe the changed
    // file, and the difference would go unseen.
    const Scrittura s = Scrivi(file("Database.pro"), csv, FileImportato::Formato{}, m, esame.impronta);
    QCOMPARE(s.esito, EsitoScrittura::FileCambiato);
    QCOMPARE(QFileInfo(file("Database.pro")).size(), 0);
}

void TestImportazione::soloFileOrdinari() {
    // A named pipe would block the opening for ever: refused at once, as a device is.
    const QString fifo = file("tubo");
    // Nobody opens the other end, so a plain open for reading would wait here without end.
    // /dev/zero is the other trap: it opens at once but its bytes never finish.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &percorso : {fifo, QStringLiteral("/dev/zero")}) {
        QCOMPARE(FileImportato::Rileva(percorso).problema, Problema::NonRegolare);
        // The reader can be built on a path it will refuse: it then gives no rows, and problema()
        // tells why.
        FileImportato::Lettore lettore(percorso, FileImportato::Formato{});
        QStringList valori;
        QVERIFY(!lettore.prossima(valori));
        QCOMPARE(lettore.problema(), Problema::NonRegolare);
    }
}

void TestImportazione::fileCheCresceLettoFinoAllaDimensioneIniziale() {
    // A file that another program goes on writing is read as it was when it was opened:
    // the check ends there (and the write, which then finds it changed, refuses it).
    const QString csv = scrivi("cresce.csv", "Cognome\r\nRossi\r\n");
    // From here on the name covers the method file(), so the path has to be made before.
    FileImportato::FileLetto file;
    QCOMPARE(file.apri(csv), Problema::Nessuno);
    QFile altro(csv);
    // The bytes are added after apri() and before the first read, so a reader that simply went on
    // to the end of the file would meet them.
    QVERIFY(altro.open(QIODevice::Append) && altro.write(QByteArray(100000, 'x')) == 100000);
    altro.close();
    QByteArray tutto, blocco;
    // The end is an empty block and not a false result: leggi() must still return true on that
    // last call.
    do {
        QVERIFY(file.leggi(blocco, 4096));
        tutto += blocco;
    } while (!blocco.isEmpty());
    // Only the 16 bytes present at the opening, with none of the 100000 added later.
    QCOMPARE(tutto, QByteArray("Cognome\r\nRossi\r\n"));
    QVERIFY(file.fine());
}

// Runs the tests on a QCoreApplication, with no need of a display. The .moc file is included below
// because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestImportazione)
#include "tst_importazione.moc"

// The other spreadsheet formats both ways: export to .xlsx, .ods and CSV and import of the
// same into an empty archive gives identical cards; workbooks as LibreOffice saves them;
// the CSV formula guard; damaged and hostile workbooks refused.
#include "AltriFormati.h"
#include "Archivio.h"
#include "DiscoPieno.h"
#include "FileImportato.h"
#include "FormatoNumero.h"
#include "Importazione.h"
#include "ProtezioneCsv.h"
#include "TabellaSchede.h"
#include "ValoriFoglio.h"

#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QtTest>

#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <zip.h>
#include <zlib.h>

using AltriFormati::Formato;
using FileImportato::Problema;

namespace {

// A card written as plain text, easy to list in a test; scheda() turns it into the stored record,
// both to fill the archive and to give the expected value after a round trip.
struct Carta {
    QStringList campi; // Campo01 ... as far as given
    QString codice, data, note;
    bool segnalata = false;
    bool senzaSegnalazione = false; // the flag neither "Sì" nor "No", as in an all-zero card
};

TScheda scheda(const Carta &c) {
    // Zero-filled first, so that fields a Carta leaves out hold no stray bytes when cards are
    // compared.
    TScheda s{};
    // campoTesto counts fields from 1 and the list from 0, hence the n - 1. Fields beyond the
    // given ones stay empty.
    for (int n = 1; n <= c.campi.size(); ++n)
        CampoDaTesto(s, campoTesto(n), c.campi[n - 1]);
    CampoDaTesto(s, Campo::Codice, c.codice);
    CampoDaTesto(s, Campo::Data, c.data);
    CampoDaTesto(s, Campo::Note, c.note);
    // ScriviSegnalato records either yes or no; the third state, neither of them, is reached only
    // by leaving the zeroed flag untouched.
    if (!c.senzaSegnalazione)
        ScriviSegnalato(s, c.segnalata);
    return s;
}

// Cards whose values a spreadsheet would otherwise turn into numbers, dates or formulas.
const QList<Carta> Carte = {
    {{QStringLiteral("007"), QStringLiteral("=1+1"), QStringLiteral("+39 06 1234"), QStringLiteral("-5"),
      QStringLiteral("@SOMMA(A1)"), QStringLiteral("'=gia protetto"), QStringLiteral("''"), QStringLiteral("'90")},
     QStringLiteral("C-001"), QStringLiteral("05/03/2024"), QStringLiteral("Note; con, separatori \"e\" virgolette"),
     true},
    {{QStringLiteral("Città di Forlì"), QStringLiteral("a  due   spazi"), QStringLiteral("<b>&amp;</b>"),
      QStringLiteral("1,5"), QStringLiteral("1.0E+3"), QStringLiteral("VERO"), QStringLiteral("€ 12,50 ©")},
     QStringLiteral("0012"), QStringLiteral("29/02/2024"), QString(), false},
    {{QStringLiteral("Antico"), QString(), QString(), QStringLiteral("dopo tre vuoti")}, QStringLiteral("X"),
     QStringLiteral("01/01/1850"), QStringLiteral("31/12/1999"), false},
    {{}, QString(), QString(), QString(), false},
    // Escapes of the .xlsx format as text, a wholly empty card (its flag empty too: only
    // its number says it is there) and a card after it.
    {{QStringLiteral("a_x0041_b"), QStringLiteral("_x005F_")}, QStringLiteral("E"), QString(), QString(), false},
    {{}, QString(), QString(), QString(), false, true},
    {{QStringLiteral("dopo la vuota")}, QStringLiteral("F"), QString(), QString(), false},
};

// Reads one part with the system's unzip, so that the written files are checked by a reader
// independent of the program's own. Where unzip is not installed the result is empty and the
// comparisons fail.
QByteArray eseguiUnzip(const QString &zip, const QString &parte) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), zip, parte});
    p.waitForFinished();
    return p.readAllStandardOutput();
}

// A ZIP of the given parts, made with libzip.
void scriviZip(const QString &percorso, const QList<QPair<QByteArray, QByteArray>> &parti, bool cifrato = false) {
    int errore = 0;
    zip_t *z = zip_open(QFile::encodeName(percorso).constData(), ZIP_CREATE | ZIP_TRUNCATE, &errore);
    QVERIFY(z);
    // libzip does not copy the buffers and reads them only in zip_close, so they have to outlive
    // the loop. A growing vector moves the QByteArray objects but not the bytes they point to,
    // which keeps the earlier pointers valid.
    std::vector<QByteArray> tenuti;
    for (const auto &[nome, contenuto] : parti) {
        tenuti.push_back(contenuto);
        // The last argument, 0, tells libzip not to free the buffer, which belongs to tenuti.
        zip_source_t *s = zip_source_buffer(z, tenuti.back().constData(), zip_uint64_t(contenuto.size()), 0);
        const zip_int64_t i = zip_file_add(z, nome.constData(), s, 0);
        QVERIFY(i >= 0);
        // Encryption is set entry by entry through the index that zip_file_add returned; the names
        // stay readable, and only the contents need the password.
        if (cifrato)
            QCOMPARE(zip_file_set_encryption(z, zip_uint64_t(i), ZIP_EM_AES_256, "segreta"), 0);
    }
    // The archive is compressed and written here, so an error in a source or on the disk shows up
    // in this result and not in the calls above.
    QCOMPARE(zip_close(z), 0);
}

// A reader finds the workbook by following this relation rather than by a fixed path, so a
// hand-made .xlsx needs it even with a single sheet.
const QByteArray RelazioniRadice(
    "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>");

// An .xlsx of one sheet whose sheetData is given, with two shared texts.
QList<QPair<QByteArray, QByteArray>> libro(const QByteArray &righe, bool fogli = true) {
    // The order of the parts matters to the tests: they change the workbook's relations as
    // parti[2], the shared texts as parti[3] and the sheet as the last one. Shared text 0 is
    // "Campo 1"; text 1 is "Rossi", split into two runs and followed by a phonetic reading that
    // must not join the value. With fogli false the workbook lists no sheet at all.
    return {{"_rels/.rels", RelazioniRadice},
            {"xl/workbook.xml",
             "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
             "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
                 + QByteArray(fogli ? "<sheet name=\"Uno\" sheetId=\"1\" r:id=\"rId1\"/>" : "")
                 + "</sheets></workbook>"},
            {"xl/_rels/workbook.xml.rels",
             "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
             "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
             "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
             "sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
            {"xl/sharedStrings.xml",
             "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>Campo 1</t></si>"
             "<si><r><t>Ros</t></r><r><t>si</t></r><rPh><t>ロッシ</t></rPh></si></sst>"},
            {"xl/worksheets/sheet1.xml",
             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>" + righe
                 + "</sheetData></worksheet>"}};
}

} // namespace

// Most tests write or build a file in m_dir and read it back through FileImportato and
// Importazione, the path a user's import takes. init gives each data row a fresh folder and a card
// file holding Carte.
class TestAltriFormati : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void andataERitorno_data();
    void andataERitorno();
    void celleDelFoglio();
    void protezioneCsv_data();
    void protezioneCsv();
    void comeLoSalvaLibreOffice_data();
    void comeLoSalvaLibreOffice();
    void numeriComeMostrati_data();
    void numeriComeMostrati();
    void formatiNumerici_data();
    void formatiNumerici();
    void formatiComeLiMostraLibreOffice_data();
    void formatiComeLiMostraLibreOffice();
    void odsComeLoLeggeLibreOffice();
    void odsTagliatoAiConfiniDeiBlocchi();
    void cartelleRifiutate_data();
    void cartelleRifiutate();
    void celleInLibroFattoAMano();
    void contenitoriRifiutati_data();
    void contenitoriRifiutati();
    void fileCheEsaurirebbero_data();
    void fileCheEsaurirebbero();
    void scritturaFallitaLasciaIlVecchio();
    void moltePagineEFileCambiato();

private:
    QString file(const QString &nome) const { return m_dir->filePath(nome); }
    // The cards into the card file of the test, and the grid over it.
    void archivio(const QList<Carta> &carte);
    // The file imported into a new archive; its cards.
    std::vector<TScheda> importa(const QString &percorso, const QStringList &titoli = {});

    // Replaced for every data row, and the old folder goes with its files, so fixed names such as
    // Database.pro can be used again.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The grid belongs to the test object and outlives a single test. init reloads its cards, but
    // titles set on it have to be cleared by the test that set them.
    TabellaSchede m_tabella;
};

void TestAltriFormati::init() {
    m_dir = std::make_unique<QTemporaryDir>();
    archivio(Carte);
}

void TestAltriFormati::archivio(const QList<Carta> &carte) {
    // Cards are appended, so an earlier file has to go first: tests that call this again want the
    // new cards alone.
    QFile::remove(file("Database.pro"));
    TArchivio a(file("Database.pro"));
    a.Apri();
    for (const Carta &c : carte)
        a.AccodaScheda(scheda(c));
    // Closed before the grid loads the same path, so that it finds the file complete.
    a.Chiudi();
    m_tabella.carica(file("Database.pro"));
}

// Runs the whole import in its required order: recognise the file, read its header, map the
// columns, check every row, write. A file refused on detection or not fully written gives an empty
// list, which the callers' count of cards then catches.
std::vector<TScheda> TestAltriFormati::importa(const QString &percorso, const QStringList &titoli) {
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    if (r.problema != Problema::Nessuno)
        return {};
    // One row is enough here, since the mapping is drawn from the header alone.
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(percorso, r.formato, 1);
    const Importazione::Mappatura m = Importazione::MappaturaAutomatica(a.righe.at(0), titoli);
    const QString nuovo = file(QStringLiteral("importate.pro"));
    // Some tests import more than once; without the removal the cards of the previous import would
    // be counted too.
    QFile::remove(nuovo);
    const Importazione::Esame e = Importazione::Esamina(percorso, r.formato, m, [](const Importazione::Avviso &) {});
    // The check has to come first because Scrivi takes the impronta that Esamina returned.
    if (Importazione::Scrivi(nuovo, percorso, r.formato, m, e.impronta).esito != Importazione::EsitoScrittura::Scritte)
        return {};
    TArchivio archivio(nuovo);
    archivio.Apri();
    std::vector<TScheda> schede;
    // Cards are numbered from 1 to NumeroSchede() inclusive.
    for (int n = 1; n <= archivio.NumeroSchede(); ++n)
        schede.push_back(archivio.LeggiScheda(n));
    return schede;
}

void TestAltriFormati::andataERitorno_data() {
    QTest::addColumn<Formato>("formato");
    QTest::addColumn<QString>("nome");
    QTest::newRow("xlsx") << Formato::Xlsx << "schede.xlsx";
    QTest::newRow("ods") << Formato::Ods << "schede.ods";
    QTest::newRow("csv ;") << Formato::CsvPuntoEVirgola << "schede.csv";
    QTest::newRow("csv ,") << Formato::CsvVirgola << "schede.csv";
    // The name does not decide what a file is: its content does.
    QTest::newRow("xlsx named .csv") << Formato::Xlsx << "rinominato.csv";
}

void TestAltriFormati::andataERitorno() {
    QFETCH(Formato, formato);
    QFETCH(QString, nome);
    // The header names each field by its title, as a spreadsheet user expects: a field
    // without one by its own name, a title given twice with its field's.
    QStringList titoli(NumeroCampiTesto);
    // The first and third titles differ only in case and count as the same title: the first keeps
    // it bare, while the third gets its field's name in brackets.
    titoli[0] = QStringLiteral("Cognome");
    titoli[1] = QStringLiteral("Nome");
    titoli[2] = QStringLiteral("cognome");
    m_tabella.impostaTitoli(titoli);
    QCOMPARE(AltriFormati::Scrivi(file(nome), formato, m_tabella), EsitoEsportazione::Scritto);
    const FileImportato::Rilevato r = FileImportato::Rileva(file(nome));
    const QStringList testa = Importazione::LeggiAnteprima(file(nome), r.formato, 1).righe.at(0);
    // "N." takes the first place, so field n stands at index n: the third field is testa[3], and
    // the fields without a title from the fourth on show their own names.
    QCOMPARE(testa.mid(0, 6), (QStringList{QStringLiteral("N."), QStringLiteral("Cognome"), QStringLiteral("Nome"),
                                           QStringLiteral("cognome (Campo 3)"), QStringLiteral("Campo 4"),
                                           QStringLiteral("Campo 5")}));
    // The grid is shared by all the tests, so the titles are cleared here. The import does not
    // miss them, as it gets its own list.
    m_tabella.impostaTitoli({});
    // Every card comes back byte for byte, the empty one too (its flag column says "No"),
    // the titled columns found by their titles.
    const std::vector<TScheda> schede = importa(file(nome), titoli);
    QCOMPARE(int(schede.size()), Carte.size());
    // Compared field by field rather than as whole records, so that a failure names the card and
    // the field.
    for (int i = 0; i < int(schede.size()); ++i)
        for (int c = 0; c < Importazione::Destinazioni; ++c)
            // A flag that was neither comes back as a card written by the program has it: "No".
            if (!(Carte[i].senzaSegnalazione && Importazione::CampoDi(c) == Campo::Segnalato))
                QVERIFY2(StessoValore(schede[std::size_t(i)], scheda(Carte[i]), Importazione::CampoDi(c)),
                         qPrintable(QStringLiteral("card %1, %2").arg(i + 1).arg(Importazione::NomeDi(c))));
    // Temporary files carry this mark in their names; the search includes hidden ones, so none can
    // remain unseen after a successful write.
    QVERIFY(QDir(m_dir->path()).entryList({QStringLiteral("*varnelio-tmp*")}, QDir::Hidden | QDir::Files).isEmpty());
}

void TestAltriFormati::celleDelFoglio() {
    // Edits of the grid are written; the date is a date cell where it is "dd/mm/yyyy", "N."
    // a number, every other value a text cell; the header row bold and frozen.
    m_tabella.setData(m_tabella.index(1, 3), QStringLiteral("  modificata  "), Qt::EditRole);
    m_tabella.setData(m_tabella.index(1, 4), QStringLiteral("riga1\nriga2"), Qt::EditRole);
    m_tabella.setData(m_tabella.index(1, 5), QStringLiteral("tab\tin"), Qt::EditRole);
    QCOMPARE(AltriFormati::Scrivi(file("s.xlsx"), Formato::Xlsx, m_tabella), EsitoEsportazione::Scritto);
    const QByteArray foglio = eseguiUnzip(file("s.xlsx"), QStringLiteral("xl/worksheets/sheet1.xml"));
    QVERIFY(foglio.contains("state=\"frozen\""));
    QVERIFY(foglio.contains("<c r=\"A2\"><v>1</v></c>"));
    // Excel counts days: 1 March 2024 is 45352, and four more give 45356 for 5 March.
    QVERIFY(foglio.contains("<c r=\"W2\" s=\"3\"><v>45356</v></c>")); // 05/03/2024
    QVERIFY(foglio.contains("t=\"inlineStr\"><is><t>01/01/1850</t>")); // before Excel's dates: text
    // Inside a text cell the equals sign is plain text, so no apostrophe is added here, unlike in
    // the CSV. The check on the f element below confirms that no cell became a formula.
    QVERIFY(foglio.contains("<t>=1+1</t>"));
    QVERIFY(foglio.contains("<t>modificata</t>"));
    QVERIFY(!foglio.contains("<f>"));
    QVERIFY(eseguiUnzip(file("s.xlsx"), QStringLiteral("xl/workbook.xml")).contains("Riepilogo Schede Database"));

    QCOMPARE(AltriFormati::Scrivi(file("s.ods"), Formato::Ods, m_tabella), EsitoEsportazione::Scritto);
    // Compared whole: the type has to stand alone, without even a line end after it.
    QCOMPARE(eseguiUnzip(file("s.ods"), QStringLiteral("mimetype")),
             QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    const QByteArray contenuto = eseguiUnzip(file("s.ods"), QStringLiteral("content.xml"));
    QVERIFY(contenuto.contains("office:value-type=\"date\" office:date-value=\"2024-03-05\""));
    QVERIFY(contenuto.contains("office:value-type=\"float\" office:value=\"1\""));
    // OpenDocument collapses runs of blanks, so only the first is written as it is and the others
    // become an element: two blanks give one and a text:s, three give one and a text:s with a
    // count of 2.
    QVERIFY(contenuto.contains("<text:p>a <text:s/>due <text:s text:c=\"2\"/>spazi</text:p>"));
    QVERIFY(contenuto.contains("<text:p>modificata</text:p>"));
    // Lines as paragraphs and tabs as they are: what LibreOffice shows (it drops both a
    // <text:line-break/> and a <text:tab/> in a cell).
    QVERIFY(contenuto.contains("<text:p>riga1</text:p><text:p>riga2</text:p>"));
    QVERIFY(contenuto.contains("<text:p>tab\tin</text:p>"));
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // The comparison with LibreOffice itself runs only where soffice is installed; elsewhere the
    // XML checks above stand alone.
    if (!soffice.isEmpty()) {
        QProcess lo;
        lo.setWorkingDirectory(m_dir->path());
        // A profile within the test's folder keeps the conversion apart from the user's settings
        // and from a LibreOffice already running.
        lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + m_dir->path() + QStringLiteral("/lo"),
                           QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                           QStringLiteral("csv:Text - txt - csv (StarCalc):59,34,76,1,,1040,false,true,true"),
                           file("s.ods")});
        // Three minutes, because the first start with an empty profile has to create it.
        QVERIFY(lo.waitForFinished(180000));
        QFile mostrato(file("s.csv"));
        QVERIFY(mostrato.open(QIODevice::ReadOnly));
        const QByteArray comeLoMostra = mostrato.readAll();
        // The line break arrives inside one quoted value, so the two paragraphs were taken as a
        // single cell.
        QVERIFY(comeLoMostra.contains("\"riga1\nriga2\""));
        QVERIFY(comeLoMostra.contains("tab\tin"));
    }
    QVERIFY(eseguiUnzip(file("s.ods"), QStringLiteral("settings.xml")).contains("VerticalSplitMode"));

    // LibreOffice's conversion above leaves its result under this same name, s.csv, so this export
    // has to come after it has been read.
    QCOMPARE(AltriFormati::Scrivi(file("s.csv"), Formato::CsvPuntoEVirgola, m_tabella), EsitoEsportazione::Scritto);
    QFile csv(file("s.csv"));
    QVERIFY(csv.open(QIODevice::ReadOnly));
    const QByteArray testo = csv.readAll();
    // The file opens with the UTF-8 byte order mark. The literal works because N is no hexadecimal
    // digit: a letter from A to F right after \xBF would be taken into the escape.
    QVERIFY(testo.startsWith("\xEF\xBB\xBFN.;Campo 1;Campo 2;"));
    // The first card traced through the guard: "=1+1", "+39...", "-5" and "@SOMMA(A1)" gain an
    // apostrophe, "'=gia protetto" gains a second one, "''" a third, and "'90" stays as it is.
    // Values without a semicolon, a quote or a line break need no quotes around them.
    QVERIFY(testo.contains("\r\n1;007;'=1+1;'+39 06 1234;'-5;'@SOMMA(A1);''=gia protetto;''';'90;"));
    // The separator and the quotes inside the note call for quoting, and each inner quote is
    // doubled.
    QVERIFY(testo.contains(";\"Note; con, separatori \"\"e\"\" virgolette\";"));
}

void TestAltriFormati::protezioneCsv_data() {
    QTest::addColumn<QByteArray>("valore");
    QTest::addColumn<QByteArray>("scritto");
    QTest::newRow("formula") << QByteArray("=1+1") << QByteArray("'=1+1");
    QTest::newRow("plus") << QByteArray("+39") << QByteArray("'+39");
    QTest::newRow("minus") << QByteArray("-5") << QByteArray("'-5");
    QTest::newRow("at") << QByteArray("@A1") << QByteArray("'@A1");
    QTest::newRow("tab") << QByteArray("\t=x") << QByteArray("'\t=x");
    // Written as it is, this value would look like a protected "=x" and lose its apostrophe when
    // read. The second one makes reading give back exactly what was stored.
    QTest::newRow("apostrophe before a formula") << QByteArray("'=x") << QByteArray("''=x");
    QTest::newRow("two apostrophes") << QByteArray("''") << QByteArray("'''");
    // An apostrophe before a digit hides no formula, so it is neither doubled on writing nor
    // removed on reading.
    QTest::newRow("apostrophe of a year") << QByteArray("'90") << QByteArray("'90");
    QTest::newRow("plain") << QByteArray("Rossi") << QByteArray("Rossi");
    // Only the start of a value counts: a minus further on cannot begin a formula.
    QTest::newRow("minus inside") << QByteArray("a-5") << QByteArray("a-5");
}

void TestAltriFormati::protezioneCsv() {
    QFETCH(QByteArray, valore);
    QFETCH(QByteArray, scritto);
    QCOMPARE(ProtezioneCsv::Proteggi(valore), scritto);
    // Read back by the import's CSV reader as it was.
    QFile f(file("p.csv"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The value goes in quotes and a second column follows, so the reader has to find the end of
    // the field as well as undo the guard.
    f.write("\"" + scritto + "\";x\r\n");
    f.close();
    FileImportato::Formato formato;
    // Rileva is not used here, so the encoding is set by hand. The separator stays at the default
    // of Formato, which has to be the semicolon for the first value to come out alone.
    formato.codifica = FileImportato::Codifica::Utf8;
    FileImportato::Lettore lettore(file("p.csv"), formato);
    QStringList valori;
    QVERIFY(lettore.prossima(valori));
    QCOMPARE(valori.value(0).toUtf8(), valore);
}

void TestAltriFormati::comeLoSalvaLibreOffice_data() {
    QTest::addColumn<QString>("nome");
    QTest::newRow("ods") << "libreoffice.ods";
    QTest::newRow("xlsx") << "libreoffice.xlsx";
}

// Both files hold the same table and are checked against the same expected text, so the two
// readers have to agree on numbers, dates, yes and no, and line breaks.
void TestAltriFormati::comeLoSalvaLibreOffice() {
    QFETCH(QString, nome);
    const QString percorso = QStringLiteral(FIXTURES "/") + nome;
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    QCOMPARE(r.problema, Problema::Nessuno);
    // Names come in the workbook's order, and a position in this list is what formato.foglio
    // selects.
    QCOMPARE(r.fogli, QStringList({QStringLiteral("Schede"), QStringLiteral("Altro foglio")}));
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(percorso, r.formato, 10);
    QCOMPARE(int(a.righe.size()), 3);
    QCOMPARE(a.righe[0], QStringList({"Campo 1", "Campo 2", "Campo 3", "Data", "Note", "Segnalato"}));
    const QStringList &uno = a.righe[1], &due = a.righe[2];
    QCOMPARE(uno.mid(0, 4), QStringList({"Città di Forlì", "1234,5", "007", "05/03/2024"}));
    QVERIFY(uno[4].startsWith(QLatin1String("Testo lungo abcdefghij")));
    // The long text arrives whole: the preview does not shorten it, even though a card might.
    QCOMPARE(uno[4].size(), 312);
    QCOMPARE(uno[5], QStringLiteral("Sì"));
    // The break inside the cell is a plain \n, the number is shown with a decimal comma, and
    // "=1+1" is a text the user typed, not a formula's result.
    QCOMPARE(due, QStringList({"Prima riga\nseconda riga", "0,3", "1", "31/12/1999", "=1+1", "No"}));

    FileImportato::Formato secondo = r.formato;
    // Sheets count from 0, so 1 is "Altro foglio". The change is made on a copy, which leaves the
    // detected format as it was.
    secondo.foglio = 1;
    const Importazione::Anteprima b = Importazione::LeggiAnteprima(percorso, secondo, 10);
    QCOMPARE(int(b.righe.size()), 2);
    QCOMPARE(b.righe[1], QStringList({"Solo qui"}));
}

void TestAltriFormati::numeriComeMostrati_data() {
    QTest::addColumn<QByteArray>("valore");
    QTest::addColumn<QByteArray>("mostrato");
    // Binary fractions leave digits such as ...0004 in the stored value; showing fewer significant
    // digits gives back the 0,3 that the sheet displays.
    QTest::newRow("float noise") << QByteArray("0.30000000000000004") << QByteArray("0,3");
    // The exponent is only the way the file writes the number. One with a moderate size is shown
    // in full, while the two rows below, 1E+20 and 1.5E-7, keep an exponent of at least two
    // digits.
    QTest::newRow("integer as float") << QByteArray("1.0E+3") << QByteArray("1000");
    QTest::newRow("negative") << QByteArray("-12.25") << QByteArray("-12,25");
    QTest::newRow("large") << QByteArray("1E+20") << QByteArray("1E+20");
    QTest::newRow("small") << QByteArray("1.5E-7") << QByteArray("1,5E-07");
    QTest::newRow("long integer") << QByteArray("123456789012") << QByteArray("123456789012");
    // Text that is no number passes through unchanged instead of becoming empty or zero.
    QTest::newRow("not a number") << QByteArray("abc") << QByteArray("abc");
}

void TestAltriFormati::numeriComeMostrati() {
    QFETCH(QByteArray, valore);
    QFETCH(QByteArray, mostrato);
    QCOMPARE(FileImportato::ValoriFoglio::NumeroDaTesto(valore), mostrato);
}

void TestAltriFormati::formatiNumerici_data() {
    using FileImportato::Epoca;
    QTest::addColumn<QByteArray>("codice");
    QTest::addColumn<double>("valore");
    QTest::addColumn<int>("epoca");
    QTest::addColumn<QByteArray>("mostrato");
    // The column is declared as int, so the values of Epoca are cast here and cast back in
    // formatiNumerici.
    const int x1900 = int(Epoca::Excel1900), x1904 = int(Epoca::Excel1904), ods = int(Epoca::Continua);
    struct Caso {
        const char *nome, *codice;
        // For dates a count of days whose fraction is the time: 45356.4375 is 10:30 on 5 March
        // 2024, since 0.4375 x 24 = 10.5 hours. Dates before the epoch are negative.
        double valore;
        // The same day has another number in each system: 5 March 2024 is 45356 from 1900 and
        // 43894 from 1904, which is 1462 less. In the 1900 system day 60 is 29 February 1900, a
        // date that never existed but that Excel counts.
        int epoca;
        // Empty where the format cannot show the value, as with a date out of range;
        // formatiNumerici then expects mostra to return false.
        const char *mostrato;
    };
    const Caso casi[] = {
        {"postal code", "00000", 184, x1900, "00184"},
        {"thousands", "#,##0", 1234567, x1900, "1.234.567"},
        {"fixed decimals", "0.00", 3.1, x1900, "3,10"},
        {"negative with thousands", "#,##0.00", -1234.567, x1900, "-1.234,57"},
        {"optional decimals", "0.##", 2.5, x1900, "2,5"},
        {"percent", "0%", 0.15, x1900, "15%"},
        {"percent with decimals", "0.00%", 0.0725, x1900, "7,25%"},
        {"currency", "[$€-410]\\ #,##0.00;[RED]\\-[$€-410]\\ #,##0.00", 1234.5, x1900, "€ 1.234,50"},
        {"currency negative", "[$€-410]\\ #,##0.00;[RED]\\-[$€-410]\\ #,##0.00", -1234.5, x1900, "-€ 1.234,50"},
        {"accounting zero", "#,##0;-#,##0;\"-\"", 0, x1900, "-"},
        {"thousands scaled", "#,##0.0,\" k\"", 1234567, x1900, "1.234,6 k"},
        {"scientific", "0.00E+00", 12345, x1900, "1,23E+04"},
        {"scientific small", "0.00E+00", 0.000123, x1900, "1,23E-04"},
        {"engineering", "##0.0E+0", 12345, x1900, "12,3E+3"},
        {"literal prefix", "\"+39 \"0", 3331234567, x1900, "+39 3331234567"},
        {"phone pattern", "000\\-0000", 5551234, x1900, "555-1234"},
        {"general", "General", 0.30000000000000004, x1900, "0,3"},
        {"text section", "@", 12, x1900, "12"},
        {"condition", "[<1000]0;#,##0\" grandi\"", 5000, x1900, "5.000 grandi"},
        {"built-in date (14)", "dd/mm/yyyy", 45356, x1900, "05/03/2024"},
        {"date before 1900", "dd/mm/yyyy", -18260, x1900, "01/01/1850"},
        {"29 February 1900", "dd/mm/yyyy", 60, x1900, "29/02/1900"},
        {"1904 system", "dd/mm/yyyy", 43894, x1904, "05/03/2024"},
        {"date before 1900 in an .ods", "dd/mm/yyyy", -18260, ods, "01/01/1850"},
        {"long date", "dddd d mmmm yyyy", 45356, x1900, "martedì 5 marzo 2024"},
        {"month and year", "mmm-yy", 45356, x1900, "mar-24"},
        {"date and time", "dd/mm/yyyy hh:mm", 45356.4375, x1900, "05/03/2024 10:30"},
        {"time of day", "hh:mm:ss", 1.5, x1900, "12:00:00"},
        {"elapsed hours", "[h]:mm:ss", 1.5, x1900, "36:00:00"},
        {"elapsed minutes", "[mm]:ss", 0.0625, x1900, "90:00"},
        {"minutes and seconds", "mm:ss.0", 0.000723, x1900, "01:02,5"},
        {"twelve hours", "h:mm AM/PM", 0.75, x1900, "6:00 PM"},
        {"rounded to the second", "hh:mm:ss", 0.99999999, x1900, "00:00:00"},
        {"date out of range", "dd/mm/yyyy", 3e7, x1900, ""},
        {"fraction: the number it is, as an .ods fraction", "# ?\?/?\?", 1.25, x1900, "1,25"},
    };
    for (const Caso &c : casi)
        QTest::newRow(c.nome) << QByteArray(c.codice) << c.valore << c.epoca << QByteArray(c.mostrato);
    // The formats an .xlsx names by number only.
    QTest::newRow("built-in 14") << QByteArray("#14") << 45356.0 << x1900 << QByteArray("05/03/2024");
    QTest::newRow("built-in 14 before 1900") << QByteArray("#14") << -18260.0 << x1900 << QByteArray("01/01/1850");
    QTest::newRow("built-in 46") << QByteArray("#46") << 1.5 << x1900 << QByteArray("36:00:00");
    QTest::newRow("built-in 4") << QByteArray("#4") << 1234.5 << x1900 << QByteArray("1.234,50");
    QTest::newRow("built-in 10") << QByteArray("#10") << 0.5 << x1900 << QByteArray("50,00%");
    QTest::newRow("built-in 22") << QByteArray("#22") << 45356.75 << x1900 << QByteArray("05/03/2024 18:00");
}

void TestAltriFormati::formatiNumerici() {
    QFETCH(QByteArray, codice);
    QFETCH(double, valore);
    QFETCH(int, epoca);
    QFETCH(QByteArray, mostrato);
    // "#14" stands for a built-in number, but real codes such as "#,##0" start with the same sign;
    // the limit of three characters tells them apart.
    const FileImportato::FormatoNumero f = codice.startsWith('#') && codice.size() <= 3
                                               ? FileImportato::FormatoNumero::Incorporato(codice.mid(1).toInt())
                                               : FileImportato::FormatoNumero(codice);
    QByteArray testo;
    // The return value says whether the format could show the number; only then is the text
    // compared.
    QCOMPARE(f.mostra(valore, FileImportato::Epoca(epoca), testo), !mostrato.isEmpty());
    if (!mostrato.isEmpty())
        QCOMPARE(testo, mostrato);
}

// formati.ods and formati.xlsx are LibreOffice's own (soffice --headless --convert-to ods
// and xlsx of formati.fods); what LibreOffice shows of them, its CSV "as shown", is the
// expected text, in Italian conventions throughout (LibreOffice itself shows its .xlsx
// currency with English separators and a number without a format of its own as "0.3").
void TestAltriFormati::formatiComeLiMostraLibreOffice_data() {
    QTest::addColumn<QString>("nome");
    // The long date is the only expected text that differs between the two files, so it travels as
    // a column of its own.
    QTest::addColumn<QString>("dataLunga");
    QTest::newRow("ods") << "formati.ods" << "martedì 5 marzo 2024";
    QTest::newRow("xlsx") << "formati.xlsx" << "martedì, 5 marzo 2024"; // LibreOffice writes the comma
}

void TestAltriFormati::formatiComeLiMostraLibreOffice() {
    QFETCH(QString, nome);
    QFETCH(QString, dataLunga);
    const QString percorso = QStringLiteral(FIXTURES "/") + nome;
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    QCOMPARE(r.problema, Problema::Nessuno);
    // Thirty is more than the header and the 18 expected rows, so a surplus row would be read and
    // would fail the comparison below.
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(percorso, r.formato, 30);
    QCOMPARE(a.problema, Problema::Nessuno);
    QStringList colonnaA, mostrati;
    // Starts at 1 to pass over the header. The first column and the third are collected separately
    // because their formats come from different places.
    for (std::size_t i = 1; i < a.righe.size(); ++i) {
        colonnaA << a.righe[i].value(0);
        mostrati << a.righe[i].value(2);
    }
    // The first column's format is the column's own, not its cells'.
    QCOMPARE(colonnaA.mid(0, 2), QStringList({"00184", "47121"}));
    // Compared as a whole list, so the order and the number of rows are checked along with each
    // text.
    const QStringList attesi = {"00184", "1.234.567", "3,10", "-1.234,57", "15%", "7,25%", "€ 1.234,50",
                                "-€ 1.234,50", "05/03/2024", "01/01/1850", dataLunga, "mar-24", "05/03/2024 10:30",
                                "14:05:09", "36:00:00", "1,23E+04", "+39 3331234567", "0,3"};
    QCOMPARE(mostrati, attesi);
}

void TestAltriFormati::odsComeLoLeggeLibreOffice() {
    // Indented as gnumeric writes it, a shape anchored in a cell and a comment, a line break,
    // a tab and spaces, two paragraphs; a table within a cell (not a sheet, its rows not the
    // sheet's), and rows enough that the sheet is cut into pieces around such tables.
    QByteArray righe;
    // Every thousandth row holds an inner table with a row end of its own. Cutting the sheet at
    // such an end would split a cell, so the reader has to tell inner rows from the sheet's.
    for (int i = 1; i <= 30000; ++i) {
        righe += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>riga " + QByteArray::number(i)
                 + "</text:p></table:table-cell>";
        if (i % 1000 == 0)
            righe += "<table:table-cell><table:table table:name=\"dentro\"><table:table-row><table:table-cell>"
                     "<text:p>interna</text:p></table:table-cell></table:table-row></table:table></table:table-cell>";
        righe += "</table:table-row>\n";
    }
    const QByteArray contenuto =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
        "xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\">\n"
        "  <office:body>\n    <office:spreadsheet>\n      <table:table table:name=\"Uno\">\n"
        "        <table:table-row>\n"
        "          <table:table-cell office:value-type=\"string\">\n"
        "            <text:p>Rossi</text:p>\n"
        "            <draw:frame><draw:text-box><text:p>FORMA</text:p></draw:text-box></draw:frame>\n"
        "            <office:annotation><text:p>commento</text:p></office:annotation>\n"
        "          </table:table-cell>\n"
        "          <table:table-cell office:value-type=\"string\"><text:p>a<text:line-break/>b<text:tab/>c  d"
        "<text:s text:c=\"2\"/>e</text:p><text:p>seconda</text:p></table:table-cell>\n"
        "          <table:table-cell><table:table table:name=\"Annidata\"><table:table-row><table:table-cell>"
        "<text:p>dentro</text:p></table:table-cell></table:table-row></table:table></table:table-cell>\n"
        "          <table:table-cell office:value-type=\"string\"><text:p>dopo</text:p></table:table-cell>\n"
        "        </table:table-row>\n"
        + righe + "      </table:table>\n      <table:table table:name=\"Due\"><table:table-row><table:table-cell>"
        "<text:p>secondo foglio</text:p></table:table-cell></table:table-row></table:table>\n"
        "    </office:spreadsheet>\n  </office:body>\n</office:document-content>\n";
    // The strange parts are all in the first row: a shape and a comment that must not join
    // "Rossi", and an inner table whose cell has to keep its place so that "dopo" stays fourth.
    scriviZip(file("gnumeric.ods"), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                     {"styles.xml", QByteArray()}, // empty, as some producers leave it
                                     {"content.xml", contenuto}});
    FileImportato::Rilevato r = FileImportato::Rileva(file("gnumeric.ods"));
    QCOMPARE(r.problema, Problema::Nessuno);
    // The inner tables, "Annidata" and "dentro", have names too but must not be listed as sheets.
    QCOMPARE(r.fogli, QStringList({QStringLiteral("Uno"), QStringLiteral("Due")}));
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(file("gnumeric.ods"), r.formato, 40000);
    QCOMPARE(a.problema, Problema::Nessuno);
    // One hand-made row and 30,000 generated ones; the limit of 40,000 leaves room for inner rows
    // to show up if they were counted by mistake.
    QCOMPARE(int(a.righe.size()), 30001);
    // Line break, tab and counted blanks become characters, and the second paragraph starts a new
    // line in the same value. The cell with the inner table gives an empty text.
    QCOMPARE(a.righe[0], QStringList({"Rossi", "a\nb\tc  d  e\nseconda", "", "dopo"}));
    // This row has an inner table in its second cell, yet only one value comes back: empty cells
    // at the end of a row are dropped.
    QCOMPARE(a.righe[1000], QStringList({"riga 1000"}));
    QCOMPARE(a.righe[30000], QStringList({"riga 30000"}));
    r.formato.foglio = 1;
    // The second sheet lies behind all the pieces of the first, so reaching it shows that the
    // first sheet's end was found in the right place.
    const Importazione::Anteprima b = Importazione::LeggiAnteprima(file("gnumeric.ods"), r.formato, 10);
    QCOMPARE(int(b.righe.size()), 1);
    QCOMPARE(b.righe[0], QStringList({"secondo foglio"}));
}

void TestAltriFormati::odsTagliatoAiConfiniDeiBlocchi() {
    // content.xml reaches the reader 256 KiB at a time. A row's start tag cut by the second
    // block's end, a few bytes after its name began, right after the row that ends a piece,
    // with the sheet's end in the last block: every row is read, and the end is found.
    const QByteArray inizio =
        "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
        "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
        "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body><office:spreadsheet>"
        "<table:table table:name=\"Uno\">";
    // Called with an empty text it also gives the fixed size of a row's markup, which the
    // arithmetic below needs to place the cut to the byte.
    const auto riga = [](const QByteArray &testo) {
        return "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + testo
               + "</text:p></table:table-cell></table:table-row>";
    };
    // The cut moves through the tag one byte at a time. With taglio 1 the block ends after "<t";
    // at 16 it holds the whole row tag, and from 17 on it ends inside the following cell's tag.
    for (int taglio = 1; taglio <= 24; ++taglio) {
        // Two blocks are 524,288 bytes. A '<' at 524,288 - taglio - 1 leaves taglio + 1 bytes of
        // the tag in the second block, the '<' among them.
        const qsizetype voluta = 2 * (256 << 10) - taglio - 1; // where the cut row's '<' lies
        QByteArray contenuto = inizio;
        int righe = 0;
        // Stops while more than 800 and at most 3000 characters of text are still missing, so the
        // length of the filler row below can never be negative.
        for (; voluta - contenuto.size() > 3000 + riga({}).size(); ++righe)
            contenuto += riga(QByteArray(2000, 'y'));
        // The filler row takes up exactly what is left, so that the next row begins at voluta; the
        // comparison after it guards this arithmetic.
        contenuto += riga(QByteArray(voluta - contenuto.size() - riga({}).size(), 'x'));
        QCOMPARE(contenuto.size(), voluta);
        contenuto += riga("tagliata");
        // Counts the filler row and the cut one, which the loop did not.
        righe += 2;
        contenuto += "</table:table></office:spreadsheet></office:body></office:document-content>";
        scriviZip(file("confini.ods"), {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                                        {"content.xml", contenuto}});
        const FileImportato::Rilevato r = FileImportato::Rileva(file("confini.ods"));
        QCOMPARE(r.problema, Problema::Nessuno);
        // Ten rows of margin, so that a row read twice at the cut would show in the count.
        const Importazione::Anteprima a = Importazione::LeggiAnteprima(file("confini.ods"), r.formato, righe + 10);
        QCOMPARE(a.problema, Problema::Nessuno);
        QCOMPARE(int(a.righe.size()), righe);
        QCOMPARE(a.righe.back(), QStringList({QStringLiteral("tagliata")}));
    }
}

void TestAltriFormati::cartelleRifiutate_data() {
    QTest::addColumn<QByteArray>("righe");
    QTest::addColumn<Problema>("problema");
    // The workbook made by libro has only the shared texts 0 and 1, so index 7 points to nothing.
    QTest::newRow("shared text out of range") << QByteArray("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>7</v></c></row>")
                                              << Problema::Danneggiato;
    // XFD, the 16,384th, is the last column of an .xlsx sheet; XFE is the first one beyond it.
    QTest::newRow("column past XFD") << QByteArray("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")
                                     << Problema::Danneggiato;
    // Rows count from 1, so a reference to row 0 has no place in the sheet.
    QTest::newRow("row 0") << QByteArray("<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>") << Problema::Danneggiato;
    QTest::newRow("broken XML") << QByteArray("<row r=\"1\"><c r=\"A1\"><v>1</v></row>") << Problema::Danneggiato;
    QTest::newRow("doctype") << QByteArray("<!DOCTYPE x [<!ENTITY a \"b\">]>") << Problema::Danneggiato;
}

void TestAltriFormati::cartelleRifiutate() {
    QFETCH(QByteArray, righe);
    QFETCH(Problema, problema);
    auto parti = libro(righe);
    // A document type belongs before the root element, so it goes in front of the whole part
    // instead of staying only among the rows.
    if (righe.startsWith("<!DOCTYPE"))
        parti.last().second = righe + parti.last().second;
    scriviZip(file("rotto.xlsx"), parti);
    const FileImportato::Rilevato r = FileImportato::Rileva(file("rotto.xlsx"));
    // Detection succeeds, so the refusal has to come from each later step by itself: the preview,
    // the check and the write are tested in turn.
    QCOMPARE(r.problema, Problema::Nessuno); // the sheet is read only when imported
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(file("rotto.xlsx"), r.formato, 10);
    QCOMPARE(a.problema, problema);
    // Nothing is written.
    Importazione::Mappatura m;
    // The smallest usable mapping: the first destination takes the first column.
    m.colonna[0] = 0;
    const Importazione::Esame e = Importazione::Esamina(file("rotto.xlsx"), r.formato, m, {});
    QCOMPARE(e.problema, problema);
    // The target is the existing card file, so a write begun before the damage was noticed would
    // change the number of cards checked below.
    QCOMPARE(Importazione::Scrivi(file("Database.pro"), file("rotto.xlsx"), r.formato, m, e.impronta).esito,
             Importazione::EsitoScrittura::FileIlleggibile);
    TArchivio archivio(file("Database.pro"));
    archivio.Apri();
    QCOMPARE(archivio.NumeroSchede(), Carte.size());
}

void TestAltriFormati::celleInLibroFattoAMano() {
    // Shared texts of rich runs (readings left out), an inline text, a boolean, an error,
    // a cell of the last column; a workbook without sheets; an empty sheet.
    // Its styles part is empty, as some producers leave it: no styles, not damage.
    auto parti = libro("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                    "<row r=\"3\"><c r=\"A3\" t=\"s\"><v>1</v></c><c r=\"B3\" t=\"inlineStr\"><is><t>in linea</t></is>"
                    "</c><c r=\"C3\" t=\"b\"><v>0</v></c><c r=\"D3\" t=\"e\"><v>#DIV/0!</v></c>"
                    "<c r=\"E3\" t=\"inlineStr\"><is><t>a_x000D_b_x005F_x0041_</t></is></c>"
                    "<c r=\"F3\"><f>SUM(A1:A2)</f></c>"
                    "<c r=\"XFD3\"><v>2</v></c></row>");
    // Index 2 is the workbook's list of relations; without this entry the empty styles part added
    // next would never be looked up.
    parti[2].second.replace("</Relationships>",
                            "<Relationship Id=\"rId3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                            "relationships/styles\" Target=\"styles.xml\"/></Relationships>");
    // From here on the last part is the styles and no longer the sheet.
    parti.append({"xl/styles.xml", QByteArray()});
    scriviZip(file("mano.xlsx"), parti);
    const FileImportato::Rilevato r = FileImportato::Rileva(file("mano.xlsx"));
    QCOMPARE(r.formato.tipo, FileImportato::Tipo::Xlsx);
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(file("mano.xlsx"), r.formato, 10);
    QCOMPARE(a.problema, Problema::Nessuno);
    QCOMPARE(int(a.righe.size()), 3);
    // The file has no row 2, but an empty one stands in for it, so that positions in the preview
    // still match the row numbers of the sheet.
    QCOMPARE(a.righe[1], QStringList());
    // The rich runs join into "Rossi" without the reading. _x000D_ becomes a carriage return,
    // while _x005F_ is an escaped underscore, so the "_x0041_" it forms is text and is not decoded
    // again. The last value is empty because the formula has no stored result.
    QCOMPARE(a.righe[2].mid(0, 6), QStringList({"Rossi", "in linea", "FALSO", "#DIV/0!", "a\rb_x0041_", ""}));
    // A formula written without its result (as openpyxl writes them) is said, not guessed.
    Importazione::Mappatura m;
    // Column 5 is F, the one with the formula that has no stored result.
    m.colonna[0] = 5;
    QStringList esiti;
    Importazione::Esamina(file("mano.xlsx"), r.formato, m, [&](const Importazione::Avviso &avviso) {
        esiti << avviso.esito;
    });
    QCOMPARE(esiti, QStringList{QStringLiteral("La formula non ha un valore salvato: il campo resterà vuoto.")});
    // The last column of the sheet is read, and counted: a row keeps the first thousand.
    QCOMPARE(a.righe[2].size(), FileImportato::ColonneTenute);
    // 16,384 is XFD, where the last value stands: the count covers the whole row even though only
    // the first ColonneTenute values are kept.
    QCOMPARE(a.colonneInTutto, 16384);

    scriviZip(file("senza.xlsx"), libro({}, false));
    // The ZIP is well formed and has a workbook part, but without a sheet there is nothing to
    // import, so it does not count as a workbook.
    QCOMPARE(FileImportato::Rileva(file("senza.xlsx")).problema, Problema::NonCartellaDiLavoro);
    scriviZip(file("vuoto.xlsx"), libro({}));
    // The format found for mano.xlsx serves here too, as both are .xlsx files read from their
    // first sheet.
    const Importazione::Anteprima v = Importazione::LeggiAnteprima(file("vuoto.xlsx"), r.formato, 10);
    // An empty sheet is no error: the preview reached its end and found no value.
    QVERIFY(!v.valori && v.tutto);
}

void TestAltriFormati::contenitoriRifiutati_data() {
    QTest::addColumn<QString>("genere");
    QTest::addColumn<Problema>("problema");
    QTest::newRow("a ZIP of other files") << "zip" << Problema::NonCartellaDiLavoro;
    QTest::newRow("a workbook cut in half") << "tagliato" << Problema::NonCartellaDiLavoro;
    QTest::newRow("a sheet that expands to gigabytes") << "bomba" << Problema::TroppoGrande;
    QTest::newRow("a ZIP with encrypted parts") << "cifrato" << Problema::Cifrato;
    QTest::newRow("an .ods with a password") << "odscifrato" << Problema::Cifrato;
    QTest::newRow("an old binary .xls") << "xls" << Problema::XlsBinario;
    QTest::newRow("an .xlsx with a password") << "xlsxcifrato" << Problema::Cifrato;
    QTest::newRow("an .ods whose content is there twice") << "doppio" << Problema::Danneggiato;
}

void TestAltriFormati::contenitoriRifiutati() {
    QFETCH(QString, genere);
    QFETCH(Problema, problema);
    // The same .xlsx name is used for every kind, the .ods and the .xls included, so the outcome
    // can only come from the content.
    const QString percorso = file(QStringLiteral("rifiutato.xlsx"));
    if (genere == QLatin1String("zip")) {
        scriviZip(percorso, {{"leggimi.txt", "ciao"}});
    } else if (genere == QLatin1String("tagliato")) {
        QCOMPARE(AltriFormati::Scrivi(percorso, Formato::Xlsx, m_tabella), EsitoEsportazione::Scritto);
        QFile f(percorso);
        // A ZIP keeps its directory at the end, so half a file has lost the list of its parts.
        QVERIFY(f.resize(f.size() / 2));
    } else if (genere == QLatin1String("bomba")) {
        // 64 MB of blanks deflate to 64 KB: a thousand to one, refused before inflating.
        auto parti = libro({});
        parti.last().second = QByteArray(64 << 20, ' ');
        scriviZip(percorso, parti);
    } else if (genere == QLatin1String("cifrato")) {
        // The sheet itself is valid, so only the encryption can cause the refusal.
        scriviZip(percorso, libro("<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>"), true);
    } else if (genere == QLatin1String("doppio")) {
        // libzip will not write a name twice: the second is renamed in the written bytes
        // (a ZIP's names carry no checksum).
        scriviZip(percorso, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"content.xml", "<a/>"},
                             {"content.xmX", "<b/>"}});
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray byte = f.readAll();
        // A ZIP holds each name twice, next to the data and in the directory at the end. Both are
        // replaced, and as the new name is equally long no stored offset moves.
        QCOMPARE(byte.count("content.xmX"), 2);
        byte.replace("content.xmX", "content.xml");
        QVERIFY(f.seek(0));
        QCOMPARE(f.write(byte), byte.size());
    } else if (genere == QLatin1String("odscifrato")) {
        // Here the ZIP entries are not encrypted in the ZIP's own way: the password shows only in
        // the manifest, where the entry for content.xml has encryption data, while the content is
        // unreadable bytes.
        scriviZip(percorso, {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
                             {"META-INF/manifest.xml", "<manifest:manifest><manifest:file-entry manifest:full-path="
                                                       "\"content.xml\"><manifest:encryption-data/>"
                                                       "</manifest:file-entry></manifest:manifest>"},
                             {"content.xml", QByteArray(300, '\x9c')}});
    } else {
        // Built for both "xls" and "xlsxcifrato". The two containers start alike and differ only
        // in the stream name placed after the padding, so the reader has to look beyond the first
        // bytes.
        QByteArray composto("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        composto += QByteArray(1024, '\0');
        // The name goes in with a zero byte after each letter, which is how UTF-16 stores plain
        // Latin text and how these containers write stream names.
        if (genere == QLatin1String("xlsxcifrato"))
            for (char c : QByteArray("EncryptedPackage"))
                composto += QByteArray(1, c) + '\0';
        else
            for (char c : QByteArray("Workbook"))
                composto += QByteArray(1, c) + '\0';
        QFile f(percorso);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(composto + QByteArray(4096, '\0'));
    }
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    // Some refusals come on detection and others only once the sheet is read; whichever comes
    // first counts as the answer.
    Problema visto = r.problema;
    if (visto == Problema::Nessuno)
        visto = Importazione::LeggiAnteprima(percorso, r.formato, 10).problema;
    QCOMPARE(visto, problema);
}

void TestAltriFormati::fileCheEsaurirebbero_data() {
    QTest::addColumn<QString>("genere");
    QTest::newRow("ods: 1,000 rows of a 4,096-character cell over 16,384 columns") << "ods colonne";
    QTest::newRow("ods: a row of 16,384 cells repeated to the last row") << "ods righe";
    QTest::newRow("csv: one row of a million separators") << "csv";
    QTest::newRow("xlsx: 101 rows of 16,384 cells of long shared texts") << "xlsx condivisi";
    QTest::newRow("xlsx: one cell of 60 MB") << "xlsx cella";
}

void TestAltriFormati::fileCheEsaurirebbero() {
    // Small files that expand to gigabytes: the preview and the whole check stay within
    // 100 MB of memory more than the program's, and what is kept on disk within a small
    // multiple of the cards (measured on the process, in a child of its own).
    QFETCH(QString, genere);
    QString percorso = file(QStringLiteral("grande.ods"));
    const QByteArray odsTesta = "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                               "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                               "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:body>"
                               "<office:spreadsheet><table:table table:name=\"Uno\">";
    const QByteArray odsCoda = "</table:table></office:spreadsheet></office:body></office:document-content>";
    const QByteArray mimetype = "application/vnd.oasis.opendocument.spreadsheet";
    // One 'x' and 4095 blanks make 4096 characters; over 16,384 columns and 1000 rows that is
    // about 67 billion characters if each repeated cell were written out.
    if (genere == u"ods colonne") {
        QByteArray righe;
        for (int r = 0; r < 1000; ++r)
            righe += "<table:table-row><table:table-cell table:number-columns-repeated=\"16384\" "
                     "office:value-type=\"string\"><text:p>x<text:s text:c=\"4095\"/></text:p>"
                     "</table:table-cell></table:table-row>";
        scriviZip(percorso, {{"mimetype", mimetype}, {"content.xml", odsTesta + righe + odsCoda}});
    } else if (genere == u"ods righe") {
        // 1,048,576 rows of 16,384 cells are over 17 billion cells from a single row element, so
        // repeats have to be kept as counts.
        scriviZip(percorso, {{"mimetype", mimetype},
                             {"content.xml", odsTesta + "<table:table-row table:number-rows-repeated=\"1048576\">"
                                                        "<table:table-cell table:number-columns-repeated=\"16384\" "
                                                        "office:value-type=\"string\"><text:p>x</text:p>"
                                                        "</table:table-cell></table:table-row>" + odsCoda}});
    } else if (genere == u"csv") {
        percorso = file(QStringLiteral("grande.csv"));
        QFile f(percorso);
        // A million separators make 1,000,001 fields in a single row; this case tests the limit on
        // kept columns without any compression.
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(QByteArray(1000000, ';') + "\r\n") > 0);
    } else if (genere == u"xlsx condivisi") {
        percorso = file(QStringLiteral("grande.xlsx"));
        auto parti = libro({});
        QByteArray testi = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        // A thousand texts of 4096 characters take about 4 MB once. The 101 rows refer to them
        // 1,654,784 times, which would be some 6.8 GB if every cell held its own copy.
        for (int i = 0; i < 1000; ++i)
            testi += "<si><t>" + QByteArray(4096, char('a' + i % 26)) + "</t></si>";
        parti[3].second = testi + "</sst>";
        QByteArray righe;
        for (int r = 1; r <= 101; ++r) {
            righe += "<row r=\"" + QByteArray::number(r) + "\">";
            // The cells carry no reference, so the reader has to work out their columns by
            // counting.
            for (int c = 0; c < 16384; ++c)
                righe += "<c t=\"s\"><v>" + QByteArray::number(c % 1000) + "</v></c>";
            righe += "</row>";
        }
        parti.last().second = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
                              + righe + "</sheetData></worksheet>";
        scriviZip(percorso, parti);
    } else {
        percorso = file(QStringLiteral("cella.xlsx"));
        // Left uninitialised because the loop below writes every byte.
        QByteArray lettere(60 << 20, Qt::Uninitialized);
        // Random letters hardly compress, so this file is not refused for its ratio like the
        // blanks of "bomba" and the large cell really has to be read. The fixed seed gives the
        // same file on every run.
        QRandomGenerator caso(3);
        for (char &c : lettere)
            c = char('a' + caso.bounded(26));
        scriviZip(percorso, libro("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + lettere
                                  + "</t></is></c></row>"));
    }
    struct statvfs prima {};
    // Free space is noted after the test file is written, so that the file's own size does not
    // count as use by the import.
    QVERIFY(::statvfs(QFile::encodeName(m_dir->path()).constData(), &prima) == 0);
    int via[2];
    QVERIFY(::pipe(via) == 0);
    // The highest memory use of a process never goes down again, so each case runs in its own
    // child: neither the building of the file nor an earlier case can spoil the figure.
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        // Returns the number after the given label in the process status, in kB, or -1 if the line
        // is missing. The /proc file system makes this test specific to Linux.
        const auto campo = [](const char *nome) {
            QFile f(QStringLiteral("/proc/self/status"));
            f.open(QIODevice::ReadOnly);
            for (const QByteArray &riga : f.readAll().split('\n'))
                if (riga.startsWith(nome))
                    return riga.mid(qsizetype(std::strlen(nome))).trimmed().split(' ').front().toLongLong();
            return qint64(-1);
        };
        const qint64 inizio = campo("VmRSS:");
        const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
        // 101 rows, so that in the shared-texts case the preview has to go through the whole
        // sheet.
        const Importazione::Anteprima a = Importazione::LeggiAnteprima(percorso, r.formato, 101);
        Importazione::Mappatura m;
        m.colonna[0] = 0;
        // Index 999 is the last of the thousand columns kept, so the check cannot stop after the
        // first few cells of a row.
        m.colonna[1] = 999;
        const Importazione::Esame e = Importazione::Esamina(percorso, r.formato, m, [](const Importazione::Avviso &) {});
        struct statvfs dopo {};
        ::statvfs(QFile::encodeName(QFileInfo(percorso).absolutePath()).constData(), &dopo);
        // Taken while the preview and the check's result are still alive, so that anything they
        // keep on disk is included. The figure is the drop in free blocks, times the block size.
        const qint64 disco = (qint64(prima.f_bavail) - qint64(dopo.f_bavail)) * qint64(dopo.f_frsize);
        // Four numbers separated by blanks, which the parent reads back in this order: memory in
        // kB, disk in bytes, columns counted, and the problem as an integer.
        const QByteArray esito = QByteArray::number(campo("VmHWM:") - inizio) + ' ' + QByteArray::number(disco) + ' '
                                 + QByteArray::number(a.colonneInTutto) + ' ' + QByteArray::number(int(e.problema));
        // The child leaves by _exit because it is a copy of the test process: a normal exit would
        // run the cleanup meant for the parent and print buffered output a second time.
        if (::write(via[1], esito.constData(), std::size_t(esito.size())) < 0)
            ::_exit(1);
        ::_exit(0);
    }
    ::close(via[1]);
    QByteArray letto(200, '\0');
    // The parent has closed its own writing end, so if the child dies without an answer this read
    // returns 0 instead of waiting forever. The answer is short enough to arrive in one read.
    const ssize_t n = ::read(via[0], letto.data(), 200);
    ::waitpid(figlio, nullptr, 0);
    QVERIFY2(n > 0, "the child died");
    const QList<QByteArray> valori = letto.left(n).split(' ');
    const qint64 memoriaKb = valori[0].toLongLong(), discoByte = valori[1].toLongLong();
    qInfo("%s: %lld MB of memory more, %lld MB of disk", qPrintable(genere), memoriaKb / 1024, discoByte >> 20);
    // The peak is in kB, so 100 * 1024 is the 100 MB allowed above what the process held at the
    // start.
    QVERIFY2(memoriaKb < 100 * 1024, qPrintable(QString::number(memoriaKb / 1024) + " MB"));
    QVERIFY2(discoByte < (qint64(128) << 20), qPrintable(QString::number(discoByte >> 20) + " MB on disk"));
    // The single-cell file has one column only; each of the others has to report at least a
    // thousand, proof that the wide rows were really counted.
    if (genere != u"xlsx cella")
        QVERIFY(valori[2].toInt() >= 1000);
    // Staying within the limits is not enough: these files are valid and have to be accepted, not
    // refused as too large.
    QCOMPARE(valori[3].toInt(), int(Problema::Nessuno));
}

void TestAltriFormati::scritturaFallitaLasciaIlVecchio() {
    // The user's stop, a folder that cannot be written and a full disk: the old file stays,
    // nothing else is left.
    for (Formato formato : AltriFormati::Formati) {
        const QString nome = file(QStringLiteral("vecchio") + AltriFormati::Estensione(formato));
        QFile vecchio(nome);
        QVERIFY(vecchio.open(QIODevice::WriteOnly));
        vecchio.write("il file di prima");
        vecchio.close();
        // Three thousand cards give the export enough to write that the stop and the full disk
        // strike while it is under way.
        archivio(QList<Carta>(3000, Carte.first()));
        // The callback answers false the first time it is called, which is how a user's stop
        // reaches the writer.
        QCOMPARE(AltriFormati::Scrivi(nome, formato, m_tabella, nullptr, [](int) { return false; }),
                 EsitoEsportazione::Interrotto);
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("il file di prima"));
        vecchio.close();
        QString errore;
        // The folder "manca" does not exist, so not even a temporary file can be created there.
        // The reason has to come back in errore.
        QCOMPARE(AltriFormati::Scrivi(file("manca/x") + AltriFormati::Estensione(formato), formato, m_tabella, &errore),
                 EsitoEsportazione::NonScritto);
        QVERIFY(!errore.isEmpty());
        {
            // The braces end the simulated full disk before the old file is read again and before
            // the next format starts.
            DiscoPieno disco(4096); // the disk fills up after 4 KB
            QCOMPARE(AltriFormati::Scrivi(nome, formato, m_tabella, &errore), EsitoEsportazione::NonScritto);
        }
        QVERIFY(vecchio.open(QIODevice::ReadOnly));
        QCOMPARE(vecchio.readAll(), QByteArray("il file di prima"));
        vecchio.close();
    }
    // Searched once after all the formats: none of the three failures may leave a temporary file,
    // hidden or not.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*varnelio-tmp*")}, QDir::Hidden | QDir::Files),
             QStringList());
}

void TestAltriFormati::moltePagineEFileCambiato() {
    // Sheets of many megabytes are parsed in pieces: every card comes back, in order. A
    // workbook read whole and then replaced is read anew, never from what was kept of it.
    QList<Carta> molte;
    // The third field grows from 0 to 49 letters and starts over, and every seventh card has an
    // accented text, so rows differ in length and the cuts between pieces do not always fall at
    // the same point of a row.
    for (int i = 0; i < 6000; ++i)
        molte.append({{QStringLiteral("Riga %1").arg(i + 1), QString(i % 7 ? "" : "città"), QStringLiteral("x").repeated(i % 50)},
                      QStringLiteral("C%1").arg(i),
                      QStringLiteral("05/03/2024"),
                      QString(),
                      i % 2 == 0});
    archivio(molte);
    for (Formato formato : {Formato::Xlsx, Formato::Ods}) {
        const QString nome = file(QStringLiteral("molte") + AltriFormati::Estensione(formato));
        QCOMPARE(AltriFormati::Scrivi(nome, formato, m_tabella), EsitoEsportazione::Scritto);
        const std::vector<TScheda> schede = importa(nome);
        QCOMPARE(int(schede.size()), molte.size());
        // The first cards, one near the middle and the last: a piece lost, repeated or out of
        // order would shift at least one of them, and the count above covers the rest.
        for (int i : {0, 1, 2999, 5999})
            QVERIFY(StessoContenuto(schede[std::size_t(i)], scheda(molte[i])));
    }
    archivio(Carte);
    // Written under the name just imported. Text kept from the first file would still give 6000
    // cards, while the new one has only those of Carte.
    QCOMPARE(AltriFormati::Scrivi(file("molte.xlsx"), Formato::Xlsx, m_tabella), EsitoEsportazione::Scritto);
    QCOMPARE(int(importa(file("molte.xlsx")).size()), Carte.size());

    // A sheet whose elements carry a prefix is read in one piece.
    auto parti = libro({});
    // The element names carry the prefix x, so a search for plain row tags would find nothing; the
    // namespace has to decide.
    parti.last().second = "<x:worksheet xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                          "<x:sheetData><x:row r=\"1\"><x:c r=\"A1\" t=\"s\"><x:v>0</x:v></x:c></x:row>"
                          "<x:row r=\"4\"><x:c r=\"B4\" t=\"inlineStr\"><x:is><x:t>Verdi</x:t></x:is></x:c></x:row>"
                          "</x:sheetData></x:worksheet>";
    scriviZip(file("prefisso.xlsx"), parti);
    const FileImportato::Rilevato r = FileImportato::Rileva(file("prefisso.xlsx"));
    const Importazione::Anteprima a = Importazione::LeggiAnteprima(file("prefisso.xlsx"), r.formato, 10);
    QCOMPARE(a.problema, Problema::Nessuno);
    // Only rows 1 and 4 are written, and the two missing between them count as empty ones.
    QCOMPARE(int(a.righe.size()), 4);
    // A4 is absent and B4 holds the name, so an empty text comes first to keep the value in its
    // column.
    QCOMPARE(a.righe[3], QStringList({QString(), QStringLiteral("Verdi")}));

    // So is an .ods whose tables carry another prefix; its second table, repeated rows and all.
    scriviZip(file("prefisso.ods"),
              {{"mimetype", "application/vnd.oasis.opendocument.spreadsheet"},
               {"content.xml",
                "<o:document-content xmlns:o=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                "xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
                "xmlns:x=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><o:body><o:spreadsheet>"
                "<t:table t:name=\"Uno\"><t:table-row><t:table-cell><x:p>no</x:p></t:table-cell></t:table-row>"
                "</t:table><t:table t:name=\"Due\"><t:table-row t:number-rows-repeated=\"2\"><t:table-cell>"
                "<x:p>Rossi</x:p></t:table-cell></t:table-row><t:table-row t:number-rows-repeated=\"1000\">"
                "<t:table-cell/></t:table-row></t:table></o:spreadsheet></o:body></o:document-content>"}});
    FileImportato::Rilevato o = FileImportato::Rileva(file("prefisso.ods"));
    // The table names are found under the prefix t as well, which shows that detection goes by
    // namespace too.
    QCOMPARE(o.fogli, QStringList({QStringLiteral("Uno"), QStringLiteral("Due")}));
    o.formato.foglio = 1;
    const Importazione::Anteprima b = Importazione::LeggiAnteprima(file("prefisso.ods"), o.formato, 10);
    QCOMPARE(b.problema, Problema::Nessuno);
    // The row repeated twice counts as two. The thousand empty rows after it hold no value and are
    // left out, since they end the sheet.
    QCOMPARE(int(b.righe.size()), 2);
    QCOMPARE(b.righe[1], QStringList({QStringLiteral("Rossi")}));
}

// A core application without windows is enough here, so these tests run on machines without a
// display; the grid is used only as a data model.
QTEST_GUILESS_MAIN(TestAltriFormati)
#include "tst_altriformati.moc"

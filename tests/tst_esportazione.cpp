// The spreadsheet export: the file's exact bytes, values kept as text, the window's flow.
#include "Ambiente.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "DatabaseXls.h"
#include "DialogoFile.h"
#include "ExpDatabase.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "SenzaPrivilegi.h"
#include "TabellaSchede.h"
#include "Windows1252.h"

#include <QTableView>
#include <QtTest>

namespace {

// Builds the bytes of one card, and the tests join several of them to make an archive. The list
// fills the text fields from the first: campi[0] goes to field 1, campi[1] to field 2, and the
// fields past its end stay zero. The date is the same on each card, as celle() expects.
QByteArray carta(const QStringList &campi, const QString &codice, const QString &note = {}) {
    TScheda s{};
    for (int n = 1; n <= campi.size(); ++n)
        CampoDaTesto(s, campoTesto(n), campi[n - 1]);
    CampoDaTesto(s, Campo::Codice, codice);
    CampoDaTesto(s, Campo::Data, QStringLiteral("05/03/2014"));
    CampoDaTesto(s, Campo::Note, note);
    // Only the card with code CL01 is flagged, so one row of the expected file ends with the yes
    // value and the others with "No".
    ScriviSegnalato(s, codice == QLatin1String("CL01"));
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

// The file as its format describes it, piece by piece.
QByteArray attesa(const QList<QList<QByteArray>> &righe) {
    // Adjacent literals join with nothing between them, so this whole head is a single line. Any
    // space or line end added here would break the byte comparison.
    QByteArray f = "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
                   "xmlns:x=\"urn:schemas-microsoft-com:office:excel\" xmlns=\"http://www.w3.org/TR/REC-html40\">"
                   "<head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">"
                   "<!--[if gte mso 9]><xml><x:ExcelWorkbook><x:ExcelWorksheets><x:ExcelWorksheet>"
                   "<x:Name>Riepilogo Schede Database</x:Name><x:WorksheetOptions><x:Selected/><x:Panes><x:Pane>"
                   "<x:Number>1</x:Number><x:ActiveRow>3</x:ActiveRow></x:Pane></x:Panes>"
                   "<x:ProtectContents>False</x:ProtectContents><x:ProtectObjects>False</x:ProtectObjects>"
                   "<x:ProtectScenarios>False</x:ProtectScenarios></x:WorksheetOptions></x:ExcelWorksheet>"
                   "</x:ExcelWorksheets></x:ExcelWorkbook></xml><![endif]--></head><body><table x:str><tr>";
    // Columns 1 to 20 are numbered fields and the last four have names, picked with c - 21: column
    // 21 gives index 0, "Codice", and column 24 gives index 3, "Segnalato".
    for (int c = 1; c <= 24; ++c) {
        const QByteArray titolo = c <= 20 ? "Campo " + QByteArray::number(c)
                                          : QList<QByteArray>{"Codice", "Data", "Note", "Segnalato"}[c - 21];
        // Fields 1 to 12 are 250 wide and 13 to 20 are 300; the named columns take their own
        // widths, so column 22, the date, gets 180.
        const int larghezza = c <= 12 ? 250 : c <= 20 ? 300 : QList<int>{250, 180, 300, 150}[c - 21];
        f += "<td style=\"text-align: left; font-weight: bold;\" width=" + QByteArray::number(larghezza) + ">" + titolo
             + "</td>";
    }
    f += "</tr>";
    // Cells go in as given, so the caller passes bytes already escaped and encoded. With no rows
    // the result is the heading alone, which is what an empty archive must export.
    for (const QList<QByteArray> &riga : righe) {
        f += "<tr>";
        for (const QByteArray &cella : riga)
            f += "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + cella + "</td>";
        f += "</tr>";
    }
    return f + "</table></body></html>";
}

// Completes a row to the 24 cells of the heading: the given fields, empty cells up to 20, then
// code, date, note and flag. {"Rossi", "Mario"} therefore gets 18 empty cells before its code.
QList<QByteArray> celle(const QList<QByteArray> &campi, const QByteArray &codice, const QByteArray &note,
                        const QByteArray &flag) {
    QList<QByteArray> r = campi;
    while (r.size() < 20)
        r.append(QByteArray());
    return r << codice << "05/03/2014" << note << flag;
}

} // namespace

class TestEsportazione : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void byteEsatti();
    void valoriSempreTesto_data();
    void valoriSempreTesto();
    void modificheEColonneDiSolaLettura();
    void domandeEApertura();
    void archivioVuoto();
    void scritturaImpossibileLasciaIlVecchio();
    void archivioIlleggibileLasciaIlVecchio_data();
    void archivioIlleggibileLasciaIlVecchio();
    void molteSchedeInOrdine();
    void altroFormato();

private:
    // Reads the file again at each call, so a test can compare the export before and after a
    // click.
    QByteArray esportato() const { return m_ambiente->leggiFile(NomiFile::Esportazione); }
    // Opens the export window and runs azione on it.
    void conFinestra(const std::function<void(TfrmExpDatabase *)> &azione);
    std::unique_ptr<Ambiente> m_ambiente;
};

// The three cards differ on purpose: the first has spaces around a value, a note and the flag, the
// second has a single field, and the third has an empty field between two filled ones. The card
// window is shown because the export window opens from its button.
void TestEsportazione::init() {
    m_ambiente = std::make_unique<Ambiente>();
    m_ambiente->scriviFile(NomiFile::Database, carta({"  Rossi ", "Mario"}, "CL01", "nota") + carta({"Bianchi"}, "CL02")
                                                   + carta({"Verdi", "", "Roma"}, "CL03"));
    frmDatabase()->mostra();
}

void TestEsportazione::cleanup() { m_ambiente.reset(); }

// The handler must be in place before the click, which does not return while the modal window is
// open. The flag proves that azione really ran; without it, a window that failed to open would
// skip the checks inside azione in silence.
void TestEsportazione::conFinestra(const std::function<void(TfrmExpDatabase *)> &azione) {
    bool aperta = false;
    QuandoModale([&](QWidget *w) {
        aperta = true;
        azione(qobject_cast<TfrmExpDatabase *>(w));
    });
    frmDatabase()->cmdEsporta->click();
    QVERIFY(aperta);
}

// Compares the whole file with one built independently by attesa(), so a change in any tag, width
// or order shows up. The spaces around "Rossi" must be gone and the empty second field of "Verdi"
// must still have its cell.
void TestEsportazione::byteEsatti() {
    conFinestra([&](TfrmExpDatabase *f) {
        QCOMPARE(f->tabella->rowCount(), 3);
        f->cmdEsporta->click();
    });
    // 28 + 25 + 3 x 26 + 3 pieces, one line, no line end; values trimmed.
    QCOMPARE(esportato(),
             attesa({celle({"Rossi", "Mario"}, "CL01", "nota", "S\xEC"), celle({"Bianchi"}, "CL02", "", "No"),
                     celle({"Verdi", "", "Roma"}, "CL03", "", "No")}));
    QVERIFY(!esportato().contains('\n'));
}

void TestEsportazione::valoriSempreTesto_data() {
    QTest::addColumn<QString>("valore");
    QTest::addColumn<QByteArray>("cella");
    QTest::newRow("markup") << "<b>Tom & Jerry</b>" << QByteArray("&lt;b&gt;Tom &amp; Jerry&lt;/b&gt;");
    // Characters that Windows-1252 lacks become decimal references: U+03A9 is 937 and U+4E2D is
    // 20013.
    QTest::newRow("fuori codifica") << "Ω e 中" << QByteArray("&#937; e &#20013;");
    // Characters the code page does hold are written as its single bytes, 0x80 for the euro sign
    // and 0xE0 for the accented a, and not as references.
    QTest::newRow("nella codifica") << "€ città" << QByteArray("\x80 citt\xE0");
    // This value and the next must reach the file unchanged; the text format on the cell is what
    // keeps a spreadsheet from dropping the zeros or computing the sum.
    QTest::newRow("cifre con zeri") << "007" << QByteArray("007");
    QTest::newRow("formula") << "=1+1" << QByteArray("=1+1");
    QTest::newRow("spazi attorno") << "  x  " << QByteArray("x");
}

// Checks the cell made from text against literal bytes, then the one made from card bytes against
// the first. The two must agree, or the same value would be exported differently depending on
// which of them wrote it.
void TestEsportazione::valoriSempreTesto() {
    QFETCH(QString, valore);
    QFETCH(QByteArray, cella);
    QCOMPARE(DatabaseXls::Cella(valore), "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + cella + "</td>");
    // The same from the card file's bytes, where the code page holds the value.
    if (!valore.contains(QStringLiteral("Ω")))
        QCOMPARE(DatabaseXls::CellaDaByte(Windows1252::codifica(valore.trimmed())), DatabaseXls::Cella(valore));
}

// Grid columns start with the row number at 0, so columns 1 to 20 match the field numbers, 21 is
// the code, 22 the date, 23 the note and 24 the flag. The file has no row number, so each of its
// cells sits one place earlier than in the grid.
void TestEsportazione::modificheEColonneDiSolaLettura() {
    const QByteArray archivio = m_ambiente->leggiFile(NomiFile::Database);
    conFinestra([&](TfrmExpDatabase *f) {
        TabellaSchede *t = f->tabella;
        // Row 1 is the second card and column 2 its second field, empty until now. The spaces must
        // be trimmed on export, as they are for values read from the archive.
        QVERIFY(t->setData(t->index(1, 2), QStringLiteral(" Anna "), Qt::EditRole));
        // The flag column takes free text, so the export has to write what the grid holds and not
        // a yes or no worked out again from the card.
        QVERIFY(t->setData(t->index(0, 24), QStringLiteral("Forse"), Qt::EditRole));
        for (int colonna : {0, 15, 16, 19, 20, 21}) {
            QVERIFY(!(t->flags(t->index(0, colonna)) & Qt::ItemIsEditable));
            // The model itself must refuse the write: the flags only stop the view from opening an
            // editor.
            QVERIFY(!t->setData(t->index(0, colonna), QStringLiteral("no"), Qt::EditRole));
        }
        QCOMPARE(t->data(t->index(2, 0), Qt::DisplayRole).toString(), QStringLiteral("3"));
        f->cmdEsporta->click();
    });
    // The two cells are searched as one run of bytes, which proves that the edit landed right
    // after "Bianchi", in the same row.
    QVERIFY(esportato().contains("<td style=\"text-align: left;\" sdnum=\"1040;0;@\">Bianchi</td>"
                                 "<td style=\"text-align: left;\" sdnum=\"1040;0;@\">Anna</td>"));
    // The closing row tag is part of the pattern, so the edited flag must be the last cell and
    // follow the note directly.
    QVERIFY(esportato().contains(">nota</td><td style=\"text-align: left;\" sdnum=\"1040;0;@\">Forse</td></tr>"));
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), archivio); // the card file never changes here
}

// Three clicks go through the possible answers: refuse the export, export without opening, export
// and open. Queued answers are used in order, one for each question, so they must be queued before
// the click that asks.
void TestEsportazione::domandeEApertura() {
    conFinestra([&](TfrmExpDatabase *f) {
        Messaggi::AccodaRisposta(QMessageBox::No);
        f->cmdEsporta->click(); // No to the first question: nothing written
        QVERIFY(!QFile::exists(m_ambiente->file(NomiFile::Esportazione)));
        Messaggi::AccodaRisposta(QMessageBox::Yes);
        Messaggi::AccodaRisposta(QMessageBox::No);
        f->cmdEsporta->click(); // No to the second: written, not opened
        QVERIFY(QFile::exists(m_ambiente->file(NomiFile::Esportazione)));
        QVERIFY(m_ambiente->aperti.isEmpty());
        // An export over an existing file must replace it. Had the next click appended to it, the
        // size would have grown.
        const qint64 dimensione = esportato().size();
        // No answer is queued for this click, and both questions are then taken as accepted, which
        // is why the file ends up opened.
        f->cmdEsporta->click(); // twice: replaced, never grown; then opened
        QCOMPARE(esportato().size(), dimensione);
        f->cmdEsci->click();
    });
    const QList<Messaggi::Mostrato> mostrati = Messaggi::Mostrati();
    // One question from the refused click and two from each of the other clicks: 1 + 2 + 2.
    QCOMPARE(mostrati.size(), 5);
    QCOMPARE(mostrati[0].testo, QStringLiteral("L'esportazione dei dati in Excel può richiedere diversi minuti a "
                                               "seconda del numero di schede presenti in archivio.\r\n\r\nSi vuole "
                                               "esportare i dati adesso?"));
    // Index 1 is the first question asked again by the second click, so index 2 is the earliest
    // question about opening.
    QCOMPARE(mostrati[2].testo, QStringLiteral("Le schede in archivio sono state esportate con successo.\r\n\r\nSi "
                                               "vuole aprire il file di Excel?"));
    for (const auto &m : mostrati)
        QCOMPARE(m.tipo, Messaggi::Tipo::Conferma);
    // One entry only: the second click also wrote the file but was told not to open it.
    QCOMPARE(m_ambiente->aperti, QList<QUrl>{QUrl::fromLocalFile(m_ambiente->file(NomiFile::Esportazione))});
}

// A file of zero bytes is a valid archive with no cards. The export still succeeds and writes the
// heading row alone.
void TestEsportazione::archivioVuoto() {
    m_ambiente->scriviFile(NomiFile::Database, QByteArray());
    conFinestra([&](TfrmExpDatabase *f) {
        QCOMPARE(f->tabella->rowCount(), 0); // no rows of empty cells
        f->cmdEsporta->click();
    });
    QCOMPARE(esportato(), attesa({}));
}

// A failed write must leave the previous export whole and tell the user. The old content is a
// short text that no export could produce, so a partial or completed write would be noticed.
void TestEsportazione::scritturaImpossibileLasciaIlVecchio() {
    const QByteArray vecchio("il file di prima");
    m_ambiente->scriviFile(NomiFile::Esportazione, vecchio);
    // The file is held read-only (as another program holding it open would); the folder is not.
    QFile::setPermissions(m_ambiente->file(NomiFile::Esportazione), QFile::ReadOwner | QFile::ReadOther);
    // With a writable folder, a new file could still be renamed over a read-only one on some
    // systems. The export must refuse in that case too, so the folder is kept from being the cause
    // of the failure.
    SenzaPrivilegi::cartellaScrivibile(m_ambiente->cartella());
    conFinestra([&](TfrmExpDatabase *f) {
        // Lives until the lambda returns, so it covers the click and has ended before the
        // permissions are changed again below.
        SenzaPrivilegi guardia;
        f->cmdEsporta->click();
    });
    QFile::setPermissions(m_ambiente->cartella(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The first message is the usual question and the second the notice of failure. The question
    // about opening must not follow, as nothing was written.
    QCOMPARE(Messaggi::Mostrati().size(), 2);
    QCOMPARE(Messaggi::Mostrati()[1].tipo, Messaggi::Tipo::Semplice);
    QCOMPARE(Messaggi::Mostrati()[1].testo, QStringLiteral("Attenzione: il sistema non permette di esportare i "
                                                           "dati.\n\r\n\rAccertarsi che il file di Excel non sia già "
                                                           "aperto."));
    QCOMPARE(esportato(), vecchio);
    QVERIFY(m_ambiente->aperti.isEmpty());
}

void TestEsportazione::archivioIlleggibileLasciaIlVecchio_data() {
    QTest::addColumn<bool>("primaDiAprire");
    QTest::newRow("una cartella al posto dell'archivio") << true;
    QTest::newRow("archivio accorciato a finestra aperta") << false;
}

// First makes a good export, then damages the archive at the moment the data row asks for, and
// tries again.
void TestEsportazione::archivioIlleggibileLasciaIlVecchio() {
    // A grid that cannot be the whole archive is never exported as the archive: the access
    // message says why, and the previous export stays byte for byte.
    QFETCH(bool, primaDiAprire);
    conFinestra([&](TfrmExpDatabase *f) { f->cmdEsporta->click(); });
    const QByteArray vecchio = esportato();
    // Makes sure the first export produced a real file; two empty results would also compare equal
    // at the end.
    QVERIFY(vecchio.size() > 3000);
    // The first export asked its questions and opened the file, so both records are cleared to
    // leave only what the second attempt does.
    Messaggi::Azzera();
    m_ambiente->aperti.clear();
    const QString archivio = m_ambiente->file(NomiFile::Database);
    // Damages the archive in one of two ways. The old file goes first, since a folder cannot be
    // created under a name already in use. The other case leaves one card where the open grid
    // counts three, so its second and third rows no longer have a card behind them.
    auto guasta = [&] {
        QVERIFY(QFile::remove(archivio));
        if (primaDiAprire)
            QVERIFY(QDir().mkdir(archivio));
        else
            m_ambiente->scriviFile(NomiFile::Database, carta({"sola"}, "CL"));
    };
    if (primaDiAprire)
        guasta();
    // The shortening happens inside the handler, after the grid has taken its row count from the
    // full archive.
    conFinestra([&](TfrmExpDatabase *f) {
        if (!primaDiAprire)
            guasta();
        f->cmdEsporta->click();
        f->cmdEsci->click();
    });
    // The types are collected in order because the order is part of the check. With a folder in
    // place of the archive no question appears at all: the export is refused before asking. With a
    // shortened archive the question comes first and the error follows while the cards are read.
    QList<Messaggi::Tipo> tipi;
    for (const Messaggi::Mostrato &m : Messaggi::Mostrati()) {
        tipi.append(m.tipo);
        if (m.tipo == Messaggi::Tipo::Errore)
            QCOMPARE(m.testo, Messaggi::AccessoArchivio);
    }
    // Opening says it at once when the archive cannot be opened; the export says it
    // after its question when a card cannot be read.
    QCOMPARE(tipi, primaDiAprire ? (QList<Messaggi::Tipo>{Messaggi::Tipo::Errore, Messaggi::Tipo::Errore})
                                 : (QList<Messaggi::Tipo>{Messaggi::Tipo::Conferma, Messaggi::Tipo::Errore}));
    QCOMPARE(esportato(), vecchio);
    QVERIFY(m_ambiente->aperti.isEmpty());
}

// Covers an archive long enough to be read in several blocks, where cards could be skipped,
// repeated or swapped at the joins.
void TestEsportazione::molteSchedeInOrdine() {
    // More cards than one block of rows: all of them, in order, as the grid shows them.
    QByteArray archivio;
    // Each card has its own number as first field, so its place can be checked, and a code with an
    // ampersand, so that escaping is tested on this path too.
    for (int n = 1; n <= 2500; ++n)
        archivio += carta({QString::number(n)}, QStringLiteral("C&%1").arg(n % 7));
    m_ambiente->scriviFile(NomiFile::Database, archivio);
    QString ultima;
    conFinestra([&](TfrmExpDatabase *f) {
        QCOMPARE(f->tabella->rowCount(), 2500);
        // Row 2499 is the last card and column 21 its code. 2500 divided by 7 leaves 1, hence
        // "C&1".
        ultima = f->tabella->data(f->tabella->index(2499, 21), Qt::DisplayRole).toString();
        f->cmdEsporta->click();
    });
    QCOMPARE(ultima, QStringLiteral("C&1"));
    const QByteArray file = esportato();
    // One row for each card plus the heading.
    QCOMPARE(file.count("<tr>"), 2501);
    // Each search starts from the place of the previous match, so a card written before its
    // predecessor is not found and the order is proved along with the presence.
    qsizetype da = 0;
    for (int n = 1; n <= 2500; ++n) {
        // The row tag ties the number to the first cell and the closing tag ends it, so card 1
        // cannot match card 10 or a number elsewhere.
        da = file.indexOf("<tr><td style=\"text-align: left;\" sdnum=\"1040;0;@\">" + QByteArray::number(n) + "</td>",
                          da);
        // A missing card gives -1. Zero cannot be a match either, because the head comes before
        // the rows; the message names the card that failed.
        QVERIFY2(da > 0, qPrintable(QString::number(n)));
    }
    QVERIFY(file.contains(">C&amp;1</td>"));
}

// Three clicks use the queued paths in order: the archive's own file, which must be refused, then
// a good file, then one in a folder that does not exist. Only the second writes and asks about
// opening, so a single answer is queued.
void TestEsportazione::altroFormato() {
    // The type chosen in the dialog, the grid's edits, the question naming the file, the
    // opening; a folder that cannot be written is said with its reason.
    const QString csv = m_ambiente->file("altro.csv"), nessuna = m_ambiente->file("manca/altro.xlsx");
    const QByteArray schede = m_ambiente->leggiFile(NomiFile::Database);
    DialogoFile::AccodaRisposta(m_ambiente->file(NomiFile::Database)); // never over the archive's own files
    DialogoFile::AccodaTipo(2);
    DialogoFile::AccodaRisposta(csv);
    DialogoFile::AccodaTipo(3); // comma-separated
    DialogoFile::AccodaRisposta(nessuna);
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    conFinestra([&](TfrmExpDatabase *f) {
        QVERIFY(f->cmdAltroFormato->geometry().intersected(f->cmdEsporta->geometry()).isEmpty());
        QVERIFY(f->cmdAltroFormato->geometry().intersected(f->cmdGuida->geometry()).isEmpty());
        // A comma and quotes in one value test both quoting rules of the comma-separated format.
        QVERIFY(f->tabella->setData(f->tabella->index(1, 2), QStringLiteral("Anna, detta \"Annina\""), Qt::EditRole));
        f->cmdAltroFormato->click();
        f->cmdAltroFormato->click();
        f->cmdAltroFormato->click();
    });
    // The first click was pointed at this file, so equal bytes prove that the refusal came before
    // any writing.
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), schede);
    QFile f(csv);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> righe = f.readAll().split('\n');
    // A heading, three cards and the empty piece after the last line end make five.
    QCOMPARE(righe.size(), 5);
    // The file starts with the UTF-8 byte order mark. Here the row number is exported as a first
    // column, "N.", unlike in the spreadsheet export.
    QVERIFY(righe[0].startsWith("\xEF\xBB\xBFN.,Campo 1,Campo 2,"));
    QVERIFY(righe[2].startsWith("2,Bianchi,\"Anna, detta \"\"Annina\"\"\",,"));
    QList<Messaggi::Mostrato> mostrati = Messaggi::Mostrati();
    // One message for each click: the refusal, the question and the warning. Taking the first out
    // shifts the others, so below index 0 is the question and index 1 the warning.
    QCOMPARE(mostrati.size(), 3);
    QCOMPARE(mostrati.takeFirst().testo, QStringLiteral("Attenzione: «Database.pro» è un file dell'archivio e non può "
                                                        "essere sostituito da un'esportazione. Scegliere un altro nome."));
    QCOMPARE(mostrati[0].testo, QStringLiteral("Le schede in archivio sono state esportate con successo nel file "
                                               "«%1».\r\n\r\nSi vuole aprire il file?")
                                    .arg(csv));
    QCOMPARE(m_ambiente->aperti, QList<QUrl>{QUrl::fromLocalFile(csv)});
    QCOMPARE(mostrati[1].tipo, Messaggi::Tipo::Avviso);
    // Only the start is compared, because the reason that follows is not fixed by the test.
    QVERIFY(mostrati[1].testo.startsWith(QStringLiteral("Attenzione: non è stato possibile scrivere il file "
                                                        "«altro.xlsx».")));
}

QTEST_MAIN(TestEsportazione)
#include "tst_esportazione.moc"

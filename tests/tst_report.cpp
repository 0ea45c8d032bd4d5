// The two report templates drawn to PDF and read back: places, texts, pages.
#include "Caratteri.h"
#include "LetturaPdf.h"
#include "ReportElenco.h"
#include "ReportScheda.h"

#include <QPdfWriter>
#include <QtTest>

namespace {

// Draws the card report and the list report to PDF files, reads them back as words with positions
// in millimetres and compares these with the expected layout. inPdf is the common path: a test
// builds its report, passes a function that draws it and gets the pages back. Expected places are
// written as the margin plus a distance inside the frame, so Margine has to agree with the margin
// used in printing. The tests share one temporary folder and keep apart by file name.
constexpr double Margine = 10; // mm, on every side

// The inner block destroys the writer before LeggiPdf opens the file, so that what is read back is
// a finished PDF.
QList<PaginaPdf> inPdf(const QString &file, const std::function<void(QPdfWriter &)> &disegna) {
    {
        QPdfWriter pdf(file);
        pdf.setResolution(1200);
        disegna(pdf);
    }
    return LeggiPdf(file);
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { Caratteri::Registra(); }
    void scheda();
    void elencoSuTrePagine();
    void elencoVuoto();
    void righeStampateComeSono();

private:
    QTemporaryDir m_cartella;
};

void TestReport::scheda() {
    QList<RigaReport> righe;
    // The titles carry blanks on both sides; the check of the left edge further down holds only if
    // these do not shift the printed text.
    for (int n = 1; n <= 20; ++n)
        righe.append({QStringLiteral("  Titolo%1 ").arg(n), QStringLiteral("Valore%1").arg(n)});
    righe[4].valore = QStringLiteral("[DATE] e [1+1]");
    // Indexes start at 0, so this is the value of Titolo7 and the one above belongs to Titolo5.
    // That is why the loop below leaves out rows 5 and 7 when it looks for "Valore".
    righe[6].valore = QString(60, u'W') + QStringLiteral(" fine");
    righe.append({QStringLiteral("Codice:"), QStringLiteral("CL01")});
    righe.append({QStringLiteral("Data:"), QStringLiteral("05/03/2014")});
    righe.append({QStringLiteral("Note:"), QString()});
    righe.append({QStringLiteral("Segnalato:"), QStringLiteral("Sì")});
    const ModelloReport report = ReportScheda(righe, QDateTime(QDate(2024, 3, 5), QTime(9, 7, 30)));
    const QList<PaginaPdf> pagine = inPdf(m_cartella.filePath(QStringLiteral("scheda.pdf")),
                                          [&](QPdfWriter &pdf) { StampaReportScheda(pdf, report); });
    QCOMPARE(pagine.size(), 1);
    const PaginaPdf &pagina = pagine[0];
    const ParolaPdf *titolo = pagina.trova(QStringLiteral("INFORMATIVA"));
    QVERIFY(titolo);
    QVERIFY(titolo->mm.top() > Margine + 3 && titolo->mm.bottom() < Margine + 12);
    // Left edge plus right edge is twice the centre, so no halving is needed: the heading must be
    // centred at 10 + 23 + 82.5 = 115.5 mm, within 1 mm.
    QVERIFY(std::abs(pagina.trova(QStringLiteral("SCHEDA"))->mm.left() + titolo->mm.right() - 2 * (Margine + 23 + 82.5))
            < 2); // centred in its bar
    const QStringList titoli = {"Codice:", "Data:", "Note:", "Segnalato:"};
    for (int n = 1; n <= 24; ++n) {
        const QString t = n <= 20 ? QStringLiteral("Titolo%1").arg(n) : titoli[n - 21];
        const ParolaPdf *p = pagina.trova(t);
        QVERIFY2(p, qPrintable(t));
        // Row 1 covers 34 to 40 mm from the top of the page and row 24 covers 264 to 270 mm.
        const double riga = Margine + 24 + 10 * (n - 1); // rows 10 mm apart, 6 mm high
        QVERIFY2(p->mm.top() >= riga && p->mm.bottom() <= riga + 6, qPrintable(t));
        QVERIFY(std::abs(p->mm.left() - (Margine + 3.5)) < 0.5);
        if (n <= 20 && n != 5 && n != 7) {
            const ParolaPdf *v = pagina.trova(QStringLiteral("Valore%1").arg(n));
            QVERIFY(v && std::abs(v->mm.center().y() - p->mm.center().y()) < 0.6);
            QVERIFY(std::abs(v->mm.left() - (Margine + 60.5)) < 0.5);
        }
    }
    QVERIFY(pagina.trova(QStringLiteral("Sì")));
    QVERIFY(pagina.righe().contains(QStringLiteral("Titolo5 [DATE] e [1+1]"))); // brackets print as they are
    // A long value is cut at its box: nothing of it past 188 mm, and no second line.
    const ParolaPdf *lungo = pagina.trova(QString(60, u'W'));
    // The cut may leave fewer than 60 letters to read back, in which case the whole word is not
    // found. If it is found, it must end by 198.5 mm from the page edge.
    QVERIFY(!lungo || lungo->mm.right() <= Margine + 188 + 0.5);
    QVERIFY(!pagina.trova(QStringLiteral("fine")));
    QVERIFY(pagina.righe().contains(QStringLiteral("Stampa eseguita in data 05/03/2024 alle ore 09:07:30")));
    const ParolaPdf *piede = pagina.trova(QStringLiteral("Stampa"));
    QVERIFY(piede->mm.top() >= Margine + 269 && piede->mm.bottom() <= Margine + 275);
}

void TestReport::elencoSuTrePagine() {
    QStringList righe;
    // The numbers are padded to three digits, so that no line's text is contained in another's.
    for (int i = 1; i <= 120; ++i)
        righe.append(QStringLiteral("riga%1").arg(i, 3, 10, QLatin1Char('0')));
    const ReportElenco report =
        ReportDiElenco(QStringLiteral("Riepilogo Schede"), RigheReport::Di(righe), QDate(2026, 12, 15));
    QCOMPARE(report.pagine(), 3);
    QList<int> chiamate;
    const QList<PaginaPdf> pagine = inPdf(m_cartella.filePath(QStringLiteral("elenco.pdf")), [&](QPdfWriter &pdf) {
        // The callback gets the page number and the total, and its result says whether to go on. A
        // total other than 3 would therefore stop the print and fail the check around it.
        QVERIFY(StampaReportElenco(pdf, report, [&](int pagina, int tutte) {
            chiamate.append(pagina);
            return tutte == 3;
        }));
    });
    QCOMPARE(chiamate, (QList<int>{1, 2, 3}));
    QCOMPARE(pagine.size(), 3);
    QStringList tutte;
    for (int p = 0; p < 3; ++p) {
        const QStringList r = pagine[p].righe();
        QCOMPARE(r.contains(QStringLiteral("Riepilogo Schede")), p == 0); // the title on the first page only
        QCOMPARE(r.filter(QStringLiteral("Stampa eseguita")).size(), p == 2 ? 1 : 0);
        tutte += r.filter(QStringLiteral("riga"));
    }
    QCOMPARE(tutte, righe); // every line once, in order, across the pages
    const PaginaPdf &ultima = pagine[2];
    const ParolaPdf *piede = ultima.trova(QStringLiteral("Stampa"));
    QVERIFY(piede->mm.top() > ultima.trova(QStringLiteral("riga120"))->mm.bottom()); // right after the last line
    QCOMPARE(ultima.righe().last(), QStringLiteral("Stampa eseguita in data 15/12/2026"));
    // Line height: 12.822 units of 1/96 inch.
    const ParolaPdf *a = pagine[1].trova(QStringLiteral("riga060")), *b = pagine[1].trova(QStringLiteral("riga061"));
    // The distance comes to about 3.39 mm. Both lines have to be on the second page for it to be
    // measured.
    QVERIFY(std::abs((b->mm.top() - a->mm.top()) - 12.822 * 25.4 / 96) < 0.05);
    // A stop after the first page prints no more.
    int dopo = 0;
    // The first call raises dopo to 1, and 1 < 1 is false, so the print is stopped at once and
    // must return false. Page 1 is already drawn by then, hence the one page expected below.
    inPdf(m_cartella.filePath(QStringLiteral("interrotto.pdf")),
          [&](QPdfWriter &pdf) { QVERIFY(!StampaReportElenco(pdf, report, [&](int, int) { return ++dopo < 1; })); });
    QCOMPARE(dopo, 1);
    QCOMPARE(LeggiPdf(m_cartella.filePath(QStringLiteral("interrotto.pdf"))).size(), 1);
}

void TestReport::elencoVuoto() {
    const ReportElenco report = ReportDiElenco(QStringLiteral("Riepilogo record segnalati"), {}, QDate(2026, 1, 2));
    const QList<PaginaPdf> pagine = inPdf(m_cartella.filePath(QStringLiteral("vuoto.pdf")),
                                          [&](QPdfWriter &pdf) { StampaReportElenco(pdf, report); });
    QCOMPARE(pagine.size(), 1);
    QCOMPARE(pagine[0].righe(), (QStringList{"Riepilogo record segnalati", "Stampa eseguita in data 02/01/2026"}));
    // The footer right after an empty data band of 10 report units.
    const double atteso = Margine + 8 + 10 * 25.4 / 96 + 2;
    // The expected top is 10 + 8 + 2.65 + 2, about 22.65 mm.
    QVERIFY(std::abs(pagine[0].trova(QStringLiteral("Stampa"))->mm.top() - atteso) < 1.2);
}

void TestReport::righeStampateComeSono() {
    const QStringList righe = {QStringLiteral("rientrata"), QStringLiteral("   rientrata"),
                               QStringLiteral("[DATE] <b>&amp;</b>")};
    const ReportElenco report =
        ReportDiElenco(QStringLiteral("Titolo [DATE]"), RigheReport::Di(righe), QDate(2026, 1, 2));
    // value(0) gives an empty page if nothing could be read, so the checks below fail instead of
    // indexing an empty list.
    const PaginaPdf pagina = inPdf(m_cartella.filePath(QStringLiteral("righe.pdf")), [&](QPdfWriter &pdf) {
                                 StampaReportElenco(pdf, report);
                             }).value(0);
    QVERIFY(pagina.righe().contains(QStringLiteral("Titolo [DATE]")));
    QVERIFY(pagina.righe().contains(QStringLiteral("[DATE] <b>&amp;</b>")));
    QList<double> sinistre;
    for (const ParolaPdf &p : pagina.parole)
        if (p.testo == QLatin1String("rientrata"))
            sinistre.append(p.mm.left());
    // Makes sure both words were found before they are indexed. The expected shift is 3 * 0.6 * 8
    // points, or 5.08 mm; the outer abs makes the order in which the words were read irrelevant.
    QCOMPARE(sinistre.size(), 2);
    // Leading blanks kept: three characters of a fixed-pitch 8-point font further right.
    QVERIFY(std::abs(std::abs(sinistre[1] - sinistre[0]) - 3 * 0.6 * 8 * 25.4 / 72) < 0.2);
}

// Drawing text needs a GUI application object, which this macro creates and the guiless one does
// not.
QTEST_MAIN(TestReport)
#include "tst_report.moc"

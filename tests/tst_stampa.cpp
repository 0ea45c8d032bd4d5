// Printing from the windows: the card report and its preview, the three list reports.
#include "Ambiente.h"
#include "Anteprima.h"
#include "AnteprimaPrev.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "LetturaPdf.h"
#include "ListaSchede.h"
#include "MenuRiepilogo.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Riepilogo.h"
#include "Segnalati.h"
#include "Stampante.h"
#include "StampaDatabase.h"
#include "TrovaDatabase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrintPreviewWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>

namespace {

// Returns one card as raw record bytes, ready to be joined to others into an archive file; fields
// not given here stay zero.
QByteArray carta(const QString &nome, const QString &codice, const QString &data, bool segnalata) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, nome);
    CampoDaTesto(s, Campo::Codice, codice);
    CampoDaTesto(s, Campo::Data, data);
    ScriviSegnalato(s, segnalata);
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

} // namespace

// Drives the real windows by clicking their buttons and reads the result back from a PDF. init()
// directs printing to pdf() and opens the main window on three cards, so expected counts and
// titles follow from those cards. Dialogs are modal: each test hands QuandoModale a callback first
// and then clicks the button that opens the window, because that click returns only once the
// callback has closed it.
class TestStampa : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void schedaDaiControlli();
    void annullaNonStampa();
    void anteprima();
    void elenchi_data();
    void elenchi();
    void riepilogo();
    void interrottaNonStampaNulla();

private:
    // Goes through m_ambiente, so it may be called only between its creation in init() and its
    // reset in cleanup().
    QString pdf() const { return m_ambiente->file("stampa.pdf"); }
    std::unique_ptr<Ambiente> m_ambiente;
};

// The environment comes first because the PDF path and both files are made through it, and the
// window is shown last so that it finds them in place. Of the three cards two are flagged and two
// have code CL01, which gives the counts expected further down.
void TestStampa::init() {
    m_ambiente = std::make_unique<Ambiente>();
    Stampante::PerProva(pdf());
    m_ambiente->scriviFile(NomiFile::Archivio, "[Nome campi]\r\nCampo 01=Cognome\r\nCampo 02=Nome\r\n");
    m_ambiente->scriviFile(NomiFile::Database, carta("Rossi", "CL01", "05/03/2014", true)
                                                   + carta("bianchi", "CL02", "06/03/2014", false)
                                                   + carta("Verdi", "CL01", "07/03/2014", true));
    frmDatabase()->mostra();
}

// Withdraws the print path before dropping the environment it was taken from.
void TestStampa::cleanup() {
    Stampante::PerProva(QString());
    m_ambiente.reset();
}

void TestStampa::schedaDaiControlli() {
    // What is printed is what the window shows, unsaved edits included.
    frmDatabase()->cmdPrimoClick();
    // The stored card has no second field, so this text can reach the paper only from the edit
    // box. The label "Nome" printed before it comes from the field names written by init().
    frmDatabase()->txtCampo[1]->setText(QStringLiteral("Mario non salvato"));
    QuandoModale([](QWidget *w) { qobject_cast<TfrmStampaDatabase *>(w)->btnStampa->click(); });
    frmDatabase()->cmdStampa->click();
    const QList<PaginaPdf> pagine = LeggiPdf(pdf());
    QCOMPARE(pagine.size(), 1);
    const QStringList righe = pagine[0].righe();
    QVERIFY(righe.contains(QStringLiteral("SCHEDA INFORMATIVA")));
    QVERIFY(righe.contains(QStringLiteral("Cognome Rossi")));
    QVERIFY(righe.contains(QStringLiteral("Nome Mario non salvato")));
    QVERIFY(righe.contains(QStringLiteral("Codice: CL01")));
    QVERIFY(righe.contains(QStringLiteral("Data: 05/03/2014")));
    QVERIFY(righe.contains(QStringLiteral("Segnalato: Sì")));
    // Only the start of the line is compared, as the time that follows changes from run to run.
    QVERIFY(righe.last().startsWith(QStringLiteral("Stampa eseguita in data ")
                                    + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))
                                    + QStringLiteral(" alle ore ")));
    QVERIFY(!QApplication::activeModalWidget());
}

// Cancelling either dialog, the one for printing or the one before the preview, must leave no PDF
// at all.
void TestStampa::annullaNonStampa() {
    QuandoModale([](QWidget *w) { qobject_cast<TfrmStampaDatabase *>(w)->btnAnnulla->click(); });
    frmDatabase()->cmdStampa->click();
    QVERIFY(!QFile::exists(pdf()));
    QuandoModale([](QWidget *w) { qobject_cast<TfrmAnteprimaPrev *>(w)->btnAnnulla->click(); });
    frmDatabase()->cmdAnteprima->click();
    QVERIFY(!QFile::exists(pdf()));
}

void TestStampa::anteprima() {
    frmDatabase()->txtCampo[0]->setText(QStringLiteral("Anteprima"));
    // Set only by the innermost callback. A QVERIFY failing in there merely leaves that lambda, so
    // checking this flag at the end also shows that the preview was really reached.
    bool vista = false;
    QuandoModale([&](QWidget *w) {
        // Queued before the click below, which opens a second modal window and blocks; the timer
        // then fires inside that window's event loop. The captured references stay valid because
        // the outer callback is still waiting on the click.
        QTimer::singleShot(0, [&] {
            auto *a = qobject_cast<AnteprimaStampa *>(QApplication::activeModalWidget());
            QVERIFY(a);
            vista = a->anteprima()->pageCount() == 1 && qFuzzyCompare(a->anteprima()->zoomFactor(), 1.0);
            a->btnStampa->click(); // printing from the preview
            // Closing the preview lets the blocked click return, and with it the whole chain back
            // to the test.
            a->btnChiudi->click();
        });
        qobject_cast<TfrmAnteprimaPrev *>(w)->btnStampa->click();
    });
    frmDatabase()->cmdAnteprima->click();
    QVERIFY(vista);
    // value(0) yields an empty page when the PDF has none, so a missing print fails the check
    // instead of indexing out of range.
    QVERIFY(LeggiPdf(pdf()).value(0).righe().contains(QStringLiteral("Cognome Anteprima")));
}

void TestStampa::elenchi_data() {
    QTest::addColumn<bool>("segnalati");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<int>("righe");
    // A search without criteria lists the three cards; the flagged list holds Rossi and Verdi
    // only.
    QTest::newRow("trova") << false << "Riepilogo Schede" << 3;
    QTest::newRow("segnalati") << true << "Riepilogo record segnalati" << 2;
}

void TestStampa::elenchi() {
    QFETCH(bool, segnalati);
    QFETCH(QString, titolo);
    QFETCH(int, righe);
    QStringList mostrate;
    // Copies the lines as displayed while the window is still open, so the paper is compared with
    // what was on screen and not with a fixed text.
    auto testi = [&](const ListaSchede *lista) {
        for (int i = 0; i < lista->righe(); ++i)
            mostrate.append(lista->elenco().riga(i));
    };
    QuandoModale([&](QWidget *w) {
        ListaSchede *lista = nullptr;
        if (auto *t = qobject_cast<TfrmTrovaDatabase *>(w)) {
            // The search window has to be told to search before its list has lines; the flagged
            // list is read without such a step.
            t->btnCerca->click();
            lista = t->lstRecords;
            testi(lista);
            t->btnStampa->click();
            t->btnChiudi->click();
        } else if (auto *s = qobject_cast<TfrmSegnalati *>(w)) {
            testi(s->lstRecords);
            s->btnStampa->click();
            s->btnChiudi->click();
        }
    });
    (segnalati ? frmDatabase()->cmdSegnalati : frmDatabase()->cmdTrova)->click();
    QCOMPARE(mostrate.size(), righe);
    const QStringList stampate = LeggiPdf(pdf()).value(0).righe();
    QCOMPARE(stampate.first(), titolo);
    for (int i = 0; i < righe; ++i)
        QCOMPARE(stampate[i + 1], mostrate[i].simplified());
    // Unlike the card report, the lists close with the date alone, so the whole line can be
    // matched.
    QCOMPARE(stampate.last(),
             QStringLiteral("Stampa eseguita in data ") + QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(Messaggi::Mostrati().isEmpty()); // no question before printing these
}

void TestStampa::riepilogo() {
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    criteri->mostra();
    criteri->txtAnno->setText(QStringLiteral("2014"));
    criteri->txtTipologia->setText(QStringLiteral("CL01"));
    // These are positions, not dates: 0 and 0 select 01/01, while 30 and 11 select 31/12, as the
    // printed interval confirms.
    criteri->txtGiornoInizio->setCurrentIndex(0);
    criteri->txtMeseInizio->setCurrentIndex(0);
    criteri->txtGiornoFine->setCurrentIndex(30);
    criteri->txtMeseFine->setCurrentIndex(11);
    QuandoModale([&](QWidget *w) {
        auto *r = qobject_cast<TfrmRiepilogo *>(w);
        // Queued for the first click only. The second click finds no queued answer and the report
        // is printed.
        Messaggi::AccodaRisposta(QMessageBox::No);
        r->btnStampa->click(); // No prints nothing
        QVERIFY(!QFile::exists(pdf()));
        r->btnStampa->click();
        r->btnEsci->click();
    });
    criteri->btnVisualizza->click();
    // One question for each click on print, the refused one included.
    QCOMPARE(Messaggi::Mostrati().size(), 2);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Messaggi::Tipo::Conferma);
    QCOMPARE(Messaggi::Mostrati()[0].testo, QStringLiteral("Si vuole stampare il presente riepilogo?"));
    const QStringList stampate = LeggiPdf(pdf()).value(0).righe();
    // The title, the two CL01 cards, the dashes, the interval and the total make six; the seventh
    // line is counted but its text is not compared.
    QCOMPARE(stampate.size(), 7);
    QCOMPARE(stampate[0], QStringLiteral("Riepilogo schede con codice identificativo: CL01"));
    QVERIFY(stampate[1].startsWith(QStringLiteral("Rossi")));
    QVERIFY(stampate[2].startsWith(QStringLiteral("Verdi")));
    QCOMPARE(stampate[3], QStringLiteral("- - - - - - - - - - - - - - - -"));
    QCOMPARE(stampate[4], QStringLiteral("INTERVALLO SELEZIONATO: Dal 01/01/2014 al 31/12/2014"));
    QCOMPARE(stampate[5], QStringLiteral("TOTALE SCHEDE: 2"));
}

void TestStampa::interrottaNonStampaNulla() {
    // A long list printed and stopped while its pages are prepared: nothing reaches the
    // printer. Printed again and let run, every page does.
    QByteArray archivio;
    for (int n = 0; n < 3000; ++n)
        archivio += carta(QStringLiteral("Scheda %1").arg(n), "CL", "05/03/2014", false);
    // Replaces the three cards after the window has already opened on them, so the page count at
    // the end also shows that the search reads the new file.
    m_ambiente->scriviFile(NomiFile::Database, archivio);
    int pagine = 0;
    // The stopped run comes first, on the same archive, so that the full run also shows that
    // printing still works after an interruption.
    for (const bool interrompi : {true, false}) {
        QFile::remove(pdf());
        QuandoModale([&](QWidget *w) {
            auto *t = qobject_cast<TfrmTrovaDatabase *>(w);
            t->btnCerca->click();
            if (interrompi)
                // "Interrompi", pressed as soon as the first page is being prepared.
                QTimer::singleShot(0, [t] {
                    // The progress window is looked up as a child of the search window. If it is
                    // not there nothing is cancelled, the PDF gets written and the check for its
                    // absence fails.
                    if (auto *avanzamento = t->findChild<QProgressDialog *>())
                        avanzamento->cancel();
                });
            t->btnStampa->click();
            t->btnChiudi->click();
        });
        frmDatabase()->cmdTrova->click();
        if (interrompi) {
            QVERIFY(!QFile::exists(pdf()));
            // The wildcard also catches files whose names merely begin with that of the PDF, such
            // as one left under a longer name.
            QCOMPARE(QDir(m_ambiente->cartella()).entryList({QStringLiteral("stampa.pdf*")}, QDir::Files),
                     QStringList()); // nor anything half made
        } else {
            pagine = int(LeggiPdf(pdf()).size());
        }
    }
    // 53 pages of 56 lines hold 2,968, so the remainder needs a 54th.
    QCOMPARE(pagine, 54); // 3,000 lines, 56 a page
}

QTEST_MAIN(TestStampa)
#include "tst_stampa.moc"

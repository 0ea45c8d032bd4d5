// The interval summary: the criteria window's checks and the result window.
#include "Ambiente.h"
#include "Archivio.h"
#include "Avvio.h"
#include "CartellaProgramma.h"
#include "ListaSchede.h"
#include "MenuRiepilogo.h"
#include "Messaggi.h"
#include "Registro.h"
#include "Riepilogo.h"
#include "SenzaPrivilegi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using Tipo = Messaggi::Tipo;

namespace {

// Drives the interval summary through its windows: the criteria are filled in, the button is
// pressed, and the message or the result window is inspected. carta builds one card as the raw
// bytes of a TScheda, so that joined cards form a database file. init reaches the criteria window
// by way of the start window before each row, and cleanup drops the environment. The result window
// is modal, so a test passes its checks to visualizza, which runs them while the window is open
// and then closes it.
QByteArray carta(const QString &nome, const QString &codice, const QString &data) {
    // Value-initialised, so that fields not filled in below do not carry stray memory into the
    // file.
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, nome);
    CampoDaTesto(s, Campo::Codice, codice);
    CampoDaTesto(s, Campo::Data, data);
    ScriviSegnalato(s, false);
    // Copies the record with an explicit length, since it may contain zero bytes. Every card comes
    // out sizeof s bytes long, which lets cards be joined with a plain +.
    return QByteArray(reinterpret_cast<const char *>(&s), sizeof s);
}

// The common ending of the messages about a date that does not exist. The messages are compared
// character by character, so the unusual order of \n and \r matters.
const QString DataValidaRichiesta =
    QStringLiteral("\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare una data valida.");

} // namespace

class TestRiepilogo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void controlli_data();
    void controlli();
    void riapertura();
    void tastiEInvio();
    void riepilogo_data();
    void riepilogo();
    void dataRovinataSaltata();
    void archivioIlleggibile();
    void stampaDiUnRiepilogoVuoto();
    void esciTornaAllAvvio();

private:
    TfrmMenuRiepilogo *f() const { return frmMenuRiepilogo(); }
    void scegli(const QString &giornoInizio, const QString &meseInizio, const QString &giornoFine,
                const QString &meseFine);
    // Asks for the summary and runs azione on the result window, then closes it.
    bool visualizza(const std::function<void(TfrmRiepilogo *)> &azione);
    // Created in init and dropped in cleanup, so the files and shown messages of one row do not
    // reach the next.
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestRiepilogo::init() {
    m_ambiente = std::make_unique<Ambiente>();
    frmAvvio()->mostra();
    frmAvvio()->cmdClientiClick();
    f()->activateWindow();
    // Keyboard focus exists only in an active window, and several tests check which field has it,
    // so they must not start before this one is active.
    QVERIFY(QTest::qWaitForWindowActive(f()));
}

void TestRiepilogo::cleanup() { m_ambiente.reset(); }

// A text that is not in the list makes findText return -1, and setting index -1 leaves the box
// without a choice. The rows of controlli_data use this by passing an empty string for a field
// left unchosen.
void TestRiepilogo::scegli(const QString &gi, const QString &mi, const QString &gf, const QString &mf) {
    f()->txtGiornoInizio->setCurrentIndex(f()->txtGiornoInizio->findText(gi));
    f()->txtMeseInizio->setCurrentIndex(f()->txtMeseInizio->findText(mi));
    f()->txtGiornoFine->setCurrentIndex(f()->txtGiornoFine->findText(gf));
    f()->txtMeseFine->setCurrentIndex(f()->txtMeseFine->findText(mf));
}

// Returns true if the window that opened was the result window, a child of the criteria window and
// maximised. It stays false if no modal window came up. A failed check inside azione returns from
// azione alone, so the click on btnEsci still follows.
bool TestRiepilogo::visualizza(const std::function<void(TfrmRiepilogo *)> &azione) {
    bool aperta = false;
    // Set before the button is pressed, because the modal window keeps control until it is closed
    // and nothing after the click could act on it.
    QuandoModale([&](QWidget *w) {
        auto *r = qobject_cast<TfrmRiepilogo *>(w);
        aperta = r && r->parentWidget() == f() && r->isMaximized();
        if (r) {
            QApplication::setActiveWindow(r);        // the offscreen platform activates no window by itself
            QVERIFY(f()->lblAttendere->isVisible()); // until the result window closes
            azione(r);
            r->btnEsci->click();
        }
    });
    // Press and release are sent apart, as in controlli, which checks that the waiting label is
    // already up between the two.
    QTest::mousePress(f()->btnVisualizza, Qt::LeftButton);
    QTest::mouseRelease(f()->btnVisualizza, Qt::LeftButton);
    return aperta;
}

// The rows follow the order of the checks: the year, the four choices one by one, whether the
// start date exists, whether the end date exists, and last their order. A missing choice gives a
// message of type Avviso, a wrong date one of type Semplice. The type is stored as an int, which a
// test column takes without further registration.
void TestRiepilogo::controlli_data() {
    QTest::addColumn<QString>("anno");
    QTest::addColumn<QStringList>("giorni"); // start day, start month, end day, end month
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");
    const QStringList intero{"01", "Gennaio", "31", "Dicembre"};
    QTest::newRow("anno vuoto") << "" << intero << int(Tipo::Avviso)
                                << "Attenzione: indicare l'anno solare utilizzando quattro cifre."
                                << "txtAnno";
    QTest::newRow("anno di tre cifre") << "201" << intero << int(Tipo::Avviso)
                                       << "Attenzione: indicare l'anno solare utilizzando quattro cifre."
                                       << "txtAnno";
    QTest::newRow("giorno di inizio") << "2014" << QStringList{"", "Gennaio", "31", "Dicembre"} << int(Tipo::Avviso)
                                      << "Attenzione: indicare il giorno di inizio intervallo selezionandolo "
                                         "dall'elenco a cascata."
                                      << "txtGiornoInizio";
    // Three fields are empty here and in the next row two, but just the first gap is reported and
    // gets the focus.
    QTest::newRow("mese di inizio") << "2014" << QStringList{"01", "", "", ""} << int(Tipo::Avviso)
                                    << "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco "
                                       "a cascata."
                                    << "txtMeseInizio";
    QTest::newRow("giorno di fine") << "2014" << QStringList{"01", "Marzo", "", ""} << int(Tipo::Avviso)
                                    << "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco "
                                       "a cascata."
                                    << "txtGiornoFine";
    QTest::newRow("mese di fine") << "2014" << QStringList{"01", "Marzo", "05", ""} << int(Tipo::Avviso)
                                  << "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a "
                                     "cascata."
                                  << "txtMeseFine";
    // 2015 is not a leap year. The + binds tighter than <<, so the common ending joins the message
    // before it goes into its column.
    QTest::newRow("29 febbraio 2015") << "2015" << QStringList{"29", "Febbraio", "31", "Dicembre"}
                                      << int(Tipo::Semplice)
                                      << "Attenzione: la data 29/02/2015 di inizio intervallo non esiste."
                                             + DataValidaRichiesta
                                      << "txtGiornoInizio";
    // 1900 is divisible by 4 but, being a century not divisible by 400, has no 29 February; a test
    // of divisibility by 4 alone would accept it.
    QTest::newRow("29 febbraio 1900") << "1900" << QStringList{"29", "Febbraio", "31", "Dicembre"}
                                      << int(Tipo::Semplice)
                                      << "Attenzione: la data 29/02/1900 di inizio intervallo non esiste."
                                             + DataValidaRichiesta
                                      << "txtGiornoInizio";
    // Four digits satisfy the first check, but QDate knows no year 0, so the start date is refused
    // as not existing.
    QTest::newRow("anno 0000") << "0000" << intero << int(Tipo::Semplice)
                               << "Attenzione: la data 01/01/0000 di inizio intervallo non esiste."
                                      + DataValidaRichiesta
                               << "txtGiornoInizio";
    QTest::newRow("31 aprile") << "2014" << QStringList{"01", "Aprile", "31", "Aprile"} << int(Tipo::Semplice)
                               << "Attenzione: la data 31/04/2014 di fine intervallo non esiste." + DataValidaRichiesta
                               << "txtGiornoFine";
    // Both dates exist and the end is one day before the start. No single field is at fault, so
    // the focus is not moved to one.
    QTest::newRow("fine prima dell'inizio")
        << "2014" << QStringList{"10", "Maggio", "09", "Maggio"} << int(Tipo::Semplice)
        << "Attenzione: la data di fine intervallo (09/05/2014) non può essere anteriore a quella di inizio "
           "intervallo (10/05/2014).\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare un "
           "intervallo di tempo valido."
        << "btnVisualizza"; // the focus stays where it was
}

void TestRiepilogo::controlli() {
    QFETCH(QString, anno);
    QFETCH(QStringList, giorni);
    QFETCH(int, tipo);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    f()->txtAnno->setText(anno);
    scegli(giorni[0], giorni[1], giorni[2], giorni[3]);
    // Gives the focus a known starting place: the row about the order of the dates expects it to
    // be still here afterwards.
    f()->btnVisualizza->setFocus();
    QTest::mousePress(f()->btnVisualizza, Qt::LeftButton);
    QVERIFY(f()->lblAttendere->isVisible());
    QTest::mouseRelease(f()->btnVisualizza, Qt::LeftButton);
    // Exactly one message: the checks stop at the first failure instead of going on to the next.
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(int(Messaggi::Mostrati()[0].tipo), tipo);
    QCOMPARE(Messaggi::Mostrati()[0].testo, messaggio);
    QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
    QVERIFY(!f()->lblAttendere->isVisible());
}

// The criteria window is left and opened again. The code typed in must survive, while the year
// returns to the current one and the four lists lose their choice.
void TestRiepilogo::riapertura() {
    QCOMPARE(f()->txtAnno->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
    QCOMPARE(f()->lblAnnoInizio->text(), f()->txtAnno->text());
    QVERIFY(f()->txtTipologia->hasFocus());
    f()->txtTipologia->setText(QStringLiteral("CL01"));
    f()->txtAnno->setText(QStringLiteral("1999"));
    scegli(QStringLiteral("05"), QStringLiteral("Marzo"), QStringLiteral("07"), QStringLiteral("Aprile"));
    f()->btnEsci->click();
    QVERIFY(frmAvvio()->isVisible());
    frmAvvio()->cmdClientiClick();
    QCOMPARE(f()->txtTipologia->text(), QStringLiteral("CL01"));
    QCOMPARE(f()->txtAnno->text(), QDate::currentDate().toString(QStringLiteral("yyyy")));
    for (QComboBox *scelta : {f()->txtGiornoInizio, f()->txtMeseInizio, f()->txtGiornoFine, f()->txtMeseFine}) {
        QCOMPARE(scelta->currentText(), QString());
        // Index -1 and not just an empty text: the list has no selected entry.
        QCOMPARE(scelta->currentIndex(), -1);
    }
}

void TestRiepilogo::tastiEInvio() {
    // The window opens with the current year filled in, which would mix with the typed characters.
    f()->txtAnno->clear();
    f()->txtAnno->setFocus();
    // Letters and the point are refused one by one as they are typed, so the four digits remain.
    // The label beside the end date follows the field.
    QTest::keyClicks(f()->txtAnno, QStringLiteral("2a0x1.4"));
    QCOMPARE(f()->txtAnno->text(), QStringLiteral("2014"));
    QCOMPARE(f()->lblAnnoFine->text(), QStringLiteral("2014"));
    QTest::keyClicks(f()->txtGiornoInizio, QStringLiteral("1"));
    QCOMPARE(f()->txtGiornoInizio->currentText(), QString()); // chosen, never typed
    const QList<QWidget *> catena = {f()->txtAnno,       f()->txtTipologia, f()->txtGiornoInizio, f()->txtMeseInizio,
                                     f()->txtGiornoFine, f()->txtMeseFine,  f()->btnVisualizza};
    // Each field is focused and sent Return, and the next in the chain must then have the focus.
    // The loop ends before the button, which is reached but gets no Return itself.
    for (int i = 0; i + 1 < catena.size(); ++i) {
        catena[i]->setFocus();
        QTest::keyClick(catena[i], Qt::Key_Return);
        QVERIFY2(catena[i + 1]->hasFocus(), qPrintable(catena[i]->objectName()));
    }
    // With the lists still empty, a pressed button would have shown a warning about the start day.
    QVERIFY(Messaggi::Mostrati().isEmpty()); // Return reaches the button without pressing it
}

// The cards are written in riepilogo, and the names here are in the same order as in that file.
// They fit the interval from 05/03/2014 to 20/04/2014.
void TestRiepilogo::riepilogo_data() {
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("titolo");
    QTest::addColumn<QStringList>("righe");
    QTest::newRow("tutti i codici") << ""
                                    << "Tutti i codici" << QStringList{"uno", "tre", "quattro", "sei", "sette"};
    // A code of blanks counts as no code, in the selection as well as in the title.
    QTest::newRow("solo spazi: tutti i codici")
        << "   "
        << "Tutti i codici" << QStringList{"uno", "tre", "quattro", "sei", "sette"};
    // The code is looked for inside the card's code and without regard to case: "tre" has cl01 and
    // "sette" has XCL01, and both are listed. "quattro" has CL02 and is left out.
    QTest::newRow("CL01") << "CL01"
                          << "CL01" << QStringList{"uno", "tre", "sette"};
    // Cards are read but none fits. The title still shows the code asked for, unlike the dashes
    // shown for an empty card file.
    QTest::newRow("nessuna") << "ZZ"
                             << "ZZ" << QStringList{};
}

void TestRiepilogo::riepilogo() {
    QFETCH(QString, codice);
    QFETCH(QString, titolo);
    QFETCH(QStringList, righe);
    // "uno" and "tre" lie on the first and last day of the interval and must be listed; "due" is
    // one day too early and "cinque" one day too late. "sei" has no code, so it appears when all
    // codes are asked for and not under CL01.
    m_ambiente->scriviFile(NomiFile::Database,
                           carta("uno", "CL01", "05/03/2014") + carta("due", "CL01", "04/03/2014")
                               + carta("tre", "cl01", "20/04/2014") + carta("quattro", "CL02", "10/04/2014")
                               + carta("cinque", "CL01", "21/04/2014") + carta("sei", "", "01/04/2014")
                               + carta("sette", "XCL01", "06/03/2014"));
    f()->txtAnno->setText(QStringLiteral("2014"));
    f()->txtTipologia->setText(codice);
    scegli(QStringLiteral("05"), QStringLiteral("Marzo"), QStringLiteral("20"), QStringLiteral("Aprile"));
    QVERIFY(visualizza([&](TfrmRiepilogo *r) {
        QStringList elencate;
        // The first 25 characters of a line hold the name; the rest of the line is not compared.
        for (int i = 0; i < r->lstRecords->righe(); ++i)
            elencate.append(r->lstRecords->elenco().riga(i).left(25).trimmed());
        QCOMPARE(elencate, righe);
        QCOMPARE(r->titTipologia->text(), titolo);
        // The total is the number of listed cards, so it is 0 when none fits.
        QCOMPARE(r->lblTotCosti->text(), QString::number(righe.size()));
        QCOMPARE(r->lblIntervallo->text(), QStringLiteral("Dal   05/03/2014   al   20/04/2014"));
        // A screen reader reads the values with what they are.
        QCOMPARE(LettoDaUnoScreenReader(r->titTipologia), titolo + "|Codice:");
        QCOMPARE(LettoDaUnoScreenReader(r->lblIntervallo), r->lblIntervallo->text() + "|Intervallo selezionato:");
        QCOMPARE(LettoDaUnoScreenReader(r->lblTotCosti), QString::number(righe.size()) + "|Totale schede:");
        QVERIFY(r->txtTrova->hasFocus());
    }));
    // The label was visible while the result window was open, as visualizza checks, and must be
    // gone now.
    QVERIFY(!f()->lblAttendere->isVisible());
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QCOMPARE(f()->lblFile->text(), m_ambiente->file(NomiFile::Database));
}

// Of the three cards "rotta" has a question mark in its day and is passed over without ending the
// reading, so "due" after it is still counted. The date of "due" has points instead of slashes and
// is accepted, which gives a total of 2.
void TestRiepilogo::dataRovinataSaltata() {
    // One damaged date does not end the summary with a wrong total.
    m_ambiente->scriviFile(NomiFile::Database, carta("uno", "CL", "05/03/2014") + carta("rotta", "CL", "3?/03/2014")
                                                   + carta("due", "CL", "06.03.2014"));
    f()->txtAnno->setText(QStringLiteral("2014"));
    f()->txtTipologia->clear();
    scegli(QStringLiteral("01"), QStringLiteral("Gennaio"), QStringLiteral("31"), QStringLiteral("Dicembre"));
    QVERIFY(visualizza([&](TfrmRiepilogo *r) {
        QCOMPARE(r->lstRecords->righe(), 2);
        QCOMPARE(r->lblTotCosti->text(), QStringLiteral("2"));
    }));
}

void TestRiepilogo::archivioIlleggibile() {
    m_ambiente->scriviFile(NomiFile::Database, carta("uno", "CL", "05/03/2014"));
    // Just the write permission is left, so the file is there but opening it for reading is
    // refused.
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::WriteOwner); // unreadable
    SenzaPrivilegi::apriCartella(m_ambiente->cartella());
    f()->txtAnno->setText(QStringLiteral("2014"));
    scegli(QStringLiteral("01"), QStringLiteral("Gennaio"), QStringLiteral("31"), QStringLiteral("Dicembre"));
    // Created after the file and the criteria are ready, so that the preparation runs with the
    // usual rights and the summary without them.
    SenzaPrivilegi guardia;
    // The result window still opens, with no lines, a total of 0 and the placeholders for interval
    // and code, and no message is shown.
    QVERIFY(visualizza([&](TfrmRiepilogo *r) {
        QCOMPARE(r->lstRecords->righe(), 0);
        QCOMPARE(r->lblTotCosti->text(), QStringLiteral("0"));
        QCOMPARE(r->lblIntervallo->text(), QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"));
        QCOMPARE(r->titTipologia->text(), QStringLiteral("- - -"));
    }));
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestRiepilogo::stampaDiUnRiepilogoVuoto() {
    f()->txtAnno->setText(QStringLiteral("2014"));
    scegli(QStringLiteral("01"), QStringLiteral("Gennaio"), QStringLiteral("31"), QStringLiteral("Dicembre"));
    // No card file is written in this test, so the list has nothing to print.
    QVERIFY(visualizza([&](TfrmRiepilogo *r) {
        QCOMPARE(r->titTipologia->text(), QStringLiteral("- - -")); // an empty card file
        r->btnStampa->click();
        // One message in total: opening the empty summary gave none, and the print button answers
        // with a warning instead of printing.
        QCOMPARE(Messaggi::Mostrati().size(), 1);
        QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Avviso);
        QCOMPARE(Messaggi::Mostrati()[0].testo,
                 QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
    }));
}

// Closing by the title bar must lead back to the start window just as btnEsci does in riapertura;
// otherwise no window would be left on screen.
void TestRiepilogo::esciTornaAllAvvio() {
    f()->close(); // the title bar's close box
    QVERIFY(!f()->isVisible());
    QVERIFY(frmAvvio()->isVisible());
}

// The tests use widgets, so they need the full application object this macro creates.
QTEST_MAIN(TestRiepilogo)
#include "tst_riepilogo.moc"

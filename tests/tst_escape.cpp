// Escape closes every dialog and working window the way its close or cancel button does;
// the windows whose closing would end the program or drop a card's input do not answer it.
#include "Ambiente.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "Finestre.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "MenuImpostazioni.h"
#include "MenuRiepilogo.h"
#include "Messaggi.h"
#include "Password.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "TrovaDatabase.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

// Brings the window to the front and sends it one Escape. When activation fails, QVERIFY returns
// from this helper alone: no key is sent and the caller goes on with the test already marked as
// failed.
void esc(QWidget *finestra) {
    finestra->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(finestra));
    // A real key press goes to the focused child and climbs to its parents only when ignored.
    // Sending it there also covers fields that might take Escape for themselves; the window is the
    // target only when nothing inside has focus.
    QWidget *dove = finestra->focusWidget() ? finestra->focusWidget() : finestra;
    QTest::keyClick(dove, Qt::Key_Escape);
}

} // namespace

class TestEscape : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void dialoghi_data();
    void dialoghi();
    void finestreDiLavoro_data();
    void finestreDiLavoro();
    void nonChiude();

private:
    // Rebuilt by init() and released by cleanup() around each data row, so no row sees the files
    // or messages left by another.
    std::unique_ptr<Ambiente> m_ambiente;
};

// Gives every test an archive of exactly one card, flagged and with its first field filled, so
// that the commands which need a saved or flagged card have one to work on.
void TestEscape::init() {
    m_ambiente = std::make_unique<Ambiente>();
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, QStringLiteral("Rossi"));
    ScriviSegnalato(s, true);
    // The archive is the plain sequence of card structures, so the bytes of one TScheda make a
    // complete file of one card. The value initialisation above keeps the unset fields at zero.
    m_ambiente->scriviFile(NomiFile::Database, QByteArray(reinterpret_cast<const char *>(&s), sizeof s));
}

void TestEscape::cleanup() { m_ambiente.reset(); }

// The "apertura" text is a small command that dialoghi() takes apart. A bare "cmd" name is a
// button of the card window, "img" means the start screen, "cmdPrimo+" moves to the first card
// before the button, and "+Cerca" runs the search once the dialog is open. A new row must fit one
// of these forms or get its own branch.
void TestEscape::dialoghi_data() {
    // Each opened from its window by its own command; "dopo" is something to do first.
    QTest::addColumn<QString>("apertura");
    QTest::addColumn<QString>("classe");
    QTest::newRow("trova, criteri") << "cmdTrova"
                                    << "TfrmTrovaDatabase";
    QTest::newRow("trova, risultati") << "cmdTrova+Cerca"
                                      << "TfrmTrovaDatabase";
    QTest::newRow("segnalati") << "cmdSegnalati"
                               << "TfrmSegnalati";
    QTest::newRow("allegati") << "cmdFile"
                              << "TfrmAllegaCartella";
    QTest::newRow("calendario") << "txtData"
                                << "TfrmCalendario";
    QTest::newRow("stampa") << "cmdStampa"
                            << "TfrmStampaDatabase";
    QTest::newRow("anteprima") << "cmdAnteprima"
                               << "TfrmAnteprimaPrev";
    QTest::newRow("esportazione") << "cmdEsporta"
                                  << "TfrmExpDatabase";
    QTest::newRow("versioni") << "cmdPrimo+cmdVersioni"
                              << "TfrmVersioniScheda";
    QTest::newRow("guida") << "cmdGuida"
                           << "TfrmGuida";
    QTest::newRow("informazioni") << "imgInfo"
                                  << "TfrmInfo";
    QTest::newRow("splash") << "imgCopyright"
                            << "TfrmSplash";
    QTest::newRow("copie di sicurezza") << "btnCopieSicurezza"
                                        << "TfrmCopieSicurezza";
    QTest::newRow("risultato dell'intervallo") << "btnVisualizza"
                                               << "TfrmRiepilogo";
}

// The handler is set before the command is clicked, because a modal dialog keeps the click from
// returning until it closes. It only records what it saw, and the comparisons come after: a
// failing check inside the lambda would leave the lambda, not the test.
void TestEscape::dialoghi() {
    QFETCH(QString, apertura);
    QFETCH(QString, classe);
    // Stays empty if no dialog opens, so the comparison with the expected class fails instead of
    // passing unnoticed.
    QString aperta;
    bool chiusa = false;
    QuandoModale([&](QWidget *w) {
        aperta = QString::fromLatin1(w->metaObject()->className());
        // Escape is then tried with the search results showing rather than the criteria.
        if (apertura.endsWith(QLatin1String("+Cerca")))
            qobject_cast<TfrmTrovaDatabase *>(w)->btnCerca->click();
        esc(w);
        // Read straight after the key, while still in the handler, so that Escape itself must have
        // closed the dialog.
        chiusa = !w->isVisible();
    });
    if (apertura == QLatin1String("txtData")) {
        frmDatabase()->mostra();
        frmDatabase()->txtData->setText(QStringLiteral("01/02/2014"));
        // The calendar opens from the keyboard here, with Space on a date that is already filled
        // in.
        QTest::keyClick(frmDatabase()->txtData, Qt::Key_Space);
        QCOMPARE(frmDatabase()->txtData->text(), QStringLiteral("01/02/2014")); // as "Annulla" leaves it
    } else if (apertura.startsWith(QLatin1String("img"))) {
        frmAvvio()->show();
        frmAvvio()->findChild<PulsanteImmagine *>(apertura)->click();
    } else if (apertura == QLatin1String("btnCopieSicurezza")) {
        frmMenuImpostazioni()->mostra();
        frmMenuImpostazioni()->btnCopieSicurezza->click();
    } else if (apertura == QLatin1String("btnVisualizza")) {
        TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
        criteri->mostra();
        // All four lists take their first entry, so both ends of the interval are chosen and the
        // button has complete criteria.
        for (QComboBox *c : {criteri->txtGiornoInizio, criteri->txtGiornoFine})
            c->setCurrentIndex(0);
        for (QComboBox *c : {criteri->txtMeseInizio, criteri->txtMeseFine})
            c->setCurrentIndex(0);
        criteri->btnVisualizza->click();
        QVERIFY(criteri->isVisible()); // only the result closed
    } else if (apertura.startsWith(QLatin1String("cmdPrimo+"))) {
        frmDatabase()->mostra();
        frmDatabase()->cmdPrimo->click(); // a saved card: a new one has no versions to open
        frmDatabase()->findChild<PulsanteImmagine *>(apertura.section(u'+', 1, 1))->click();
    } else {
        frmDatabase()->mostra();
        // Takes the part before the plus: "cmdTrova+Cerca" gives "cmdTrova", and a name without a
        // plus comes back whole.
        frmDatabase()->findChild<PulsanteImmagine *>(apertura.section(u'+', 0, 0))->click();
    }
    QCOMPARE(aperta, classe);
    QVERIFY(chiusa);
    // Nothing modal may stay behind, and closing by Escape must not have raised a question or a
    // warning on the way.
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestEscape::finestreDiLavoro_data() {
    QTest::addColumn<QString>("finestra");
    QTest::addColumn<QString>("poi"); // the window shown after it closes
    QTest::newRow("menu impostazioni") << "frmMenuImpostazioni"
                                       << "frmAvvio";
    QTest::newRow("campi di testo") << "frmImpostaCampi"
                                    << "frmAvvio";
    QTest::newRow("schermata di avvio") << "frmImpostaAvvio"
                                        << "frmAvvio";
    QTest::newRow("criteri dell'intervallo") << "frmMenuRiepilogo"
                                             << "frmAvvio";
    QTest::newRow("cambia password") << "frmCambiaPassword"
                                     << "frmPassword";
}

// Opens each working window from the one that normally leads to it, presses Escape, and checks
// that it hides, that the expected window is showing and that the settings file has the same bytes
// as before.
void TestEscape::finestreDiLavoro() {
    QFETCH(QString, finestra);
    QFETCH(QString, poi);
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Archivio);
    QWidget *f = nullptr;
    // The windows are looked up by object name among the existing top-level widgets, so the data
    // rows can name them as text. The check below stops the test if a name matches none.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == finestra)
            f = w;
    QVERIFY(f);
    // A FinestraLavoro is entered from the start screen; any other window in the table is entered
    // from the login.
    if (auto *lavoro = qobject_cast<FinestraLavoro *>(f))
        Passa(frmAvvio(), lavoro);
    else
        Passa(frmPassword(), f);
    // Leaves an unsaved edit in the window, so that a close which saved it would show up in the
    // file comparison at the end.
    if (auto *campi = qobject_cast<TfrmImpostaCampi *>(f))
        campi->txtCampo[0]->setText(QStringLiteral("non salvato"));
    esc(f);
    QVERIFY(!f->isVisible());
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == poi)
            QVERIFY(w->isVisible());
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Archivio), prima); // cancelled, not applied
}

void TestEscape::nonChiude() {
    // The card window keeps what is typed; the login and the start screen would end the program.
    frmDatabase()->mostra();
    // Unsaved text makes a loss visible: the window must stay open and the field must still hold
    // it.
    frmDatabase()->txtCampo[0]->setText(QStringLiteral("scritto"));
    esc(frmDatabase());
    QVERIFY(frmDatabase()->isVisible());
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("scritto"));
    // The casts give both windows one common pointer type, which the braced list needs to deduce
    // its element type.
    for (QWidget *f : {static_cast<QWidget *>(frmPassword()), static_cast<QWidget *>(frmAvvio())}) {
        f->show();
        esc(f);
        QVERIFY(f->isVisible());
    }
}

QTEST_MAIN(TestEscape)
#include "tst_escape.moc"

// The interaction patterns every window shares.
#include "Applicazione.h"
#include "Attesa.h"
#include "CatenaInvio.h"
#include "Collegamento.h"
#include "Evidenziazione.h"
#include "Finestre.h"
#include "Messaggi.h"
#include "Suggerimenti.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/prctl.h>
#include <sys/resource.h>

// Drives the shared window helpers with simulated mouse and keyboard input and reads the result
// back from the widgets. Each test builds its own window and waits until it is exposed or active
// before sending input, because focus and mouse handling depend on that. Two tests touch state
// that outlives their widgets: messaggi switches the recording of message boxes on and off again,
// and processoProtetto changes limits of the whole process. QtTest runs the slots in the order
// declared, so processoProtetto comes last.
class TestConvenzioni : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rigaSuggerimenti();
    void evidenziazione();
    void catenaInvio();
    void collegamento();
    void etichettaAttesa();
    void messaggi_data();
    void messaggi();
    void dialogoSiChiudeSoloDaSe();
    void processoProtetto();
};

// The point is in the coordinates of w; the default lies just inside its top left corner.
static void muovi(QWidget *w, QPoint punto = QPoint(2, 2)) { QTest::mouseMove(w, punto); }

void TestConvenzioni::rigaSuggerimenti() {
    QWidget finestra;
    finestra.resize(400, 300);
    auto *sfondo = new QWidget(&finestra);
    // The background ends at y 250 and the hint label starts at 260, so the label is outside the
    // area that clears it.
    sfondo->setGeometry(0, 0, 400, 250);
    auto *pulsante = new QPushButton(QStringLiteral("Salva"), sfondo);
    pulsante->setGeometry(10, 10, 80, 30);
    auto *titolo = new QLabel(QStringLiteral("Cognome:"), sfondo);
    titolo->setGeometry(10, 60, 80, 20);
    auto *casella = new QLineEdit(sfondo);
    casella->setGeometry(10, 90, 120, 22);
    auto *panInfo = new QLabel(QStringLiteral("Pronto..."), &finestra);
    panInfo->move(0, 260);
    // Declared after finestra, so it is destroyed before the window and its widgets.
    RigaSuggerimenti riga(panInfo);
    riga.suggerisci(pulsante, QStringLiteral("Salva la scheda corrente in archivio."));
    riga.azzeraSopra(sfondo);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));

    QCOMPARE(panInfo->text(), QStringLiteral("Pronto...")); // idle text until the background clears it
    muovi(pulsante);
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    QCOMPARE(pulsante->accessibleDescription(), QStringLiteral("Salva la scheda corrente in archivio."));
    muovi(casella); // an edit box without a hint leaves the last hint
    QCOMPARE(panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    muovi(titolo); // a plain label counts as the background under it
    QCOMPARE(panInfo->text(), QString());
    // Puts a hint back first; otherwise the empty text checked next could be left over from the
    // label above.
    muovi(pulsante);
    // A point free of children: the button ends at x 90 and the edit box at 130, so the background
    // itself gets the move.
    muovi(sfondo, QPoint(300, 200));
    QCOMPARE(panInfo->text(), QString()); // and the idle text never comes back
}

void TestConvenzioni::evidenziazione() {
    QWidget finestra;
    auto *a = new QLineEdit(&finestra);
    a->setObjectName(QStringLiteral("txtCodice"));
    a->setGeometry(82, 598, 212, 22);
    auto *b = new QLineEdit(&finestra);
    b->setObjectName(QStringLiteral("txtNote"));
    b->setGeometry(530, 598, 100, 22);
    Evidenziazione *eff = Evidenziazione::per(a);
    // The name follows that of the edit box, with the prefix txt replaced by eff.
    QCOMPARE(eff->objectName(), QStringLiteral("effCodice"));
    // The frame is 4 pixels larger on every side: 82 - 4 = 78, 598 - 4 = 594, 212 + 8 = 220 and 22
    // + 8 = 30.
    QCOMPARE(eff->geometry(), QRect(78, 594, 220, 30));
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    // Activating the window may already have put the focus in a, so it is moved to b before the
    // hidden state is checked.
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(eff->isHidden());
    QTest::mouseClick(a, Qt::LeftButton);
    QVERIFY(eff->isVisible());
    QTest::mouseClick(b, Qt::LeftButton);
    QVERIFY(eff->isHidden());
}

void TestConvenzioni::catenaInvio() {
    Dialogo finestra(nullptr, QStringLiteral(" Prova"), QSize(300, 200), Dialogo::Collocamento::CentroSchermo);
    // These children live on the stack. Being declared after finestra they are destroyed first and
    // leave its child list, so the window does not delete them a second time.
    QLineEdit uno(&finestra), due(&finestra), tre(&finestra);
    QPushButton pulsante(QStringLiteral("OK"), &finestra); // Return must never press it
    int premuto = 0;
    connect(&pulsante, &QPushButton::clicked, [&] { ++premuto; });
    // The last argument closes the ring: Return in tre leads back to uno, as checked below.
    CatenaInvio::collega({&uno, &due, &tre}, true);
    finestra.show();
    finestra.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&finestra));
    uno.setFocus();
    QTest::keyClick(&uno, Qt::Key_Return);
    QVERIFY(due.hasFocus());
    // Key_Enter is the key of the numeric keypad and must move on just as Key_Return does.
    QTest::keyClick(&due, Qt::Key_Enter);
    QVERIFY(tre.hasFocus());
    QTest::keyClick(&tre, Qt::Key_Return);
    QVERIFY(uno.hasFocus());
    QTest::keyClick(&uno, Qt::Key_Tab); // the chain is not the tab order
    QVERIFY(!uno.hasFocus());
    QCOMPARE(premuto, 0);
}

void TestConvenzioni::collegamento() {
    QWidget finestra;
    auto *link =
        new TestoCollegamento(&finestra, "lnkWeb", QStringLiteral("Visualizza guida in formato PDF"), QPoint(40, 10));
    auto *icona = new QLabel(&finestra);
    icona->setGeometry(5, 10, 27, 27);
    link->agganciaIcona(icona);
    int clic = 0;
    connect(link, &TestoCollegamento::cliccato, [&] { ++clic; });
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    // Reads the palette anew at each call, so the same check serves before, during and after a
    // press.
    auto colore = [&] { return link->palette().color(QPalette::WindowText); };
    QCOMPARE(colore(), QColor(0xFF00008B));
    QCOMPARE(link->font().underline(), true);
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // The casts give both pointers one type, which the braced list needs. Pressing the icon must
    // recolour the text of the link, not the icon.
    for (QWidget *bersaglio : {static_cast<QWidget *>(link), static_cast<QWidget *>(icona)}) {
        QTest::mousePress(bersaglio, Qt::LeftButton);
        QCOMPARE(colore(), QColor(0xFFFFA500));
        QTest::mouseRelease(bersaglio, Qt::LeftButton);
        QCOMPARE(colore(), QColor(0xFF00008B));
    }
    // One click from the text and one from the icon, both through the signal of link.
    QCOMPARE(clic, 2);
    QTest::mousePress(link, Qt::LeftButton);
    QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-50, -50)); // released elsewhere
    QCOMPARE(clic, 2);
}

void TestConvenzioni::etichettaAttesa() {
    QWidget finestra;
    auto *cerca = new QPushButton(QStringLiteral("Cerca"), &finestra);
    auto *attendere = new QLabel(QStringLiteral("Ricerca schede in corso. Attendere..."), &finestra);
    // Hidden explicitly, since showing the window would otherwise show this child as well.
    attendere->hide();
    bool visibileDuranteIlClic = false;
    // Connected before mostraAlPremere on purpose: slots run in the order of connection, so a
    // label shown by a later slot of clicked would still be hidden here. The flag becomes true
    // only if the label appears before clicked is emitted.
    connect(cerca, &QPushButton::clicked, [&] { visibileDuranteIlClic = attendere->isVisible(); });
    Attesa::mostraAlPremere(cerca, attendere);
    finestra.show();
    QVERIFY(QTest::qWaitForWindowExposed(&finestra));
    QTest::mouseClick(cerca, Qt::LeftButton);
    QVERIFY(visibileDuranteIlClic);
}

void TestConvenzioni::messaggi_data() {
    QTest::addColumn<int>("tipo");
    QTest::addColumn<int>("pulsanti");
    QTest::addColumn<int>("risposta");
    QTest::addColumn<int>("attesa");
    const int okAnnulla = QMessageBox::Ok | QMessageBox::Cancel;
    // A risposta of -1 in the rows below means that no answer is queued, and Ok is then expected.
    // This row queues Cancel and must get it back.
    QTest::newRow("avviso") << int(Messaggi::Tipo::Avviso) << okAnnulla << int(QMessageBox::Cancel)
                            << int(QMessageBox::Cancel);
    QTest::newRow("errore") << int(Messaggi::Tipo::Errore) << okAnnulla << -1 << int(QMessageBox::Ok);
    QTest::newRow("informazione") << int(Messaggi::Tipo::Informazione) << okAnnulla << -1 << int(QMessageBox::Ok);
    QTest::newRow("conferma") << int(Messaggi::Tipo::Conferma) << int(QMessageBox::Yes | QMessageBox::No)
                              << int(QMessageBox::No) << int(QMessageBox::No);
    QTest::newRow("semplice") << int(Messaggi::Tipo::Semplice) << int(QMessageBox::Ok) << -1 << int(QMessageBox::Ok);
}

void TestConvenzioni::messaggi() {
    QFETCH(int, tipo);
    QFETCH(int, pulsanti);
    QFETCH(int, risposta);
    QFETCH(int, attesa);
    Messaggi::Registra(true);
    if (risposta >= 0)
        Messaggi::AccodaRisposta(QMessageBox::StandardButton(risposta));
    // The uneven mix of line ends must be recorded exactly as it was passed.
    const QString testo = QStringLiteral("Riga uno.\n\r\n\rRiga due.");
    QCOMPARE(int(Messaggi::Mostra(Messaggi::Tipo(tipo), testo)), attesa);
    // All rows run in one process, so a size of 1 also shows that nothing recorded by an earlier
    // row is left.
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(int(Messaggi::Mostrati()[0].tipo), tipo);
    QCOMPARE(Messaggi::Mostrati()[0].testo, testo);
    QCOMPARE(int(Messaggi::Mostrati()[0].pulsanti), pulsanti);
    Messaggi::Registra(false);
}

void TestConvenzioni::dialogoSiChiudeSoloDaSe() {
    Dialogo dialogo(nullptr, QStringLiteral(" Prova"), QSize(300, 200), Dialogo::Collocamento::CentroSchermo);
    QCOMPARE(dialogo.size(), QSize(300, 200));
    QVERIFY(!(dialogo.windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    auto *pulsante = new QPushButton(QStringLiteral("Chiudi"), dialogo.pannello());
    connect(pulsante, &QPushButton::clicked, &dialogo, &Dialogo::chiudi);
    // exec blocks until the dialog ends, so the steps are queued now and run once its event loop
    // starts. The captured references stay valid because exec returns within this function.
    QTimer::singleShot(0, [&] {
        // Escape would normally reject a QDialog; neither it nor close may end this one.
        QTest::keyClick(&dialogo, Qt::Key_Escape);
        dialogo.close(); // the window manager's close
        QVERIFY(dialogo.isVisible());
        // The way out that must work: it calls chiudi, which lets exec return.
        pulsante->click();
    });
    dialogo.exec();
    QVERIFY(!dialogo.isVisible());
}

void TestConvenzioni::processoProtetto() {
    // No core dump can carry a typed password to the disk.
    Applicazione::ProteggiProcesso();
    rlimit limite{};
    // limite starts at zero, so without this check a failed call would pass for a limit of zero.
    QCOMPARE(::getrlimit(RLIMIT_CORE, &limite), 0);
    QCOMPARE(limite.rlim_cur, rlim_t(0));
    // With the hard limit at zero too, a process without privileges cannot raise the soft one
    // again.
    QCOMPARE(limite.rlim_max, rlim_t(0));
    // Needed besides the limit, because Linux does not enforce RLIMIT_CORE when core dumps are
    // piped to a program. A process that is not dumpable produces none in either case.
    QCOMPARE(::prctl(PR_GET_DUMPABLE, 0, 0, 0, 0), 0);
}

// Widgets need a QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestConvenzioni)
#include "tst_convenzioni.moc"

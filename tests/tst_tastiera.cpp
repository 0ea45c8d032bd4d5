// The keyboard alone and a screen reader: Tab reaches every control of each window once
// a round and never stays caught; picture buttons act on Space and Return; input controls
// are named after their labels; the program's own panels keep readable texts under a
// dark desktop scheme.
#include "Ambiente.h"
#include "AllegaCartella.h"
#include "Avvio.h"
#include "Calendario.h"
#include "CambiaPassword.h"
#include "ChiaveRecupero.h"
#include "ChiediPassword.h"
#include "CartellaProgramma.h"
#include "CopieSicurezza.h"
#include "UnioneCopie.h"
#include "Database.h"
#include "Guida.h"
#include "ExpDatabase.h"
#include "ImportaSchede.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "Info.h"
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "MenuRiepilogo.h"
#include "Password.h"
#include "ProtezioneDati.h"
#include "PulsanteImmagine.h"
#include "RecuperaPassword.h"
#include "Registro.h"
#include "TrovaDatabase.h"
#include "VersioniScheda.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QAccessible>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyleFactory>
#include <QtTest>

namespace {

// The controls Tab should reach: shown, enabled, taking the focus by Tab.
QList<QWidget *> raggiungibili(QWidget *finestra) {
    QList<QWidget *> controlli;
    for (QWidget *w : finestra->findChildren<QWidget *>())
        if (w->isVisibleTo(finestra) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
            !w->focusProxy() && w->window() == finestra)
            controlli << w;
    return controlli;
}

// What a screen reader says a control is: the label related to it (as Orca reads a
// drop-down on Linux, whose own name is its value), else its own name.
QString nomeLetto(QWidget *w) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(w);
    for (const auto &[altro, relazione] : a->relations(QAccessible::Label))
        if (!altro->text(QAccessible::Name).isEmpty())
            return altro->text(QAccessible::Name);
    return qobject_cast<QComboBox *>(w) ? QString() : a->text(QAccessible::Name);
}

double luminanza(const QColor &c) {
    const auto lineare = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineare(c.redF()) + 0.7152 * lineare(c.greenF()) + 0.0722 * lineare(c.blueF());
}

double contrasto(const QColor &a, const QColor &b) {
    const double la = luminanza(a), lb = luminanza(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

class TestTastiera : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void tabGiraSenzaTrappole_data();
    void tabGiraSenzaTrappole();
    void pulsantiImmagineDallaTastiera_data();
    void pulsantiImmagineDallaTastiera();
    void invioSulPulsanteConIlFuoco();
    void nomiDalleEtichette();
    void testiLeggibiliConSchemaScuro();
    void fuocoDopoUnAvvisoEDopoCambiaPassword();
    void risultatiDettiAUnoScreenReader();
    void nomiPerChiNonVede();

private:
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestTastiera::init() {
    m_ambiente = std::make_unique<Ambiente>();
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, QStringLiteral("Rossi"));
    m_ambiente->scriviFile(NomiFile::Database, QByteArray(reinterpret_cast<const char *>(&s), sizeof s));
}

void TestTastiera::cleanup() { m_ambiente.reset(); }

void TestTastiera::tabGiraSenzaTrappole_data() {
    QTest::addColumn<QString>("finestra");
    for (const char *nome : {"frmAvvio", "frmMenuImpostazioni", "frmImpostaCampi", "frmImpostaAvvio", "frmDatabase",
                             "frmMenuRiepilogo", "frmPassword", "frmCambiaPassword", "TfrmImportaSchede",
                             "TfrmCopieSicurezza", "TfrmUnione", "TfrmTrovaDatabase", "TfrmGuida", "TfrmInfo",
                             "TfrmExpDatabase", "TfrmProtezioneDati", "TfrmChiaveRecupero", "TfrmChiediPassword",
                             "TfrmRecuperaPassword"})
        QTest::newRow(nome) << QString::fromLatin1(nome);
}

void TestTastiera::tabGiraSenzaTrappole() {
    // From the first control, Tab visits every control once and comes back round.
    QFETCH(QString, finestra);
    std::unique_ptr<QWidget> propria;
    QWidget *f = nullptr;
    if (finestra == u"TfrmImportaSchede")
        propria = std::make_unique<TfrmImportaSchede>();
    else if (finestra == u"TfrmCopieSicurezza")
        propria = std::make_unique<TfrmCopieSicurezza>();
    else if (finestra == u"TfrmUnione")
        propria = std::make_unique<TfrmUnione>();
    else if (finestra == u"TfrmTrovaDatabase")
        propria = std::make_unique<TfrmTrovaDatabase>(frmDatabase());
    else if (finestra == u"TfrmGuida")
        propria = std::make_unique<TfrmGuida>(frmAvvio());
    else if (finestra == u"TfrmInfo")
        propria = std::make_unique<TfrmInfo>(frmAvvio());
    else if (finestra == u"TfrmExpDatabase")
        propria = std::make_unique<TfrmExpDatabase>(frmDatabase());
    else if (finestra == u"TfrmProtezioneDati")
        propria = std::make_unique<TfrmProtezioneDati>();
    else if (finestra == u"TfrmChiaveRecupero")
        propria = std::make_unique<TfrmChiaveRecupero>(nullptr, QStringLiteral("AAAA-BBBB-CCCC-DDDD-EEEE-FFFF"), 2,
                                                       QStringLiteral("Rubrica"));
    else if (finestra == u"TfrmChiediPassword")
        propria = std::make_unique<TfrmChiediPassword>(nullptr, QStringLiteral("Titolo"), QStringLiteral("Perché."), true);
    else if (finestra == u"TfrmRecuperaPassword")
        propria = std::make_unique<TfrmRecuperaPassword>();
    f = propria ? propria.get() : nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!f && w->objectName() == finestra)
            f = w;
    QVERIFY(f);
    f->show();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    const QList<QWidget *> tutti = raggiungibili(f);
    QVERIFY(!tutti.isEmpty());
    tutti.front()->setFocus(Qt::TabFocusReason);
    QList<QWidget *> visitati;
    for (int passo = 0; passo < tutti.size(); ++passo) {
        visitati << QApplication::focusWidget();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QCOMPARE(QApplication::focusWidget(), visitati.front()); // round, no trap
    for (QWidget *w : tutti)
        QVERIFY2(visitati.count(w) == 1, qPrintable(finestra + u' ' + w->objectName() + u' ' +
                                                    QString::fromLatin1(w->metaObject()->className())));
    f->hide();
}

void TestTastiera::pulsantiImmagineDallaTastiera_data() {
    QTest::addColumn<QString>("pulsante");
    QTest::addColumn<int>("tasto");
    QTest::addColumn<QString>("apre");
    for (int tasto : {int(Qt::Key_Space), int(Qt::Key_Return)}) {
        const QString t = tasto == Qt::Key_Space ? QStringLiteral(" (Spazio)") : QStringLiteral(" (Invio)");
        QTest::newRow(qPrintable(QStringLiteral("DATABASE") + t)) << "cmdDatabase" << tasto << "frmDatabase";
        QTest::newRow(qPrintable(QStringLiteral("Impostazioni") + t)) << "cmdImpostazioni" << tasto << "frmMenuImpostazioni";
        QTest::newRow(qPrintable(QStringLiteral("Ricerche per data") + t)) << "cmdClienti" << tasto << "frmMenuRiepilogo";
        QTest::newRow(qPrintable(QStringLiteral("Info") + t)) << "imgInfo" << tasto << "TfrmInfo";
        QTest::newRow(qPrintable(QStringLiteral("Guida") + t)) << "imgGuida" << tasto << "TfrmGuida";
    }
}

void TestTastiera::pulsantiImmagineDallaTastiera() {
    // Each start-screen picture button, reached by Tab, opens by key what a click opens.
    QFETCH(QString, pulsante);
    QFETCH(int, tasto);
    QFETCH(QString, apre);
    frmAvvio()->mostra();
    frmAvvio()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmAvvio()));
    auto *p = frmAvvio()->findChild<PulsanteImmagine *>(pulsante);
    QVERIFY(p);
    for (int i = 0; i < 20 && QApplication::focusWidget() != p; ++i)
        QTest::keyClick(frmAvvio(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), p);
    QString aperta;
    QuandoModale([&](QWidget *w) {
        aperta = QString::fromLatin1(w->metaObject()->className());
        w->close();
    });
    QTest::keyClick(p, Qt::Key(tasto));
    QTest::qWait(300); // the key's click is animated
    if (aperta.isEmpty())
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == apre)
                aperta = apre;
    QCOMPARE(aperta, apre);
}

void TestTastiera::invioSulPulsanteConIlFuoco() {
    // Return on a focused push button presses it, in a working window as in a dialog.
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    Passa(frmAvvio(), criteri);
    criteri->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(criteri));
    criteri->btnEsci->setFocus();
    QTest::keyClick(criteri->btnEsci, Qt::Key_Return);
    QTRY_VERIFY(!criteri->isVisible());
    QVERIFY(frmAvvio()->isVisible());
}

void TestTastiera::nomiDalleEtichette() {
    // A screen reader names each input by its label, never by the value it holds.
    TfrmImportaSchede importa;
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    QList<QWidget *> caselle;
    for (QWidget *f : {static_cast<QWidget *>(&importa), static_cast<QWidget *>(criteri),
                       static_cast<QWidget *>(frmDatabase())})
        for (QWidget *w : f->findChildren<QWidget *>())
            if (qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w))
                if (!w->parentWidget() || !qobject_cast<QComboBox *>(w->parentWidget()))
                    caselle << w;
    QSet<QString> nomi;
    for (QWidget *w : caselle) {
        const QString letto = nomeLetto(w);
        QVERIFY2(!letto.isEmpty(), qPrintable(w->objectName()));
        if (auto *c = qobject_cast<QComboBox *>(w))
            QVERIFY2(letto != c->currentText(), qPrintable(w->objectName()));
        QVERIFY2(!nomi.contains(w->window()->objectName() + letto), qPrintable(letto)); // no two alike
        nomi << w->window()->objectName() + letto;
    }
}

void TestTastiera::testiLeggibiliConSchemaScuro() {
    // With a dark desktop scheme, each check box text on the program's panels keeps at
    // least 4.5:1 against what is behind it, measured on the drawn pixels.
    const QPalette prima = QApplication::palette();
    QPalette scura;
    scura.setColor(QPalette::Window, QColor(0x2B2B2B));
    scura.setColor(QPalette::WindowText, Qt::white);
    scura.setColor(QPalette::Base, QColor(0x1E1E1E));
    scura.setColor(QPalette::Text, Qt::white);
    scura.setColor(QPalette::Button, QColor(0x3A3A3A));
    scura.setColor(QPalette::ButtonText, Qt::white);
    QApplication::setPalette(scura);
    TfrmImportaSchede importa;
    TfrmCopieSicurezza copie;
    TfrmUnione unione;
    TfrmChiediPassword password(nullptr, QStringLiteral("Titolo"), QStringLiteral("Perché."), true);
    QList<QCheckBox *> spunte;
    for (QWidget *f : {static_cast<QWidget *>(frmDatabase()), static_cast<QWidget *>(&importa),
                       static_cast<QWidget *>(&copie), static_cast<QWidget *>(&unione),
                       static_cast<QWidget *>(&password)}) {
        f->show();
        spunte << f->findChildren<QCheckBox *>();
    }
    QVERIFY(spunte.size() >= 3);
    for (QCheckBox *c : spunte) {
        // The text alone: right of the box, the whole height.
        const QImage immagine = c->window()->grab(QRect(c->mapTo(c->window(), QPoint(24, 0)),
                                                        QSize(c->width() - 24, c->height())))
                                    .toImage();
        std::map<QRgb, int> quanti;
        for (int y = 0; y < immagine.height(); ++y)
            for (int x = 0; x < immagine.width(); ++x)
                ++quanti[immagine.pixel(x, y)];
        const QColor sfondo(std::max_element(quanti.begin(), quanti.end(), [](auto &a, auto &b) {
                                return a.second < b.second;
                            })->first);
        double massimo = 0;
        for (const auto &[colore, n] : quanti)
            massimo = std::max(massimo, contrasto(QColor(colore), sfondo));
        QVERIFY2(massimo >= 4.5, qPrintable(c->objectName() + QString::number(massimo)));
    }
    // The interval window's day and month boxes stay light inside its light panel.
    TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    criteri->mostra();
    for (QComboBox *scelta : {criteri->txtGiornoInizio, criteri->txtMeseInizio, criteri->txtGiornoFine,
                              criteri->txtMeseFine}) {
        const QColor dentro = scelta->grab().toImage().pixelColor(6, scelta->height() / 2);
        QVERIFY2(dentro.lightnessF() > 0.8, qPrintable(scelta->objectName()));
    }
    criteri->hide();
    QApplication::setPalette(prima);
}

void TestTastiera::fuocoDopoUnAvvisoEDopoCambiaPassword() {
    // With real message boxes: after the required-field warning the focus is in the empty
    // required box, not back where the user was; after the password change window closes
    // it is in the login's password box, not on the button that opened the change.
    Messaggi::Registra(false);
    TfrmDatabase *f = frmDatabase();
    f->mostra();
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->cmdNuovo->click();
    f->txtCampo[0]->setText(QStringLiteral("Rossi"));
    f->txtCampo[4]->setFocus();
    QuandoModale([](QWidget *) {});
    QTest::keyClick(f->txtCampo[4], Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(f->txtCodice));
    f->hide();

    TfrmPassword *login = frmPassword();
    login->show();
    login->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(login));
    login->btnCambiaPassword->setFocus();
    login->btnCambiaPassword->click();
    QVERIFY(QTest::qWaitForWindowActive(frmCambiaPassword()));
    frmCambiaPassword()->cmdEsci->click();
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtPassword));
    QTest::qWait(50); // nothing moves it afterwards
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(login->txtPassword));
    Messaggi::Registra(true);
}

namespace {

// What a screen reader finds of a window's last alert: the alert among the window's
// accessible children, showing, with its text as its name.
QString allarmeDi(QWidget *finestra) {
    QAccessibleInterface *a = QAccessible::queryAccessibleInterface(finestra->window());
    for (int i = 0; a && i < a->childCount(); ++i) {
        QAccessibleInterface *figlio = a->child(i);
        if (figlio && figlio->role() == QAccessible::AlertMessage && !figlio->state().invisible)
            return figlio->text(QAccessible::Name);
    }
    return {};
}

} // namespace

void TestTastiera::risultatiDettiAUnoScreenReader() {
    // The results the user asked for reach a screen reader as alerts with their text, in
    // the window they belong to; a working window is a window named by its title.
    TfrmDatabase *f = frmDatabase();
    f->mostra();
    f->cmdPrimo->click();
    QCOMPARE(allarmeDi(f), QStringLiteral("Scheda numero 1 di 1"));
    QCoreApplication::processEvents(); // the next action is another turn, as the user's is
    f->txtCampo[1]->setText(QStringLiteral("Anna"));
    f->cmdNuovo->click();
    QVERIFY(allarmeDi(f).startsWith(QStringLiteral("Bozza conservata: ")));
    QCoreApplication::processEvents();
    QString trovate;
    QuandoModale([&](QWidget *w) {
        auto *trova = qobject_cast<TfrmTrovaDatabase *>(w);
        trova->btnCerca->click();
        trovate = allarmeDi(trova);
    });
    f->cmdTrova->click();
    QCOMPARE(trovate, QStringLiteral("Il presente riepilogo contiene 1 schede."));
    QAccessibleInterface *finestra = QAccessible::queryAccessibleInterface(f);
    QCOMPARE(finestra->role(), QAccessible::Window);
    QCOMPARE(finestra->text(QAccessible::Name), QStringLiteral(" Varnelio - Gestione Database"));
    f->hide();

    TfrmCopieSicurezza copie;
    copie.mostra();
    copie.btnCreaCopia->click();
    QVERIFY(allarmeDi(&copie).startsWith(QStringLiteral("Copia creata e verificata: ")));
}

void TestTastiera::nomiPerChiNonVede() {
    // Every control named by what it does for the user: the calendar's month buttons; the
    // three attachments' buttons apart; the card window's commands by a short name, with
    // their hint as description and their key; the explaining pictures by their words;
    // and the guide's text has a caret the keys move.
    TfrmCalendario calendario;
    QCOMPARE(nomeLetto(calendario.findChild<QWidget *>(QStringLiteral("qt_calendar_prevmonth"))),
             QStringLiteral("Mese precedente"));
    QCOMPARE(nomeLetto(calendario.findChild<QWidget *>(QStringLiteral("qt_calendar_nextmonth"))),
             QStringLiteral("Mese successivo"));
    calendario.calAppuntamenti->setSelectedDate(QDate(2026, 12, 16));
    QCOMPARE(calendario.calAppuntamenti->accessibleDescription(), QStringLiteral("mercoledì 16 dicembre 2026"));

    TfrmAllegaCartella allegati;
    QSet<QString> nomi;
    for (QWidget *w : allegati.findChildren<QAbstractButton *>()) {
        QVERIFY2(!nomi.contains(nomeLetto(w)), qPrintable(nomeLetto(w)));
        nomi << nomeLetto(w);
    }
    QVERIFY(nomi.contains(QStringLiteral("Sfoglia... allegato 3")));
    QVERIFY(nomi.contains(QStringLiteral("Apri allegato 2")));

    QAccessibleInterface *salva = QAccessible::queryAccessibleInterface(frmDatabase()->cmdSalva);
    QCOMPARE(salva->role(), QAccessible::Button);
    QCOMPARE(salva->text(QAccessible::Name), QStringLiteral("Salva"));
    QCOMPARE(salva->text(QAccessible::Description), QStringLiteral("Salva la scheda corrente in archivio."));
    QCOMPARE(salva->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
             QStringList{QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)});

    // The lock, in the card window and on the start screen: named, described, with its key.
    for (PulsanteImmagine *blocca : {frmDatabase()->cmdBlocca, frmAvvio()->imgBlocca}) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(blocca);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Blocca"));
        QVERIFY2(a->text(QAccessible::Description).contains(QStringLiteral("chiede di nuovo la password")),
                 qPrintable(a->text(QAccessible::Description)));
        QCOMPARE(a->actionInterface()->keyBindingsForAction(QAccessibleActionInterface::pressAction()),
                 QStringList{QKeySequence(Qt::CTRL | Qt::Key_B).toString(QKeySequence::NativeText)});
    }
    // The recovery key spelled one character at a time, a pause between groups.
    TfrmChiaveRecupero chiave(nullptr, QStringLiteral("7K2Q-M9XD-AAAA-BBBB-CCCC-DDDD"), 0, QStringLiteral("Rubrica"));
    QVERIFY(nomeLetto(chiave.lblChiave).startsWith(QStringLiteral("Chiave di recupero: 7 K 2 Q, M 9 X D, A")));

    TfrmVersioniScheda versioni;
    QAccessibleInterface *figura = QAccessible::queryAccessibleInterface(versioni.findChild<QWidget *>(QStringLiteral("imgIstruzioni")));
    QCOMPARE(figura->role(), QAccessible::Graphic);
    QVERIFY(figura->text(QAccessible::Description).startsWith(QStringLiteral("I campi che cambiano sono evidenziati")));

    TfrmGuida guida;
    guida.show();
    guida.txtGuida->setPlainText(QStringLiteral("prima riga\nseconda riga\nterza riga"));
    guida.txtGuida->setFocus();
    guida.txtGuida->moveCursor(QTextCursor::Start);
    QTest::keyClick(guida.txtGuida, Qt::Key_Down);
    QCOMPARE(guida.txtGuida->textCursor().blockNumber(), 1);
}

QTEST_MAIN(TestTastiera)
#include "tst_tastiera.moc"

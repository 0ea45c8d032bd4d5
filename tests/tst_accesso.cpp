// The login window and the change-password window, driven as the user drives them.
#include "Ambiente.h"
#include "CartellaProgramma.h"
#include "ArchivioPassword.h"
#include "Avvio.h"
#include "CambiaPassword.h"
#include "Crypt.h"
#include "Messaggi.h"
#include "Password.h"
#include "Profilo.h"
#include "Registro.h"
#include "SenzaPrivilegi.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using Tipo = Messaggi::Tipo;

// Each test starts from a fresh environment with the login window shown and VARNELIO as the
// password. The tests type into the real windows, reached through their global accessors, and
// judge the outcome by the recorded messages, the windows' visibility and the store file.
class TestAccesso : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void okAbilitatoSoloConTesto();
    void passwordErrata();
    void passwordGiustaConInvio();
    void archivioIlleggibile();
    void cambioRiuscito();
    void cambioRifiutato_data();
    void cambioRifiutato();
    void cambioNonScrivibile();
    void chiudiRiportaAlLogin();

private:
    void scriviPassword(const QString &password);
    QStringList testiMostrati() const;
    std::unique_ptr<Ambiente> m_ambiente;
};

static const QString ErroreLettura =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                   "Si consiglia di reinstallare il software.");
static const QString ErroreModifica =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");

// The environment comes first because it creates both the program folder that receives the store
// and the window shown here.
void TestAccesso::init() {
    m_ambiente = std::make_unique<Ambiente>();
    scriviPassword(QStringLiteral("VARNELIO"));
    frmPassword()->show();
    QVERIFY(QTest::qWaitForWindowExposed(frmPassword()));
}

// Released here and not by the next init: assigning there would build the new environment first,
// and the old one's destructor would then switch off the recording just set up.
void TestAccesso::cleanup() { m_ambiente.reset(); }

void TestAccesso::scriviPassword(const QString &password) {
    // Written in the scrambled form, not through ArchivioPassword, so that a login starts from the
    // store as the installation leaves it.
    FileProfilo(m_ambiente->file(NomiFile::Password))
        .scrivi(QStringLiteral("Accesso"), QStringLiteral("Valore"), Crypt::CodificaPassword(password));
}

QStringList TestAccesso::testiMostrati() const {
    QStringList testi;
    for (const auto &m : Messaggi::Mostrati()) {
        // A message of another kind replaces the whole list, so comparing the texts also checks
        // the kind.
        if (m.tipo != Tipo::Semplice)
            return {QStringLiteral("not a plain message")};
        testi << m.testo;
    }
    return testi;
}

void TestAccesso::okAbilitatoSoloConTesto() {
    TfrmPassword *f = frmPassword();
    QVERIFY(!f->cmdOK->isEnabled());
    // Blanks alone don't count as a password; the x typed later makes the text "  x", which does.
    QTest::keyClicks(f->txtPassword, QStringLiteral("  "));
    QVERIFY(!f->cmdOK->isEnabled());
    QTest::keyClick(f->txtPassword, Qt::Key_Return); // blank: Return does nothing
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QTest::keyClicks(f->txtPassword, QStringLiteral("x"));
    QVERIFY(f->cmdOK->isEnabled());
    QCOMPARE(f->txtPassword->echoMode(), QLineEdit::Password);
    f->txtPassword->clear();
    QVERIFY(!f->cmdOK->isEnabled());
}

void TestAccesso::passwordErrata() {
    TfrmPassword *f = frmPassword();
    QTest::keyClicks(f->txtPassword, QStringLiteral("sbagliata"));
    f->cmdOK->click();
    QCOMPARE(testiMostrati(), QStringList{QStringLiteral("Attenzione: password errata.")});
    // A wrong password empties the box, ready for another try.
    QCOMPARE(f->txtPassword->text(), QString());
    QVERIFY(f->isVisible());
    QVERIFY(!frmAvvio()->isVisible());
}

void TestAccesso::passwordGiustaConInvio() {
    TfrmPassword *f = frmPassword();
    // Outer blanks and letter case don't matter: this must match VARNELIO.
    QTest::keyClicks(f->txtPassword, QStringLiteral(" varNELIO "));
    QTest::keyClick(f->txtPassword, Qt::Key_Return);
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QVERIFY(frmAvvio()->isVisible());
    QVERIFY(!f->isVisible());
    // The installation's scrambled form has given way to a hash.
    QVERIFY(FileProfilo(m_ambiente->file(NomiFile::Password))
                .leggi(QStringLiteral("Accesso"), QStringLiteral("Valore"))
                .startsWith(QLatin1String("$argon2id$")));
}

void TestAccesso::archivioIlleggibile() {
    // The store is replaced when the window is already open, so the test also needs the file to be
    // read at the time of the click.
    m_ambiente->scriviFile(NomiFile::Password, "[Accesso]\r\nValore=XYZ\r\n");
    TfrmPassword *f = frmPassword();
    QTest::keyClicks(f->txtPassword, QStringLiteral("varnelio"));
    f->cmdOK->click();
    QCOMPARE(testiMostrati(), QStringList{ErroreLettura});
    QVERIFY(f->isVisible());
    // Unlike after a wrong password, the typed text stays, since the fault lies in the store.
    QCOMPARE(f->txtPassword->text(), QStringLiteral("varnelio"));
}

void TestAccesso::cambioRiuscito() {
    TfrmPassword *login = frmPassword();
    login->btnCambiaPassword->click();
    TfrmCambiaPassword *f = frmCambiaPassword();
    QVERIFY(f->isVisible());
    QVERIFY(!login->isVisible());
    QVERIFY(!f->cmdOK->isEnabled());
    QTest::keyClicks(f->txtPasswordOld, QStringLiteral("varnelio"));
    QTest::keyClicks(f->txtPasswordNew, QStringLiteral("nuova"));
    // Two boxes out of three aren't enough to enable OK.
    QVERIFY(!f->cmdOK->isEnabled());
    // The leading blank is deliberate: the confirmation must still match "nuova".
    QTest::keyClicks(f->txtConferma, QStringLiteral(" nuova"));
    QVERIFY(f->cmdOK->isEnabled());
    f->cmdOK->click();
    QCOMPARE(testiMostrati(), QStringList{QStringLiteral("Modifica della password completata con successo.")});
    QVERIFY(!f->isVisible());
    QVERIFY(login->isVisible());
    QCOMPARE(login->txtPassword->text(), QString());

    // Recorded messages pile up, so without this the success message would appear in the next
    // comparison too.
    Messaggi::Azzera();
    QTest::keyClicks(login->txtPassword, QStringLiteral("varnelio"));
    login->cmdOK->click();
    QCOMPARE(testiMostrati(), QStringList{QStringLiteral("Attenzione: password errata.")});
    Messaggi::Azzera();
    // The old password has just been refused; the new one must open the program in capitals as
    // well.
    QTest::keyClicks(login->txtPassword, QStringLiteral("NUOVA"));
    login->cmdOK->click();
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QVERIFY(frmAvvio()->isVisible());
}

void TestAccesso::cambioRifiutato_data() {
    QTest::addColumn<QString>("vecchia");
    QTest::addColumn<QString>("nuova");
    QTest::addColumn<QString>("conferma");
    QTest::addColumn<QByteArray>("store"); // empty: the installation's store
    QTest::addColumn<QString>("messaggio");
    QTest::addColumn<QString>("fuoco");
    QTest::newRow("vecchia errata") << "altra"
                                    << "a"
                                    << "a" << QByteArray() << "Attenzione: vecchia password errata."
                                    << "txtPasswordOld";
    // The confirmation is compared with case, although the login ignores it: "Nuova" and "nuova"
    // don't match.
    QTest::newRow("conferma diversa per maiuscole") << "varnelio"
                                                    << "Nuova"
                                                    << "nuova" << QByteArray()
                                                    << "Attenzione: la nuova password non è stata confermata "
                                                       "correttamente. E' necessario reinserire entrambi i valori."
                                                    << "txtPasswordNew";
    QTest::newRow("store illeggibile") << "varnelio"
                                       << "a"
                                       << "a" << QByteArray("[Accesso]\r\nValore=ZZ\r\n") << ErroreModifica << "";
    // A missing store is answered as a wrong old password, whereas an unreadable one gives the
    // error message.
    QTest::newRow("store mancante") << "varnelio"
                                    << "a"
                                    << "a" << QByteArray("<none>") << "Attenzione: vecchia password errata."
                                    << "txtPasswordOld";
}

void TestAccesso::cambioRifiutato() {
    QFETCH(QString, vecchia);
    QFETCH(QString, nuova);
    QFETCH(QString, conferma);
    QFETCH(QByteArray, store);
    QFETCH(QString, messaggio);
    QFETCH(QString, fuoco);
    if (store == "<none>")
        QFile::remove(m_ambiente->file(NomiFile::Password));
    else if (!store.isEmpty())
        m_ambiente->scriviFile(NomiFile::Password, store);
    // Taken after the row's store is in place. A missing file reads as empty, both here and at the
    // end.
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Password);
    frmPassword()->btnCambiaPassword->click();
    TfrmCambiaPassword *f = frmCambiaPassword();
    f->activateWindow();
    // Qt reports a focus widget only while one of the program's windows is active, so the focus
    // check below depends on this wait.
    QVERIFY(QTest::qWaitForWindowActive(f));
    QTest::keyClicks(f->txtPasswordOld, vecchia);
    QTest::keyClicks(f->txtPasswordNew, nuova);
    QTest::keyClicks(f->txtConferma, conferma);
    f->cmdOK->click();
    QCOMPARE(testiMostrati(), QStringList{messaggio});
    QVERIFY(f->isVisible());
    if (!fuoco.isEmpty()) {
        QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
        QCOMPARE(f->findChild<QLineEdit *>(fuoco)->text(), QString());
    }
    // A failed confirmation empties both new boxes, not just the one that gets the focus.
    if (fuoco == QLatin1String("txtPasswordNew"))
        QCOMPARE(f->txtConferma->text(), QString());
    // A refused change writes nothing: the store stays byte for byte (still scrambled).
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Password), prima);
}

void TestAccesso::cambioNonScrivibile() {
    ArchivioPassword(m_ambiente->file(NomiFile::Password)).imposta(QStringLiteral("vecchia"));
    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Password);
    const QString cartella = m_ambiente->cartella();
    // The folder is opened to everyone so that the refusal comes from the read-only file and not
    // from the folder.
    SenzaPrivilegi::cartellaScrivibile(cartella);
    // Reading stays allowed to others, so that the unprivileged user can still check the old
    // password and fails only at writing.
    QFile::setPermissions(m_ambiente->file(NomiFile::Password), QFile::ReadOwner | QFile::ReadOther);
    frmPassword()->btnCambiaPassword->click();
    TfrmCambiaPassword *f = frmCambiaPassword();
    QTest::keyClicks(f->txtPasswordOld, QStringLiteral("vecchia"));
    QTest::keyClicks(f->txtPasswordNew, QStringLiteral("nuova"));
    QTest::keyClicks(f->txtConferma, QStringLiteral("nuova"));
    {
        // The guard covers the click alone: the permissions around it are changed with the
        // process's own rights.
        SenzaPrivilegi guardia;
        f->cmdOK->click();
    }
    QFile::setPermissions(cartella, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(testiMostrati(), QStringList{ErroreModifica});
    QVERIFY(f->isVisible());
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Password), prima);
}

void TestAccesso::chiudiRiportaAlLogin() {
    TfrmPassword *login = frmPassword();
    QTest::keyClicks(login->txtPassword, QStringLiteral("abc"));
    login->btnCambiaPassword->click();
    // Checked on the hidden login window, before anything brings it back.
    QCOMPARE(login->txtPassword->text(), QString()); // nothing typed stays in a hidden window
    TfrmCambiaPassword *f = frmCambiaPassword();
    QTest::keyClicks(f->txtPasswordOld, QStringLiteral("x"));
    f->cmdEsci->click();
    QCOMPARE(f->txtPasswordOld->text(), QString());
    QVERIFY(!f->isVisible());
    QVERIFY(login->isVisible());
    QCOMPARE(login->txtPassword->text(), QString());
    QCOMPARE(login->lblMemory->text(), QString());
    // Shown again, the change window starts empty.
    login->btnCambiaPassword->click();
    // The same window object is reused, so an empty box here means that closing or showing it
    // cleared the text.
    QCOMPARE(f->txtPasswordOld->text(), QString());
    QVERIFY(!f->cmdOK->isEnabled());
}

// Supplies the QApplication that the environment and the windows need.
QTEST_MAIN(TestAccesso)
#include "tst_accesso.moc"

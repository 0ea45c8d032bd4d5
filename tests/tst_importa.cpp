// The import through its windows: from the settings menu to the cards in the archive.
#include "Ambiente.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "DialogoFile.h"
#include "ImportaSchede.h"
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "Registro.h"
#include "VerificaImportazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

// Drives the import windows as a user would, from the click in the settings menu to the records in
// the card file. init builds an environment with one card already stored and a small CSV beside
// it, so imported cards are numbered from 2. conImporta queues the file, opens the window and
// hands it to the test's callback. A callback that goes on to the check registers a second one
// with QuandoModale before its click, because the click does not return until that window has been
// dealt with. The outcome is then judged by the archive's content and by the list of messages
// shown.
class TestImporta : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void importazioneCompleta();
    void annullataNonScriveNulla();
    void interrottaDallUtente();
    void codiceEDataPerLeSchedeCheNonLiHanno_data();
    void codiceEDataPerLeSchedeCheNonLiHanno();
    void primaRigaSceltaDallUtente();
    void fileSbagliati_data();
    void fileSbagliati();
    void unaSchedaVirgoletteEFileCambiato();
    void cartellaDiLavoroConPiuFogli();

private:
    // Opens the import from the settings menu with the file queued, and runs azione on it.
    void conImporta(const QString &file, const std::function<void(TfrmImportaSchede *)> &azione);
    // The raw bytes of the card file. Comparing them before and after shows that nothing was
    // touched, which a count of cards could not.
    QByteArray archivio() const { return m_ambiente->leggiFile(NomiFile::Database); }
    // Built by init and destroyed by cleanup around each test, so the cards one test imports do
    // not shift the numbers another expects.
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestImporta::init() {
    m_ambiente = std::make_unique<Ambiente>();
    // The third field is named with an accent (\xE0 is à in Windows-1252) while the CSV heading
    // below says Citta, so the match by name has to ignore accents.
    m_ambiente->scriviFile(NomiFile::Archivio,
                           "[Nome campi]\r\nCampo 01=Cognome\r\nCampo 02=Nome\r\nCampo 03=Citt\xE0\r\n");
    // The record is zeroed first and then written byte for byte as the card file: one card, number
    // 1.
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, QStringLiteral("Già presente"));
    m_ambiente->scriviFile(NomiFile::Database, QByteArray(reinterpret_cast<const char *>(&s), sizeof s));
    // Three rows follow the headings: a complete one, a blank one that must not become a card, and
    // one with no code and a day that does not exist. An import of this file therefore adds 2
    // cards and gives 1 notice.
    m_ambiente->scriviFile("rubrica.csv", "Cognome;Nome;Citta;Codice;Data\r\n"
                                          "Rossi;Mario;Forl\xEC;AMICI;5/3/2014\r\n"
                                          ";;;;\r\n"
                                          "Bianchi;Anna;Roma;;31/02/2014\r\n");
}

void TestImporta::cleanup() { m_ambiente.reset(); }

void TestImporta::conImporta(const QString &file, const std::function<void(TfrmImportaSchede *)> &azione) {
    DialogoFile::AccodaRisposta(file);
    // A failed check inside the callback leaves just the callback, and a callback that is never
    // called fails nothing. This flag, tested after the click, catches the window that did not
    // open.
    bool aperta = false;
    QuandoModale([&](QWidget *w) {
        aperta = true;
        auto *f = qobject_cast<TfrmImportaSchede *>(w);
        QVERIFY(f);
        // Waits for either ending of the file's reading: its path appears in the box, or a message
        // says why it was refused. The wrong-file tests go on through the second.
        QTRY_VERIFY(f->txtFile->text() == file || !Messaggi::Mostrati().isEmpty()); // the dialog opens at once
        azione(f);
        // A test may leave the window open or have closed it already. If it is still open it has
        // to be closed here for the menu's click to return.
        if (f->isVisible())
            f->close();
    });
    frmMenuImpostazioni()->mostra();
    frmMenuImpostazioni()->btnImportaSchede->click();
    QVERIFY(aperta);
}

void TestImporta::importazioneCompleta() {
    const QByteArray prima = archivio();
    QString schede, avvisi;
    conImporta(m_ambiente->file("rubrica.csv"), [&](TfrmImportaSchede *f) {
        // Columns matched by their names, accents and case aside; the preview without them.
        QVERIFY(f->chkIntestazioni->isChecked());
        // Destinations count from 0 and the columns shown from 1: index 2 is the third field, and
        // it takes the third column of the file.
        QCOMPARE(f->cmbDestinazione[2]->currentText(), QStringLiteral("3 · Citta"));
        QCOMPARE(f->titDestinazione[2]->text(), QStringLiteral("Città"));
        // Index 20 is the code, which follows the twenty text fields at 0 to 19.
        QCOMPARE(f->cmbDestinazione[20]->currentText(), QStringLiteral("4 · Codice"));
        // The blank row is counted in the preview; it is left out later, when the cards are
        // counted.
        QCOMPARE(f->grdAnteprima->model()->rowCount(), 3);
        // Registered before the click on btnVerifica, since that click opens the check window and
        // the callback has to be waiting for it.
        QuandoModale([&](QWidget *w) {
            auto *v = qobject_cast<TfrmVerificaImportazione *>(w);
            schede = v->lblSchede->text();
            avvisi = v->lblAvvisi->text();
            // The single notice is for 31/02/2014. The missing code of the same row is not among
            // these notices.
            QCOMPARE(v->grdAvvisi->model()->rowCount(), 1);
            QCOMPARE(v->grdAvvisi->model()->index(0, 3).data().toString(),
                     QStringLiteral("Non è una data valida: la data resterà vuota."));
            QCOMPARE(archivio(), prima); // nothing written before the confirmation
            v->btnImporta->click();
        });
        f->btnVerifica->click();
        QVERIFY(!f->isVisible()); // done: back to the menu
    });
    // One card is already stored, so the two new ones become 2 and 3. The texts were copied out of
    // the check window while it was open, because it is gone by now.
    QCOMPARE(schede, QStringLiteral("Verranno aggiunte 2 schede, dalla numero 2 alla numero 3."));
    QCOMPARE(avvisi, QStringLiteral("Valori che non possono essere memorizzati così come sono: 1."));
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Messaggi::Tipo::Informazione);
    QCOMPARE(Messaggi::Mostrati()[0].testo,
             QStringLiteral("Sono state importate 2 schede, dalla numero 2 alla numero 3."));
    // Opens the file afresh, so the checks see what reached the disk and not what the windows hold
    // in memory.
    TArchivio a(m_ambiente->file(NomiFile::Database));
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 3);
    // The byte \xEC of the CSV was read as ì, so the encoding was detected as well as the columns.
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Campo03), QStringLiteral("Forlì"));
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Data), QStringLiteral("05/03/2014"));
    // No date of its own: the day of the import, as the check offered.
    QCOMPARE(TestoDaCampo(a.LeggiScheda(3), Campo::Data), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    QVERIFY(frmMenuImpostazioni()->isVisible());
}

void TestImporta::primaRigaSceltaDallUtente() {
    // Unticked, the first row is a card like the others and the columns lose their names,
    // yet keep the places chosen; ticked again, the names come back.
    conImporta(m_ambiente->file("rubrica.csv"), [&](TfrmImportaSchede *f) {
        f->chkIntestazioni->click();
        QVERIFY(!f->chkIntestazioni->isChecked());
        // The heading row now counts too: 1 + 3 rows.
        QCOMPARE(f->grdAnteprima->model()->rowCount(), 4);
        QCOMPARE(f->cmbDestinazione[2]->currentText(), QStringLiteral("Colonna 3"));
        f->chkIntestazioni->click();
        QVERIFY(f->chkIntestazioni->isChecked());
        QCOMPARE(f->grdAnteprima->model()->rowCount(), 3);
        QCOMPARE(f->cmbDestinazione[2]->currentText(), QStringLiteral("3 · Citta"));
    });
}

void TestImporta::annullataNonScriveNulla() {
    const QByteArray prima = archivio();
    conImporta(m_ambiente->file("rubrica.csv"), [&](TfrmImportaSchede *f) {
        // Cancels the check window. The import window underneath must survive this, with its
        // choices still there to be changed.
        QuandoModale([](QWidget *w) { qobject_cast<TfrmVerificaImportazione *>(w)->btnAnnulla->click(); });
        f->btnVerifica->click();
        QVERIFY(f->isVisible()); // back to the columns, to change them
        f->btnAnnulla->click();
    });
    QCOMPARE(archivio(), prima);
    // Giving up is the user's own choice, so no message comments on it.
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestImporta::interrottaDallUtente() {
    // A long check stops at a click on "Interrompi", a long import at Escape, as a user
    // gives them: nothing is written, and the window stays for another try.
    QByteArray righe("Cognome;Nome\r\n");
    // The file has to be long enough for the progress window to appear and for the stop to arrive
    // while work is still going on.
    for (int i = 0; i < 600000; ++i)
        righe += "Rossi" + QByteArray::number(i) + ";Mario\r\n";
    m_ambiente->scriviFile("grande.csv", righe);
    const QByteArray prima = archivio();
    // Must be called just before the click that starts the long work. The zero timer fires when
    // that work lets events through, and by then the progress window should be up. The outcome
    // goes to *vista for the caller to test, since a failure inside the timer would not stop the
    // test. conEsc is copied because the timer runs after this call has returned.
    const auto ferma = [](bool conEsc, bool *vista) {
        QTimer::singleShot(0, [conEsc, vista] {
            QWidget *avanzamento = FinestraDiAvanzamento();
            // Assigns and tests at once: with no progress window *vista becomes false and no key
            // or click is sent.
            if (!(*vista = avanzamento != nullptr))
                return;
            if (conEsc)
                TastoVero(avanzamento, Qt::Key_Escape);
            else
                ClicVero(avanzamento->findChild<QPushButton *>());
        });
    };
    conImporta(m_ambiente->file("grande.csv"), [&](TfrmImportaSchede *f) {
        bool vista = false;
        // First round: the check itself is stopped with the button, so the check window does not
        // open and no callback is registered for it.
        ferma(false, &vista);
        f->btnVerifica->click();
        QVERIFY(vista);
        QVERIFY(f->isVisible());
        QCOMPARE(archivio(), prima);

        // Cleared so that the second round cannot pass on the value left by the first.
        vista = false;
        QuandoModale([&](QWidget *w) {
            // Armed inside the check window and not before the click on btnVerifica; otherwise
            // Escape would stop the check again and the import would not be reached.
            ferma(true, &vista);
            qobject_cast<TfrmVerificaImportazione *>(w)->btnImporta->click();
        });
        f->btnVerifica->click();
        QVERIFY(vista);
        QVERIFY(f->isVisible());
        f->btnAnnulla->click();
    });
    QCOMPARE(archivio(), prima);
    // One message for two interruptions: the stopped check says nothing, the stopped import
    // reports that no card was added.
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].testo, QStringLiteral("Importazione interrotta: nessuna scheda è stata importata."));
}

void TestImporta::codiceEDataPerLeSchedeCheNonLiHanno_data() {
    // The same import runs twice, with the two boxes left ticked and with both cleared.
    QTest::addColumn<bool>("spuntate");
    QTest::newRow("spuntate") << true;
    QTest::newRow("tolte") << false;
}

void TestImporta::codiceEDataPerLeSchedeCheNonLiHanno() {
    // A card needs a code and a date to be saved after an edit: the check says how many
    // cards would lack them and gives them a code and a date, unless the user unticks it.
    QFETCH(bool, spuntate);
    conImporta(m_ambiente->file("rubrica.csv"), [&](TfrmImportaSchede *f) {
        QuandoModale([&](QWidget *w) {
            auto *v = qobject_cast<TfrmVerificaImportazione *>(w);
            // Rossi has a code and a date. Bianchi has no code, and its impossible date counts as
            // missing, hence 1 and 1; the blank row is in neither count.
            QCOMPARE(v->lblMancanti->text(), QStringLiteral("Schede senza codice: 1; senza data: 1 (per salvarle dopo "
                                                            "una modifica servono codice e data)."));
            QVERIFY(v->chkCodiceMancante->isChecked() && v->chkDataMancante->isChecked());
            QCOMPARE(v->txtCodiceMancante->text(), QStringLiteral("IMPORTATE"));
            if (!spuntate) {
                v->chkCodiceMancante->click();
                v->chkDataMancante->click();
                QVERIFY(!v->txtCodiceMancante->isEnabled());
            } else {
                // Replaces the date offered with one that cannot be mistaken for the current
                // day's.
                v->txtDataMancante->setText(QStringLiteral("16/12/2026"));
            }
            v->btnImporta->click();
        });
        f->btnVerifica->click();
    });
    TArchivio a(m_ambiente->file(NomiFile::Database));
    a.Apri();
    // Both cards are imported in either case: a missing code or date does not keep a card out.
    QCOMPARE(a.NumeroSchede(), 3);
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Codice), QStringLiteral("AMICI")); // its own stay
    // With the boxes cleared, the card is stored with both fields empty.
    QCOMPARE(TestoDaCampo(a.LeggiScheda(3), Campo::Codice), spuntate ? QStringLiteral("IMPORTATE") : QString());
    QCOMPARE(TestoDaCampo(a.LeggiScheda(3), Campo::Data), spuntate ? QStringLiteral("16/12/2026") : QString());
}

void TestImporta::fileSbagliati_data() {
    QTest::addColumn<QByteArray>("dati"); // "-": a folder, "|": a named pipe
    QTest::addColumn<QString>("messaggio");
    QTest::newRow("solo il BOM e righe vuote")
        << QByteArray("\xEF\xBB\xBF\r\n\r\n")
        << "Attenzione: il file «scelto.csv» non contiene alcun valore: non c'è nessuna scheda da importare.";
    QTest::newRow("pipe") << QByteArray("|")
                          << "Attenzione: «scelto.csv» non è un file ordinario (è per esempio una pipe o un "
                             "dispositivo) e non può essere importato. Scegliere un file.";
    QTest::newRow("vuoto") << QByteArray() << "Attenzione: il file «scelto.csv» è vuoto.";
    QTest::newRow("cartella") << QByteArray("-") << "Attenzione: «scelto.csv» è una cartella. Scegliere un file.";
    // The length is given because the bytes include zeros, at which a plain string would end. The
    // literal is split after \x7F because the E that follows would be read as another hexadecimal
    // digit.
    QTest::newRow("binario") << QByteArray("\x7F"
                                           "ELF\x02\x01\x01\x00\x00\x00",
                                           10)
                             << "Attenzione: il file «scelto.csv» non è un file di testo con le schede (CSV), né una "
                                "cartella di lavoro (.xlsx, .ods), né un Database.xls esportato da Varnelio.";
    QTest::newRow("vecchio xls") << QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12)
                                 << "Attenzione: il file «scelto.csv» è un foglio di calcolo nel vecchio formato "
                                    "binario .xls, che non può essere letto.\n\nAprirlo con il programma di fogli di "
                                    "calcolo e salvarlo come cartella di lavoro .xlsx o .ods, poi importare quel file.";
}

void TestImporta::fileSbagliati() {
    QFETCH(QByteArray, dati);
    QFETCH(QString, messaggio);
    const QByteArray prima = archivio();
    const QString file = m_ambiente->file("scelto.csv");
    // The marks stand for things that cannot be written as file content, so a folder or a pipe is
    // made under the same name and the expected message can still say scelto.csv.
    if (dati == "-")
        QVERIFY(QDir().mkdir(file));
    else if (dati == "|")
        QCOMPARE(::mkfifo(QFile::encodeName(file).constData(), 0600), 0);
    else
        m_ambiente->scriviFile("scelto.csv", dati);
    conImporta(file, [&](TfrmImportaSchede *f) {
        // A refused file is not kept as the choice, which is why the click below finds nothing to
        // check.
        QCOMPARE(f->txtFile->text(), QString());
        f->btnVerifica->click(); // no file: said, nothing done
    });
    // Two messages in order: the refusal when the file was chosen, then the reminder from
    // btnVerifica.
    QCOMPARE(Messaggi::Mostrati().size(), 2);
    QCOMPARE(Messaggi::Mostrati()[0].testo, messaggio);
    QCOMPARE(Messaggi::Mostrati()[1].testo, QStringLiteral("Attenzione: scegliere prima il file da importare."));
    QCOMPARE(archivio(), prima);
}

void TestImporta::unaSchedaVirgoletteEFileCambiato() {
    // A stray quote is placed at its row; with no quoting the file reads; a file changed
    // after the check is not written; one card is told in the singular.
    m_ambiente->scriviFile("uno.csv", "Cognome;Note\r\nRossi;\"citazione\r\n");
    conImporta(m_ambiente->file("uno.csv"), [&](TfrmImportaSchede *f) {
        f->btnVerifica->click();
        QCOMPARE(Messaggi::Mostrati().size(), 1);
        QVERIFY(Messaggi::Mostrati()[0].testo.contains(QStringLiteral("inizia alla riga 2 non viene mai chiuso")));
        // The entry is looked up by its data, false for no quoting, so the test does not depend on
        // the order or wording of the list.
        f->cmbVirgolette->setCurrentIndex(f->cmbVirgolette->findData(false));
        QCOMPARE(f->grdAnteprima->model()->index(0, 1).data().toString(), QStringLiteral("\"citazione"));

        QuandoModale([&](QWidget *w) {
            auto *v = qobject_cast<TfrmVerificaImportazione *>(w);
            QCOMPARE(v->focusWidget(), v->btnImporta); // Return imports
            // Rewrites the file while the check window is open, between the check and the
            // confirmation.
            m_ambiente->scriviFile("uno.csv", "Cognome;Note\r\nBianchi;altro\r\n");
            v->btnImporta->click();
        });
        f->btnVerifica->click();
        QVERIFY(Messaggi::Mostrati().last().testo.contains(QStringLiteral("è cambiato dopo la verifica")));
        // Still the size of a single record: the refused import added nothing to the card from
        // init.
        QCOMPARE(archivio().size(), DimensioneScheda);

        // A new check takes the changed file as its basis, so the same confirmation now goes
        // through and adds Bianchi.
        QuandoModale([&](QWidget *w) { qobject_cast<TfrmVerificaImportazione *>(w)->btnImporta->click(); });
        f->btnVerifica->click();
    });
    QCOMPARE(Messaggi::Mostrati().last().testo, QStringLiteral("È stata importata 1 scheda, con il numero 2."));
}

void TestImporta::cartellaDiLavoroConPiuFogli() {
    // The text's choices give way to the sheet's; the second sheet is read when chosen.
    const QString libro = m_ambiente->file("rubrica.ods");
    // Works on a copy inside the test's own folder, which leaves the fixture as it is.
    QVERIFY(QFile::copy(QStringLiteral(FIXTURES "/libreoffice.ods"), libro));
    conImporta(libro, [&](TfrmImportaSchede *f) {
        // isVisibleTo asks whether the control is shown within the window, whatever the state of
        // the window itself.
        QVERIFY(f->cmbFoglio->isVisibleTo(f) && !f->cmbCodifica->isVisibleTo(f) && !f->cmbSeparatore->isVisibleTo(f));
        QCOMPARE(f->cmbFoglio->count(), 2);
        QCOMPARE(f->cmbFoglio->accessibleName(), QStringLiteral("Foglio"));
        QCOMPARE(f->grdAnteprima->model()->index(0, 1).data().toString(), QStringLiteral("1234,5"));
        // Choosing the other sheet must refill the preview at once, before the next lines look at
        // it.
        f->cmbFoglio->setCurrentIndex(1);
        QCOMPARE(f->grdAnteprima->model()->rowCount(), 1);
        QCOMPARE(f->grdAnteprima->model()->index(0, 0).data().toString(), QStringLiteral("Solo qui"));
        QuandoModale([](QWidget *w) { qobject_cast<TfrmVerificaImportazione *>(w)->btnImporta->click(); });
        f->btnVerifica->click();
    });
    TArchivio a(m_ambiente->file(NomiFile::Database));
    a.Apri();
    // The card from init plus the single row of the second sheet.
    QCOMPARE(a.NumeroSchede(), 2);
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Campo01), QStringLiteral("Solo qui"));
    // A text file again: its choices come back.
    conImporta(m_ambiente->file("rubrica.csv"), [&](TfrmImportaSchede *f) {
        QVERIFY(!f->cmbFoglio->isVisibleTo(f) && f->cmbCodifica->isVisibleTo(f));
    });
}

// The version of the test main that provides an application with windows, which the widgets here
// need.
QTEST_MAIN(TestImporta)
#include "tst_importa.moc"

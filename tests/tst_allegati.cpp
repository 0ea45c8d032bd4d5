// Attachments: picking and copying files, opening them, clearing, applying, and the names
// the card can hold.
#include "AllegaCartella.h"
#include "Ambiente.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "DialogoFile.h"
#include "Messaggi.h"
#include "NomeAllegato.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "SenzaPrivilegi.h"
#include "AllegatiAperti.h"
#include "ChiaviArchivio.h"
#include "DepositoAllegati.h"
#include "Protezione.h"
#include "Sigillo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// Compared whole, line breaks included, by the overwrite tests of the plain and of the encrypted
// archive.
const QString Sovrascrivere = QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file "
                                             "con lo stesso nome.\r\n\r\nSi vuole sovrascrivere il file esistente?");
}

// Drives the real card and attachments windows. Qt Test runs init and cleanup around each test and
// each row of its _data function, so each starts with a program folder and an outside folder of
// its own. A test usually queues the answers to the dialogs to come, acts on the modal window
// through conFinestra, then checks the card's labels, the messages recorded and the files left in
// the folder.
class TestAllegati : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void nomeConservabile_data();
    void nomeConservabile();
    void sfogliaAnnullatoNonCambiaNulla();
    void primaCopiaCreaLaCartella();
    void sovrascrittura_data();
    void sovrascrittura();
    void fileGiaNellaCartella();
    void apriSegueIlNome();
    void nomiPericolosiMaiAperti();
    void togliEApplica();
    void annullaTieneLeEtichette();
    void copiaFallita_data();
    void copiaFallita();
    void nomiCheLaSchedaConserva();
    void archivioCifrato();

private:
    // Writes a file outside the program folder and returns its path. A failed open is not reported
    // here: it shows only when the test picks the file.
    QString esterno(const QString &nome, const QByteArray &dati = "contenuto");
    // Must end with a separator: the tests append file names to it directly.
    QString allegati() const { return m_ambiente->file(NomiFile::Allegati); }
    // Opens the attachments window from the card window and runs azione on it.
    void conFinestra(const std::function<void(TfrmAllegaCartella *)> &azione);
    std::unique_ptr<Ambiente> m_ambiente;
    // Holds the files a user would pick, apart from the archive so that picking one calls for a
    // copy. It is replaced at the next init, not emptied by cleanup.
    std::unique_ptr<QTemporaryDir> m_fuori;
};

void TestAllegati::init() {
    m_ambiente = std::make_unique<Ambiente>();
    m_fuori = std::make_unique<QTemporaryDir>();
    frmDatabase()->mostra();
}

// Destroyed here and not left to the next init: there make_unique would build the new environment
// while the old one still lived, and the two would overlap.
void TestAllegati::cleanup() { m_ambiente.reset(); }

QString TestAllegati::esterno(const QString &nome, const QByteArray &dati) {
    const QString percorso = m_fuori->filePath(nome);
    QFile f(percorso);
    if (f.open(QIODevice::WriteOnly))
        f.write(dati);
    return percorso;
}

void TestAllegati::conFinestra(const std::function<void(TfrmAllegaCartella *)> &azione) {
    bool aperta = false;
    // Set up before the click, because the click returns only once the modal window is closed. For
    // the same reason the lambda may hold azione and aperta by reference.
    QuandoModale([&](QWidget *w) {
        aperta = true;
        azione(qobject_cast<TfrmAllegaCartella *>(w));
    });
    frmDatabase()->cmdFile->click();
    // Without this, a window that never opened would skip all the checks in azione and the test
    // would pass. A check failing inside azione leaves only the lambda: the rest of the test still
    // runs.
    QVERIFY(aperta);
}

void TestAllegati::nomeConservabile_data() {
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QString>("conservato");
    QTest::newRow("semplice") << "contratto.pdf"
                              << "contratto.pdf";
    QTest::newRow("senza punto") << "LEGGIMI"
                                 << "LEGGIMI";
    QTest::newRow("accenti della codifica") << "città € œ.txt"
                                            << "città € œ.txt";
    // One underscore for each character the code page lacks: one for Ω, two for 中文.
    QTest::newRow("fuori codifica") << "Ωmega 中文.txt"
                                    << "_mega __.txt";
    // A letter and its combining accent are composed first; the code page has the composed À, so
    // nothing is replaced.
    QTest::newRow("accento scomposto") << "A\u0300.txt"
                                       << "À.txt";
    QTest::newRow("spazi attorno") << " nome.txt "
                                   << "nome.txt";
    // 296 + 4 = 300 characters go in and 246 + 4 = 250 come out: the base name is shortened and
    // the extension kept.
    QTest::newRow("300 caratteri") << QString(296, u'a') + ".pdf" << QString(246, u'a') + ".pdf";
    // 280 + 1 + 30 = 311 characters: here the extension is not saved, and the name is simply its
    // first 250 characters.
    QTest::newRow("estensione troppo lunga") << QString(280, u'b') + "." + QString(30, u'e') << QString(250, u'b');
}

void TestAllegati::nomeConservabile() {
    QFETCH(QString, nome);
    QFETCH(QString, conservato);
    QCOMPARE(NomeAllegato::Conservabile(nome), conservato);
    // What the card stores reads back as the same name.
    TScheda s{};
    // The rows of 250 characters also prove that the field has room for the longest name expected
    // above.
    CampoDaTesto(s, Campo::File01, conservato);
    QCOMPARE(TestoDaCampo(s, Campo::File01), conservato);
}

void TestAllegati::sfogliaAnnullatoNonCambiaNulla() {
    // The window takes its starting names from the card's labels, so setting a label stands for a
    // card that already has an attachment.
    frmDatabase()->lblFile[0]->setText(QStringLiteral("vecchio.pdf"));
    conFinestra([&](TfrmAllegaCartella *f) {
        DialogoFile::AccodaRisposta(QString()); // cancelled
        f->btnSfoglia[0]->click();
        QCOMPARE(f->txtFile[0]->text(), QStringLiteral("vecchio.pdf"));
        // Applied and not cancelled, so that the untouched name makes the whole way back to the
        // label.
        f->btnApplica->click();
    });
    QVERIFY(Messaggi::Mostrati().isEmpty());
    // The folder is made by the first copy, not by opening the window or by a dialog given up.
    QVERIFY(!QFileInfo::exists(allegati()));
    QCOMPARE(frmDatabase()->lblFile[0]->text(), QStringLiteral("vecchio.pdf"));
}

void TestAllegati::primaCopiaCreaLaCartella() {
    const QString sorgente = esterno(QStringLiteral("foto.jpg"), "JPEG");
    conFinestra([&](TfrmAllegaCartella *f) {
        // Queued before the click, since the dialog asks for its answer within the click itself.
        DialogoFile::AccodaRisposta(sorgente);
        f->btnSfoglia[1]->click();
        QCOMPARE(f->txtFile[1]->text(), QStringLiteral("foto.jpg"));
        QVERIFY(f->btnApri[1]->isEnabled());
        // The blanks at both ends must be gone by the time the description reaches the card's
        // label.
        f->txtDesc[1]->setText(QStringLiteral("  La foto "));
        f->btnApplica->click();
    });
    QVERIFY(QFileInfo(allegati()).isDir());
    QFile copia(allegati() + QStringLiteral("foto.jpg"));
    QVERIFY(copia.open(QIODevice::ReadOnly));
    QCOMPARE(copia.readAll(), QByteArray("JPEG"));
    QCOMPARE(frmDatabase()->lblFile[1]->text(), QStringLiteral("foto.jpg"));
    QCOMPARE(frmDatabase()->lblDesc[1]->text(), QStringLiteral("La foto"));
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestAllegati::sovrascrittura_data() {
    QTest::addColumn<bool>("si");
    QTest::newRow("Sì: sostituito") << true;
    QTest::newRow("No: tenuto, nome impostato") << false;
}

void TestAllegati::sovrascrittura() {
    QFETCH(bool, si);
    // A new environment has no attachments folder yet, so the test makes it before planting a file
    // there.
    QDir().mkpath(allegati());
    m_ambiente->scriviFile("Documenti_Allegati/doc.txt", "vecchio");
    const QString sorgente = esterno(QStringLiteral("doc.txt"), "nuovo");
    conFinestra([&](TfrmAllegaCartella *f) {
        DialogoFile::AccodaRisposta(sorgente);
        Messaggi::AccodaRisposta(si ? QMessageBox::Yes : QMessageBox::No);
        f->btnSfoglia[2]->click();
        // The name is set whichever the answer: after a No, it stands for the file that was
        // already there.
        QCOMPARE(f->txtFile[2]->text(), QStringLiteral("doc.txt"));
        // Cancelled, and yet a Yes must have replaced the file: the copy is made on browsing, not
        // on applying.
        f->btnAnnulla->click();
    });
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].tipo, Messaggi::Tipo::Conferma);
    QCOMPARE(Messaggi::Mostrati()[0].testo, Sovrascrivere);
    QCOMPARE(m_ambiente->leggiFile("Documenti_Allegati/doc.txt"), si ? QByteArray("nuovo") : QByteArray("vecchio"));
}

void TestAllegati::fileGiaNellaCartella() {
    QDir().mkpath(allegati());
    m_ambiente->scriviFile("Documenti_Allegati/qui.txt", "intatto");
    conFinestra([&](TfrmAllegaCartella *f) {
        DialogoFile::AccodaRisposta(allegati() + QStringLiteral("qui.txt"));
        f->btnSfoglia[0]->click(); // Yes by default: never copied onto itself
        QCOMPARE(f->txtFile[0]->text(), QStringLiteral("qui.txt"));
        f->btnAnnulla->click();
    });
    // The question comes even when the file picked is the stored one itself.
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(m_ambiente->leggiFile("Documenti_Allegati/qui.txt"), QByteArray("intatto"));
    // No second copy under another name and no temporary file may be left behind.
    QCOMPARE(QDir(allegati()).entryList(QDir::Files), QStringList{QStringLiteral("qui.txt")});
}

void TestAllegati::apriSegueIlNome() {
    frmDatabase()->lblFile[1]->setText(QStringLiteral("  b.pdf "));
    // A name made only of blanks counts as no name, so its button stays disabled below.
    frmDatabase()->lblFile[2]->setText(QStringLiteral("   "));
    conFinestra([&](TfrmAllegaCartella *f) {
        QVERIFY(!f->btnApri[0]->isEnabled());
        // No b.pdf was ever put in the folder: the button follows the name, not the file's
        // existence.
        QVERIFY(f->btnApri[1]->isEnabled());
        QVERIFY(!f->btnApri[2]->isEnabled());
        QCOMPARE(f->txtFile[1]->text(), QStringLiteral("b.pdf"));
        f->btnApri[1]->click();
        // Clearing the name must disable the button at once, without waiting for Apply.
        f->imgCancella[1]->click();
        QVERIFY(!f->btnApri[1]->isEnabled());
        f->btnAnnulla->click();
    });
    QCOMPARE(m_ambiente->aperti, QList<QUrl>{QUrl::fromLocalFile(allegati() + QStringLiteral("b.pdf"))});
}

void TestAllegati::nomiPericolosiMaiAperti() {
    // A climb out of the folder, the parent folder itself, an absolute path, and a backslash,
    // which is a separator on Windows though an ordinary character on Linux.
    const QStringList nomi = {QStringLiteral("../Database.pro"), QStringLiteral(".."), QStringLiteral("/etc/passwd"),
                              QStringLiteral("sotto\\cartella.txt")};
    for (const QString &nome : nomi) {
        frmDatabase()->lblFile[0]->setText(nome);
        conFinestra([&](TfrmAllegaCartella *f) {
            QVERIFY2(!f->btnApri[0]->isEnabled(), qPrintable(nome));
            // click() does nothing on a disabled button, so the handler is called directly: the
            // refusal must not rest on the button's state alone.
            f->btnApriClick(1);
            f->btnAnnulla->click();
        });
    }
    QVERIFY(m_ambiente->aperti.isEmpty());
}

void TestAllegati::togliEApplica() {
    QDir().mkpath(allegati());
    m_ambiente->scriviFile("Documenti_Allegati/a.pdf", "A");
    frmDatabase()->lblFile[0]->setText(QStringLiteral("a.pdf"));
    frmDatabase()->lblDesc[0]->setText(QStringLiteral("Contratto"));
    conFinestra([&](TfrmAllegaCartella *f) {
        f->imgCancella[0]->click();
        QCOMPARE(f->txtFile[0]->text(), QString());
        // Only the file name is cleared; the description is a separate field and stays.
        QCOMPARE(f->txtDesc[0]->text(), QStringLiteral("Contratto"));
        f->btnApplica->click();
    });
    QCOMPARE(frmDatabase()->lblFile[0]->text(), QString());
    QCOMPARE(frmDatabase()->lblDesc[0]->text(), QStringLiteral("Contratto"));
    QVERIFY(QFile::exists(allegati() + QStringLiteral("a.pdf"))); // nothing is ever deleted
}

void TestAllegati::annullaTieneLeEtichette() {
    const QString sorgente = esterno(QStringLiteral("nuovo.odt"));
    conFinestra([&](TfrmAllegaCartella *f) {
        DialogoFile::AccodaRisposta(sorgente);
        f->btnSfoglia[0]->click();
        f->btnAnnulla->click();
    });
    QCOMPARE(frmDatabase()->lblFile[0]->text(), QString());
    // Cancelling leaves the labels alone but does not undo the copy, already made when the file
    // was picked.
    QVERIFY(QFile::exists(allegati() + QStringLiteral("nuovo.odt")));
    // The window started from the design tag does nothing at all on apply.
    TfrmAllegaCartella *inizio = frmAllegaCartella();
    // Shown directly, without the card window's button. Apply must then neither close it nor pass
    // the typed name on to the label.
    inizio->show();
    inizio->txtFile[0]->setText(QStringLiteral("x.pdf"));
    inizio->btnApplica->click();
    QVERIFY(inizio->isVisible());
    QCOMPARE(frmDatabase()->lblFile[0]->text(), QString());
    inizio->btnAnnulla->click();
}

void TestAllegati::copiaFallita_data() {
    QTest::addColumn<bool>("sorgenteIlleggibile");
    QTest::newRow("file non leggibile") << true;
    QTest::newRow("cartella di sola lettura") << false;
}

void TestAllegati::copiaFallita() {
    QFETCH(bool, sorgenteIlleggibile);
    const QString sorgente = esterno(QStringLiteral("segreto.txt"));
    // Without this the unprivileged user could not even reach the source, and both rows would fail
    // for that reason.
    SenzaPrivilegi::apriCartella(m_fuori->path());
    if (sorgenteIlleggibile)
        QFile::setPermissions(sorgente, QFile::WriteOwner);
    else
        QFile::setPermissions(m_ambiente->cartella(),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    // Only one cause of failure per row: with an unreadable source the folder must be writable, or
    // its own refusal would come first and hide the copy's.
    if (sorgenteIlleggibile)
        SenzaPrivilegi::cartellaScrivibile(m_ambiente->cartella());
    else
        QFile::setPermissions(m_ambiente->cartella(),
                              QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
    frmDatabase()->lblFile[0]->setText(QStringLiteral("prima.pdf"));
    conFinestra([&](TfrmAllegaCartella *f) {
        DialogoFile::AccodaRisposta(sorgente);
        {
            // Lives only around the click, so that permissions are changed and checked with the
            // process's own rights.
            SenzaPrivilegi guardia;
            f->btnSfoglia[0]->click();
        }
        QCOMPARE(f->txtFile[0]->text(), QStringLiteral("prima.pdf")); // the slot keeps what it held
        f->btnAnnulla->click();
    });
    // Given back before the checks, since a failing one returns at once and would leave a
    // read-only folder for cleanup to remove.
    QFile::setPermissions(m_ambiente->cartella(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    // A folder that may not be written is named as such before anything is tried.
    QCOMPARE(Messaggi::Mostrati()[0].tipo, sorgenteIlleggibile ? Messaggi::Tipo::Errore : Messaggi::Tipo::Avviso);
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(
        sorgenteIlleggibile
            ? QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei documenti allegati.")
            : QStringLiteral("Attenzione: l'archivio si trova in una cartella di sola lettura")));
    QVERIFY(!QFile::exists(allegati() + QStringLiteral("segreto.txt")));
}

void TestAllegati::nomiCheLaSchedaConserva() {
    // Names the card could not hold unchanged: after save and reload "Apri" still finds the file.
    // 255 characters: longer than the card holds, as long as a Linux file name may be.
    const QString lungo = QString(251, u'x') + QStringLiteral(".pdf");
    // Different contents, so that the files opened later can be told apart whatever names they
    // were stored under.
    const QString sorgenti[] = {esterno(QStringLiteral("Ωmega.txt"), "omega"), esterno(lungo, "lungo")};
    conFinestra([&](TfrmAllegaCartella *f) {
        for (int i = 0; i < 2; ++i) {
            DialogoFile::AccodaRisposta(sorgenti[i]);
            f->btnSfoglia[i]->click();
        }
        f->btnApplica->click();
    });
    TfrmDatabase *d = frmDatabase();
    d->txtCampo[0]->setText(QStringLiteral("Con allegati"));
    d->txtCodice->setText(QStringLiteral("CL"));
    d->txtData->setText(QStringLiteral("01/01/2020"));
    d->cmdSalvaClick();
    // New, then First: the card is loaded again from the archive, so the names used below are
    // those stored and not those still in the labels.
    d->cmdNuovoClick();
    d->cmdPrimoClick();
    conFinestra([&](TfrmAllegaCartella *f) {
        f->btnApri[0]->click();
        f->btnApri[1]->click();
        f->btnAnnulla->click();
    });
    QCOMPARE(m_ambiente->aperti.size(), 2);
    QFile omega(m_ambiente->aperti[0].toLocalFile()), lunga(m_ambiente->aperti[1].toLocalFile());
    QVERIFY(omega.open(QIODevice::ReadOnly) && lunga.open(QIODevice::ReadOnly));
    QCOMPARE(omega.readAll(), QByteArray("omega"));
    QCOMPARE(lunga.readAll(), QByteArray("lungo"));
    // Shortening the name must spare the extension, by which a desktop commonly chooses the
    // program to open it with.
    QVERIFY(lunga.fileName().endsWith(QStringLiteral(".pdf")));
}

void TestAllegati::archivioCifrato() {
    // In an encrypted archive a picked file is kept sealed under a name that tells nothing;
    // the same name is still the same stored file; "Apri" hands over a copy in the clear,
    // the user's alone, which goes when the program closes or locks.
    QVERIFY(Protezione::Cifra(m_ambiente->cartella(), PasswordNormalizzata(QStringLiteral("Prova")),
                              ChiaviArchivio::CodiceRecupero::Nuovo(), {})
                .riuscito());
    const QString contratto = esterno(QStringLiteral("contratto segreto.pdf"), "CONTENUTO RISERVATO");
    DialogoFile::AccodaRisposta(contratto);
    conFinestra([&](TfrmAllegaCartella *f) {
        f->btnSfoglia[0]->click();
        QCOMPARE(f->txtFile[0]->text(), QStringLiteral("contratto segreto.pdf"));
        // Picked again: the overwrite question, as for a plain archive.
        Messaggi::Azzera();
        Messaggi::AccodaRisposta(QMessageBox::No);
        DialogoFile::AccodaRisposta(contratto);
        // Picked into another slot: the question depends on the file stored, not on the slot, and
        // has to recognise it by its original name although the one on disk differs.
        f->btnSfoglia[1]->click();
        QCOMPARE(Messaggi::Mostrati().size(), 1);
        QCOMPARE(Messaggi::Mostrati().front().testo, Sovrascrivere);
        f->btnApri[0]->click();
        f->btnAnnulla->click();
    });
    const QStringList salvati = QDir(allegati()).entryList(QDir::Files);
    // Still one file after two picks: a No must not leave a second sealed copy.
    QCOMPARE(salvati.size(), 1);
    QVERIFY2(salvati.front().endsWith(QLatin1String(".allegato")) && !salvati.front().contains(QLatin1String("contratto")), qPrintable(salvati.join(u',')));
    QFile salvato(allegati() + salvati.front());
    QVERIFY(salvato.open(QIODevice::ReadOnly) && !salvato.readAll().contains("RISERVATO"));
    QCOMPARE(m_ambiente->aperti.size(), 1);
    const QString copia = m_ambiente->aperti.front().toLocalFile();
    // The copy has the original name back, not the sealed file's.
    QCOMPARE(QFileInfo(copia).fileName(), QStringLiteral("contratto segreto.pdf"));
    // Outside the program folder, so no clear text lies beside the sealed files.
    QVERIFY(!copia.startsWith(m_ambiente->cartella()));
    QVERIFY(!(QFileInfo(copia).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther)));
    QFile inChiaro(copia);
    QVERIFY(inChiaro.open(QIODevice::ReadOnly));
    QCOMPARE(inChiaro.readAll(), QByteArray("CONTENUTO RISERVATO"));
    // Called directly, to check the removal without closing or locking the program.
    AllegatiAperti::Rimuovi();
    QVERIFY(!QFileInfo::exists(copia));
    Sigillo::DimenticaTutte();
}

// Provides main, which runs the private slots. The class is declared in a .cpp file, so the moc
// output has to be included below it.
QTEST_MAIN(TestAllegati)
#include "tst_allegati.moc"

// The backup copies as the user meets them: the window of the settings menu, the copy
// made at closing, the start screen's reminder, and emptying the card history.
#include "Ambiente.h"
#include "Archivio.h"
#include "Avvio.h"
#include "CartellaProgramma.h"
#include "CopieDelProgramma.h"
#include "CopieSicurezza.h"
#include "Database.h"
#include "DialogoFile.h"
#include "IdentitaArchivio.h"
#include "Applicazione.h"
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "Password.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Storico.h"
#include "UnioneCopie.h"

#include <QCheckBox>
#include <QProcess>
#include <QLabel>
#include <QRandomGenerator>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

// The card is value-initialised first, so fields other than Campo01 start out blank, and two cards
// made from the same surname hold the same text.
TScheda scheda(const QString &cognome) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, cognome);
    return s;
}

// Cards are numbered from 1, so a positive number replaces that whole card, and 0 appends one: on
// the two starting cards, salva(carte, 0, "Verdi") makes card 3. Replacing writes a fresh card, so
// nothing of the old one's other fields survives. The archive object lives only for this call;
// each save is a separate opening of the file.
void salva(const QString &carte, int numero, const QString &cognome) {
    TArchivio a(carte);
    a.Apri();
    if (numero > 0)
        a.ScriviScheda(numero, scheda(cognome));
    else
        a.AccodaScheda(scheda(cognome));
}

// Builds a card file directly, without going through TArchivio, so a test can change the archive
// behind the program's back. The file is the cards one after the other with no header: two
// surnames give exactly twice sizeof(TScheda) bytes, and an empty list gives an empty file.
QByteArray schede(const QStringList &cognomi) {
    QByteArray dati;
    for (const QString &c : cognomi) {
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, c);
        // The memory image of the structure is the file's format, so any change to the layout of
        // TScheda changes what these tests write.
        dati.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return dati;
}

} // namespace

// Every test works on a fresh archive, but the windows reached through frmAvvio() and its like are
// shared by the whole process. A modal window blocks the call that opens it, so its handler is
// registered beforehand with QuandoModale, and the answers to questions are queued before the
// click that asks them.
class TestFinestraCopie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each test function, and again for each data row, so
    // the two rows of copiaInterrotta do not share an archive.
    void init();
    void cleanup();
    void creaERipristinaDallaFinestra();
    void copiaAllaChiusuraEPromemoria();
    void unaSolaCopiaAllaChiusura();
    void copieDiUnAltroArchivio();
    void copiaInterrotta_data();
    void copiaInterrotta();
    void cartellaDelleCopieNellArchivio();
    void svuotaStorico();
    void unioneDallaFinestra();
    void copiaInConflittoDallAvvio();

private:
    // Owned here, created in init and destroyed in cleanup; it is null between one test and the
    // next.
    std::unique_ptr<Ambiente> m_ambiente;
};

// The starting point that later counts rest on: card 1 is Rossi, card 2 is Bianchi, and the
// archive is named Rubrica. Adding or removing a card here changes expected texts such as "con 2
// schede".
void TestFinestraCopie::init() {
    m_ambiente = std::make_unique<Ambiente>();
    m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Rossi"), QStringLiteral("Bianchi")}));
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\n");
}

// Qt Test calls this even when the test function has failed, so a failure does not leave its
// archive to the next test.
void TestFinestraCopie::cleanup() { m_ambiente.reset(); }

void TestFinestraCopie::creaERipristinaDallaFinestra() {
    // A copy made by hand is listed; a restore over a changed archive, confirmed, brings
    // back its cards, keeps a copy of the state it replaced, and leads to the login.
    const QByteArray copiate = m_ambiente->leggiFile(NomiFile::Database);
    Passa(frmAvvio(), frmMenuImpostazioni());
    // A QVERIFY or QCOMPARE that fails in here leaves only the lambda: the failure is recorded,
    // but the outer function goes on after the window closes.
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmCopieSicurezza *>(w);
        QVERIFY(f);
        QCOMPARE(f->lblCartella->text(), QDir::toNativeSeparators(CopieDelProgramma::CartellaPredefinita()));
        f->btnCreaCopia->click();
        QCOMPARE(f->grdCopie->model()->rowCount(), 1);
        QCOMPARE(f->grdCopie->model()->index(0, 1).data().toString(), QStringLiteral("Rubrica"));
        QCOMPARE(f->grdCopie->model()->index(0, 2).data().toString(), QStringLiteral("2"));
        QCOMPARE(f->grdCopie->model()->index(0, 4).data().toString(), QStringLiteral("a mano"));

        // The archive is cut to one card after the copy was made, so the two states can be told
        // apart: the restore must bring back two cards, and the copy of the replaced state must
        // count one.
        m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Verdi")}));
        Messaggi::Azzera();
        Messaggi::AccodaRisposta(QMessageBox::Yes);
        f->btnRipristina->click();
        QVERIFY(f->ripristinato());
        QVERIFY(!f->isVisible());
    });
    frmMenuImpostazioni()->btnCopieSicurezzaClick();
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), copiate);
    const auto mostrati = Messaggi::Mostrati();
    // One message is the question before the restore, the other the report after it.
    QCOMPARE(mostrati.size(), 2);
    QVERIFY(mostrati[0].testo.startsWith(QStringLiteral("Ripristinare la copia del ")));
    QVERIFY(mostrati[1].testo.contains(QStringLiteral(", con 2 schede.")));
    QVERIFY(frmPassword()->isVisible());
    const auto copie = Copie::Elenca(CopieDelProgramma::CartellaPredefinita());
    // The copy made by hand and the one made by the restore itself. The latter is newer and is
    // expected first in the list.
    QCOMPARE(copie.size(), std::size_t(2));
    QCOMPARE(copie[0].manifesto.motivo, Copie::Motivo::PrimaDelRipristino);
    QCOMPARE(copie[0].manifesto.schede, 1);
}

void TestFinestraCopie::copiaAllaChiusuraEPromemoria() {
    // At closing a copy is made only when the archive changed since the newest one; a
    // failure is said and shown on the start screen until a copy succeeds again.
    const QString cartella = CopieDelProgramma::CartellaPredefinita();
    // Counts in the default folder whatever folder the settings name at the time, reading the disk
    // again at each call.
    const auto quante = [&] { return Copie::Elenca(cartella).size(); };
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(1));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(1));
    QVERIFY(CopieDelProgramma::DaRicordare(QDateTime::currentDateTime()).breve.isEmpty());
    // The date is passed in, so the test moves it eight days ahead instead of waiting. The same
    // copy gives no reminder now and one then.
    QVERIFY(CopieDelProgramma::DaRicordare(QDateTime::currentDateTime().addDays(8))
                .breve.startsWith(QStringLiteral("Ultima copia: ")));

    // Without this change the newest copy would still be up to date, no copy would be due, and the
    // missing folder below would never be noticed.
    m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Verdi")}));
    CopieDelProgramma::Impostazioni i = CopieDelProgramma::Leggi();
    i.cartella = QStringLiteral("/chiavetta scollegata/Copie");
    QVERIFY(CopieDelProgramma::Scrivi(i));
    Messaggi::Azzera();
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QVERIFY(Messaggi::Mostrati()[0].testo.contains(QStringLiteral("chiavetta USB scollegata")));
    frmAvvio()->mostra();
    QVERIFY(frmAvvio()->lblPromemoria->text().contains(QStringLiteral("Copia automatica non riuscita")));

    frmAvvio()->hide();
    // The settings are read again because the failed closing has stored its error in them. Writing
    // back the earlier i would wipe that error, and the empty reminder further on would no longer
    // prove that a successful copy clears it.
    i = CopieDelProgramma::Leggi();
    QVERIFY(i.ultimoErrore.isValid());
    i.cartella = cartella;
    QVERIFY(CopieDelProgramma::Scrivi(i));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(2));
    frmAvvio()->mostra();
    QCOMPARE(frmAvvio()->lblPromemoria->text(), QString());

    // Changed once more, so that the count staying at 2 is due to the automatic copy being off and
    // not to an unchanged archive.
    m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Neri")}));
    i = CopieDelProgramma::Leggi();
    i.automatica = false;
    QVERIFY(CopieDelProgramma::Scrivi(i));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(2));
}

void TestFinestraCopie::unaSolaCopiaAllaChiusura() {
    // Ending the program closes its windows, and the start screen's closing asks for the
    // ending again: one automatic copy is tried, its failure said once.
    CopieDelProgramma::Impostazioni i = CopieDelProgramma::Leggi();
    // With a folder that cannot be reached each attempt produces a message, so the number of
    // messages counts the attempts: a second attempt during the same ending would show as 2.
    i.cartella = QStringLiteral("/chiavetta scollegata/Copie");
    QVERIFY(CopieDelProgramma::Scrivi(i));
    frmAvvio()->mostra();
    Messaggi::Azzera();
    QVERIFY(IlProgrammaTermina([] { frmAvvio()->imgEsci->click(); }));
    QCOMPARE(Messaggi::Mostrati().size(), 1);
}

void TestFinestraCopie::copieDiUnAltroArchivio() {
    // Another archive of the same name shares the copies folder: the window lists this
    // archive's copies, the others on request and marked; restoring one of theirs asks a
    // second time, naming both, and a No changes nothing.
    IdentitaArchivio::Assicura(m_ambiente->cartella());
    QTemporaryDir altro;
    QFile ini(altro.filePath(QStringLiteral("Archivio.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly) && ini.write("[Database]\r\nNome Archivio=Rubrica\r\n") > 0);
    ini.close();
    QFile carte(altro.filePath(QStringLiteral("Database.pro")));
    QVERIFY(carte.open(QIODevice::WriteOnly));
    carte.write(schede({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    // Closing flushes what QFile still holds in its buffer; Copie::Crea below reads the files from
    // disk.
    carte.close();
    Copie::Richiesta r;
    r.archivio = altro.path();
    r.cartellaCopie = CopieDelProgramma::CartellaPredefinita();
    r.nomeArchivio = QStringLiteral("Rubrica");
    r.identita = IdentitaArchivio::Assicura(altro.path());
    // One minute ahead, so this copy stays in row 0 although the window makes its own copy later,
    // which lands in row 1. The row numbers below depend on it.
    r.adesso = QDateTime::currentDateTime().addSecs(60); // the newest
    QVERIFY(Copie::Crea(r).riuscito());

    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Database);
    TfrmCopieSicurezza f;
    f.mostra();
    f.btnCreaCopia->click();
    // The folder already holds two copies here, but the other archive's is left out until the
    // check box is ticked.
    QCOMPARE(f.grdCopie->model()->rowCount(), 1);
    QCOMPARE(f.grdCopie->model()->index(0, 1).data().toString(), QStringLiteral("Rubrica"));
    f.chkAltriArchivi->click();
    QCOMPARE(f.grdCopie->model()->rowCount(), 2);
    const QModelIndex altra = f.grdCopie->model()->index(0, 1);
    QVERIFY(altra.data().toString().startsWith(QStringLiteral("Rubrica (altro archivio, cartella ")));
    QCOMPARE(altra.data(Qt::AccessibleDescriptionRole).toString(), QStringLiteral("copia di un altro archivio"));
    // The archive's own copy has no description at all, an invalid QVariant and not an empty text.
    QVERIFY(!f.grdCopie->model()->index(1, 1).data(Qt::AccessibleDescriptionRole).isValid());

    f.grdCopie->selectRow(0);
    Messaggi::Azzera();
    // Answers are used in order: Yes to the usual question, then No to the one about the other
    // archive.
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    Messaggi::AccodaRisposta(QMessageBox::No);
    f.btnRipristina->click();
    QCOMPARE(Messaggi::Mostrati().size(), 2);
    const QString seconda = Messaggi::Mostrati()[1].testo;
    QVERIFY(seconda.contains(QStringLiteral("è di un altro archivio")));
    QVERIFY(seconda.contains(QStringLiteral("3 schede")) && seconda.contains(QStringLiteral("2 schede")));
    QVERIFY(seconda.contains(QStringLiteral("password")));
    QVERIFY(!f.ripristinato());
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), prima);
}

void TestFinestraCopie::copiaInterrotta_data() {
    QTest::addColumn<bool>("conEsc");
    QTest::newRow("clic su Interrompi") << false;
    QTest::newRow("Esc") << true;
}

void TestFinestraCopie::copiaInterrotta() {
    // A long copy stops when "Interrompi" is clicked or Escape pressed, as a user does it:
    // nothing of it is left in the copies folder, and the window says so.
    QFETCH(bool, conEsc);
    // 192 << 20 is 201,326,592 bytes, filled as 50,331,648 numbers of four bytes. Random data does
    // not compress, which keeps the copy long enough to be interrupted, and the fixed seed gives
    // the same file at each run.
    QByteArray grande(192 << 20, Qt::Uninitialized);
    QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
    QDir().mkpath(m_ambiente->file("Documenti_Allegati"));
    m_ambiente->scriviFile("Documenti_Allegati/grande.bin", grande);
    // Frees the 192 MB before the copy starts.
    grande.clear();
    TfrmCopieSicurezza f;
    f.mostra();
    Messaggi::Azzera();
    bool vista = false;
    // btnCreaCopia->click() returns only when the copy has ended, so the timer is set before it
    // and fires while the copy is processing events. If no progress window is found, vista stays
    // false and the test fails below.
    QTimer::singleShot(0, [&] {
        QWidget *avanzamento = FinestraDiAvanzamento();
        if (!(vista = avanzamento != nullptr))
            return;
        if (conEsc)
            TastoVero(avanzamento, Qt::Key_Escape);
        else
            ClicVero(avanzamento->findChild<QPushButton *>());
    });
    f.btnCreaCopia->click();
    QVERIFY(vista);
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QCOMPARE(Messaggi::Mostrati()[0].testo, QStringLiteral("Operazione interrotta: nulla è stato cambiato."));
    // Hidden files are listed too, so a half-written copy under a hidden name would also be
    // caught.
    QCOMPARE(QDir(CopieDelProgramma::CartellaPredefinita()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestFinestraCopie::cartellaDelleCopieNellArchivio() {
    // Copies inside the archive would each hold every earlier one: refused when chosen.
    const QString prima = CopieDelProgramma::Leggi().cartella;
    TfrmCopieSicurezza f;
    f.mostra();
    Messaggi::Azzera();
    QDir().mkpath(m_ambiente->file("Documenti_Allegati"));
    // Stands in for the user choosing this folder in the file dialog that the next click opens.
    DialogoFile::AccodaRisposta(m_ambiente->file("Documenti_Allegati"));
    f.btnCambiaCartella->click();
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QVERIFY(Messaggi::Mostrati()[0].testo.contains(QStringLiteral("dentro la cartella dell'archivio")));
    QCOMPARE(CopieDelProgramma::Leggi().cartella, prima);
}

void TestFinestraCopie::svuotaStorico() {
    // The window says how many versions go, and after the confirmation none is left.
    for (const char *nuovo : {"Uno", "Due"}) {
        // Each pass replaces card 1 and leaves its former state in the history: first Rossi, then
        // Uno, hence two versions.
        TArchivio a(m_ambiente->file(NomiFile::Database));
        a.Apri();
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QString::fromLatin1(nuovo));
        a.ScriviScheda(1, s);
    }
    TfrmCopieSicurezza f;
    f.mostra();
    // Only the first 23 characters, exactly the length of the expected text, are compared; what
    // follows is left free.
    QCOMPARE(f.lblStorico->text().left(23), QStringLiteral("2 versioni precedenti, "));
    Messaggi::Azzera();
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    f.btnSvuotaStorico->click();
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(QStringLiteral("Eliminare tutte le 2 versioni precedenti")));
    QCOMPARE(Storico::Dimensione(m_ambiente->file(NomiFile::Database)).versioni, 0);
    QVERIFY(!f.btnSvuotaStorico->isEnabled());
}

void TestFinestraCopie::unioneDallaFinestra() {
    // The same archive changed in two places: the window lists what each card becomes
    // before anything is written, shows the conflict side by side, and writes the merge
    // after a backup copy; what the user hears of its commands is their purpose.
    const QString carte = m_ambiente->file(NomiFile::Database);
    // The identity must exist before the folder is duplicated, so that both places carry the same
    // one and count as one archive.
    QVERIFY(!IdentitaArchivio::Assicura(m_ambiente->cartella()).isEmpty());
    salva(carte, 1, QStringLiteral("Rossi")); // a history on both sides
    QTemporaryDir altrove;
    const QString altra = altrove.filePath(QStringLiteral("portatile"));
    // The target does not exist yet, so cp makes it the duplicate itself; into an existing folder
    // it would put the duplicate one level deeper.
    QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), m_ambiente->cartella(), altra}), 0);
    // From the common state, card 2 changes on both sides and is a conflict, card 1 changes only
    // in the other copy and is taken, and Verdi exists only there and is added as card 3.
    salva(carte, 2, QStringLiteral("Bianchi Anna"));
    salva(altra + QStringLiteral("/Database.pro"), 1, QStringLiteral("Rossi Mario"));
    salva(altra + QStringLiteral("/Database.pro"), 2, QStringLiteral("Bianchi Luca"));
    salva(altra + QStringLiteral("/Database.pro"), 0, QStringLiteral("Verdi"));

    const QByteArray prima = m_ambiente->leggiFile(NomiFile::Database);
    bool vista = false;
    QuandoModale([&](QWidget *w) {
        auto *copie = qobject_cast<TfrmCopieSicurezza *>(w);
        QVERIFY(copie);
        // Registered inside the first handler because the merge window opens on top of the copies
        // window, during the click on its btnUnisci.
        QuandoModale([&](QWidget *u) {
            auto *f = qobject_cast<TfrmUnione *>(u);
            QVERIFY(f);
            QVERIFY(!f->btnUnisci->isEnabled());
            DialogoFile::AccodaRisposta(altra);
            f->btnScegliCartella->click();
            QAbstractItemModel *r = f->grdRiepilogo->model();
            QCOMPARE(r->index(2, 1).data().toString(), QStringLiteral("1")); // taken: card 1
            QCOMPARE(r->index(2, 2).data().toString(), QStringLiteral("1"));
            QCOMPARE(r->index(3, 2).data().toString(), QStringLiteral("3")); // added at the end
            QCOMPARE(r->index(5, 2).data().toString(), QStringLiteral("2")); // the conflict
            QCOMPARE(f->lblConflitto->text(), QStringLiteral("Conflitto 1 di 1, scheda numero 2: da decidere."));
            QAbstractItemModel *c = f->grdConfronto->model();
            QCOMPARE(c->index(0, 1).data().toString(), QStringLiteral("Bianchi Anna"));
            QCOMPARE(c->index(0, 2).data().toString(), QStringLiteral("Bianchi Luca"));
            QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), prima); // nothing written yet
            QVERIFY(LettoDaUnoScreenReader(f->btnPrendiAltra).contains(QStringLiteral("Prendi l'altra")));
            QVERIFY(LettoDaUnoScreenReader(f->grdConfronto).contains(QStringLiteral("questa e quella")));
            QVERIFY(LettoDaUnoScreenReader(f->btnSuccessivo).contains(QStringLiteral("Conflitto successivo")));
            f->btnPrendiAltra->click();
            QVERIFY(f->lblConflitto->text().endsWith(QStringLiteral("si prende la scheda dell'altra copia.")));
            Messaggi::Azzera();
            f->btnUnisci->click();
            QVERIFY(f->unito());
            QCOMPARE(f->btnAnnulla->text(), QStringLiteral("Chiudi"));
            QCOMPARE(f->grdRiepilogo->model()->index(1, 2).data().toString(), QStringLiteral("3 → 3"));
            vista = true;
            f->btnAnnulla->click();
        });
        copie->btnUnisci->click();
        copie->btnChiudi->click();
    });
    frmMenuImpostazioni()->btnCopieSicurezzaClick();
    QVERIFY(vista);
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    // The two cards taken are card 1, changed only in the other copy, and card 2, whose conflict
    // was settled in the other copy's favour.
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(QStringLiteral("Unione completata. Prese dall'altra copia: "
                                                                     "2 schede; aggiunte in fondo: 1 scheda.")));
    TArchivio a(carte);
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 3);
    QCOMPARE(TestoDaCampo(a.LeggiScheda(1), Campo::Campo01), QStringLiteral("Rossi Mario"));
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Campo01), QStringLiteral("Bianchi Luca"));
    QCOMPARE(TestoDaCampo(a.LeggiScheda(3), Campo::Campo01), QStringLiteral("Verdi"));
    const auto copie = Copie::Elenca(CopieDelProgramma::CartellaPredefinita());
    QCOMPARE(copie.size(), std::size_t(1));
    QCOMPARE(copie[0].manifesto.motivo, Copie::Motivo::PrimaDellUnione);
}

void TestFinestraCopie::copiaInConflittoDallAvvio() {
    // A synchronising program's second card file beside the archive's: the start screen
    // offers it in one line; merged, it is put aside and the line goes; Escape before
    // writing changes nothing.
    const QString carte = m_ambiente->file(NomiFile::Database);
    const QString conflitto = m_ambiente->cartella() + QStringLiteral("/Database.sync-conflict-20261216-101500-ABCD.pro");
    QVERIFY(QFile::copy(carte, conflitto));
    // The second file differs only by an added card, so there is no conflict to decide and the
    // merge can be confirmed at once.
    salva(conflitto, 0, QStringLiteral("Verdi"));
    frmAvvio()->mostra();
    QVERIFY(frmAvvio()->cmdUnisciConflitto->isVisible());
    QVERIFY(LettoDaUnoScreenReader(frmAvvio()->cmdUnisciConflitto).contains(QStringLiteral("sincronizzazione")));
    QuandoModale([&](QWidget *u) {
        auto *f = qobject_cast<TfrmUnione *>(u);
        // No folder has to be chosen here, and the button may become enabled only after the window
        // has opened, so the check is retried while events run. Escape is pressed once the merge
        // is ready, to show that readiness alone writes nothing.
        QTRY_VERIFY(f->btnUnisci->isEnabled());
        QTest::keyClick(f, Qt::Key_Escape);
    });
    frmAvvio()->cmdUnisciConflitto->click();
    QVERIFY(QFileInfo::exists(conflitto));
    QCOMPARE(QFileInfo(carte).size(), 2 * DimensioneScheda);
    QuandoModale([&](QWidget *u) {
        auto *f = qobject_cast<TfrmUnione *>(u);
        QTRY_VERIFY(f->btnUnisci->isEnabled());
        Messaggi::Azzera();
        f->btnUnisci->click();
        QVERIFY(f->unito());
        f->btnAnnulla->click();
    });
    frmAvvio()->cmdUnisciConflitto->click();
    QVERIFY(!QFileInfo::exists(conflitto));
    // The merged file is renamed, not deleted: its cards remain on disk under a name ending in
    // .unito.
    QVERIFY(QFileInfo::exists(conflitto + QStringLiteral(".unito")));
    // isHidden() looks at the button's own state; !isVisible() would also hold if merely the
    // window around it were hidden.
    QVERIFY(frmAvvio()->cmdUnisciConflitto->isHidden());
    TArchivio a(carte);
    a.Apri();
    QCOMPARE(a.NumeroSchede(), 3);
    frmAvvio()->hide();
}

QTEST_MAIN(TestFinestraCopie)
#include "tst_finestracopie.moc"

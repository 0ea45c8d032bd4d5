// The find window and the flagged list: searching, the count, find in list, recall.
#include "Ambiente.h"
#include "Archivio.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "ListaSchede.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Segnalati.h"
#include "SenzaPrivilegi.h"
#include "TrovaDatabase.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using Tipo = Messaggi::Tipo;

namespace {

// A card as the tests write it down: campi[0] goes to Campo01, campi[1] to the next field and so
// on. segnalata has three states: true and false are written as a flag, while an empty optional
// leaves the flag's bytes at zero, which segnalate() uses as a damaged flag.
struct Carta {
    QStringList campi;
    QString codice;
    std::optional<bool> segnalata;
};

TScheda scheda(const Carta &c) {
    TScheda s{};
    // campoTesto counts from 1 and the list from 0, hence n - 1: with {"Rossi", "Mario"}, n = 1
    // writes "Rossi" and n = 2 writes "Mario". Fields past the end of the list keep the zeros of
    // s{}.
    for (int n = 1; n <= c.campi.size(); ++n)
        CampoDaTesto(s, campoTesto(n), c.campi[n - 1]);
    CampoDaTesto(s, Campo::Codice, c.codice);
    CampoDaTesto(s, Campo::Data, QStringLiteral("05/03/2014"));
    // Asks whether a flag was given, not whether it is true, so an explicit false is written too.
    if (c.segnalata)
        ScriviSegnalato(s, *c.segnalata);
    return s;
}

// The card file is plain record images one after another, so a card's bytes are its memory as it
// stands. The QByteArray copies them and may outlive s.
QByteArray byteDi(const TScheda &s) { return QByteArray(reinterpret_cast<const char *>(&s), sizeof s); }

const QString Illeggibile =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString ListaVuota = QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce.");

// visualRect answers in viewport coordinates, so the click goes to the viewport and not to the
// list itself. The row must exist: an invalid index gives an empty rectangle and the click would
// land on no row.
void doppioClic(ListaSchede *lista, int riga) {
    lista->seleziona(riga);
    const QPoint punto = lista->visualRect(lista->model()->index(riga, 0)).center();
    QTest::mouseDClick(lista->viewport(), Qt::LeftButton, Qt::NoModifier, punto);
}

} // namespace

// Qt Test runs the private slots as tests, with init() and cleanup() around each one and around
// each data row, so no test inherits the card file of the one before.
class TestTrova : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void ricerca_data();
    void ricerca();
    void nessunaSchedaETrovaSuListaVuota();
    void archivioIlleggibileTieneICriteri();
    void titoliEInvio();
    void doppioClicRichiamaLaSchedaCliccata();
    void doppioClicSenzaTagSoloChiude();
    void schedaCambiataNelFrattempo();
    void segnalate();
    void segnalateArchivioIlleggibile();

private:
    void scrivi(const QList<Carta> &carte);
    // Opens the find window from the card window and runs azione on it.
    void conTrova(const std::function<void(TfrmTrovaDatabase *)> &azione);
    void conSegnalati(const std::function<void(TfrmSegnalati *)> &azione);
    std::unique_ptr<Ambiente> m_ambiente;
};

// The environment comes first, because the card window shown next works on its folder. The window
// must be active or the focus checks of the tests mean nothing.
void TestTrova::init() {
    m_ambiente = std::make_unique<Ambiente>();
    frmDatabase()->mostra();
    frmDatabase()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frmDatabase()));
}

void TestTrova::cleanup() { m_ambiente.reset(); }

// The place in the list decides the card's number, counted from 1. It may be called again while a
// results window is open, as schedaCambiataNelFrattempo() does to change the cards behind a row.
void TestTrova::scrivi(const QList<Carta> &carte) {
    QByteArray dati;
    for (const Carta &c : carte)
        dati += byteDi(scheda(c));
    m_ambiente->scriviFile(NomiFile::Database, dati);
}

// The handler is set before the click, since the click returns only once the modal window has
// closed. A QVERIFY that fails inside the lambda leaves the lambda alone, so aperta carries the
// outcome out; it also fails the test if no window opened and azione never ran.
void TestTrova::conTrova(const std::function<void(TfrmTrovaDatabase *)> &azione) {
    bool aperta = false;
    QuandoModale([&](QWidget *w) {
        QApplication::setActiveWindow(w); // the offscreen platform activates no window by itself
        aperta = QTest::qWaitForWindowActive(w);
        azione(qobject_cast<TfrmTrovaDatabase *>(w));
    });
    frmDatabase()->cmdTrova->click();
    QVERIFY(aperta);
}

// Works as conTrova() does, starting from the flagged list's button.
void TestTrova::conSegnalati(const std::function<void(TfrmSegnalati *)> &azione) {
    bool aperta = false;
    QuandoModale([&](QWidget *w) {
        QApplication::setActiveWindow(w); // the offscreen platform activates no window by itself
        aperta = QTest::qWaitForWindowActive(w);
        azione(qobject_cast<TfrmSegnalati *>(w));
    });
    frmDatabase()->cmdSegnalati->click();
    QVERIFY(aperta);
}

void TestTrova::ricerca_data() {
    QTest::addColumn<QStringList>("caselle");
    QTest::addColumn<QStringList>("trovate"); // Campo01 of the listed cards, in list order
    QTest::newRow("tutte vuote: ogni scheda")
        << QStringList{} << QStringList{"bianchi", "Grossi", "Rossi", "Rossi", "Verdi"};
    // Boxes are joined by "and", and case is ignored: "Grossi" contains "rossi" and is in Napoli,
    // while the Rossi of Milano drops out.
    QTest::newRow("ROSSI + napoli") << QStringList{"ROSSI", "", "napoli"} << QStringList{"Grossi", "Rossi"};
    QTest::newRow("contenimento") << QStringList{"ross"} << QStringList{"Grossi", "Rossi", "Rossi"};
    // A box holding only spaces sets no condition; if it did, two spaces would have to be found in
    // Campo01.
    QTest::newRow("casella bianca accanto a una piena") << QStringList{"  ", "Luigi"} << QStringList{"Verdi"};
    // The final space counts: "mario " is found in "Mario Antonio" but not in "Mario", so one
    // Rossi of the two is listed.
    QTest::newRow("spazio finale") << QStringList{"", "mario "} << QStringList{"Rossi"};
}

void TestTrova::ricerca() {
    QFETCH(QStringList, caselle);
    QFETCH(QStringList, trovate);
    // The cards are out of alphabetical order and "bianchi" is in lower case, so the expected
    // lists also prove a sort that ignores case.
    scrivi({{{"Rossi", "Mario Antonio", "Napoli"}, "CL01", {}},
            {{"bianchi", "Anna", "Roma"}, "CL02", {}},
            {{"Verdi", "Luigi", "Torino"}, "CL01", {}},
            {{"Rossi", "Mario", "Milano"}, "CL03", {}},
            {{"Grossi", "Pia", "Napoli"}, "CL03", {}}});
    conTrova([&](TfrmTrovaDatabase *f) {
        QVERIFY(f->panAvvio->isVisible());
        QVERIFY(!f->panContainer->isVisible());
        for (int i = 0; i < caselle.size(); ++i)
            f->txtCampo[i]->setText(caselle[i]);
        // Press and release are sent apart because a whole click would return with the search
        // already done and the waiting label's moment gone.
        QTest::mousePress(f->btnCerca, Qt::LeftButton);
        QVERIFY(f->lblAttendere->isVisible()); // on screen before the search runs
        QTest::mouseRelease(f->btnCerca, Qt::LeftButton);
        QVERIFY(f->panContainer->isVisible());
        QVERIFY(!f->panAvvio->isVisible());
        QVERIFY(f->txtTrova->hasFocus());
        // Campo01 is read back from the first 25 characters of the row, trimmed of the padding.
        QStringList elencate;
        for (int i = 0; i < f->lstRecords->righe(); ++i)
            elencate.append(f->lstRecords->elenco().riga(i).left(25).trimmed());
        QCOMPARE(elencate, trovate);
        QCOMPARE(f->lblTrovate->text(),
                 QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(trovate.size()));
        QCOMPARE(LettoDaUnoScreenReader(f->lblTrovate), f->lblTrovate->text() + "|Numero delle schede trovate");
        // The label counts the boxes that hold more than spaces: {"ROSSI", "", "napoli"} gives 2,
        // {"  ", "Luigi"} gives 1.
        QCOMPARE(f->lblConta->text(), QString::number(std::count_if(caselle.begin(), caselle.end(),
                                                                    [](auto &t) { return !t.trimmed().isEmpty(); })));
        f->btnChiudi->click();
    });
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestTrova::nessunaSchedaETrovaSuListaVuota() {
    scrivi({{{"Rossi"}, "CL", {}}});
    conTrova([&](TfrmTrovaDatabase *f) {
        f->txtCampo[0]->setText(QStringLiteral("nessuno"));
        f->btnCerca->click();
        QCOMPARE(f->lstRecords->righe(), 0);
        QCOMPARE(f->lblTrovate->text(), QStringLiteral("Il presente riepilogo contiene 0 schede."));
        f->btnTrova->click();
        // One message in all: the search without results adds none, only the find on the empty
        // list does.
        QCOMPARE(Messaggi::Mostrati().size(), 1);
        QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Semplice);
        QCOMPARE(Messaggi::Mostrati()[0].testo, ListaVuota);
        f->btnChiudi->click();
    });
}

void TestTrova::archivioIlleggibileTieneICriteri() {
    scrivi({{{"Rossi"}, "CL", {}}});
    // The permissions go after scrivi(), which needs to write the file first.
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::WriteOwner); // unreadable
    SenzaPrivilegi::apriCartella(m_ambiente->cartella());
    conTrova([&](TfrmTrovaDatabase *f) {
        f->txtCampo[0]->setText(QStringLiteral("ross"));
        {
            // The inner block ends guardia as soon as the click is over, so only the search runs
            // under it.
            SenzaPrivilegi guardia;
            QTest::mouseClick(f->btnCerca, Qt::LeftButton);
        }
        QCOMPARE(Messaggi::Mostrati().size(), 1);
        QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Semplice);
        QCOMPARE(Messaggi::Mostrati()[0].testo, Illeggibile);
        QVERIFY(f->panAvvio->isVisible());
        QVERIFY(!f->panContainer->isVisible());
        QVERIFY(f->lblAttendere->isVisible());
        QCOMPARE(f->txtCampo[0]->text(), QStringLiteral("ross"));
        f->btnAnnulla->click();
    });
}

void TestTrova::titoliEInvio() {
    // Titles sit one place below their number: "Campo 10" is titCampo[9]. "Campo 02" is not given,
    // so its title must be empty.
    m_ambiente->scriviFile(NomiFile::Archivio, "[Nome campi]\r\nCampo 01=Cognome\r\nCampo 10=Ente\r\nCampo 11=No\r\n");
    conTrova([&](TfrmTrovaDatabase *f) {
        QCOMPARE(f->titCampo[0]->text(), QStringLiteral("Cognome"));
        QCOMPARE(f->titCampo[1]->text(), QString());
        QCOMPARE(f->titCampo[9]->text(), QStringLiteral("Ente"));
        QVERIFY(f->txtCampo[0]->hasFocus());
        f->txtCampo[9]->setFocus();
        // Return on the tenth box goes round to the first.
        QTest::keyClick(f->txtCampo[9], Qt::Key_Return);
        QVERIFY(f->txtCampo[0]->hasFocus());
        f->btnCerca->click();
        QTest::keyClick(f->txtTrova, Qt::Key_Return);
        QVERIFY(f->btnTrova->hasFocus());
        QVERIFY(Messaggi::Mostrati().isEmpty()); // moved to "Trova" without pressing it
        f->btnChiudi->click();
    });
}

void TestTrova::doppioClicRichiamaLaSchedaCliccata() {
    // Two cards with the same row: the one clicked comes back, not the last of them.
    scrivi({{{"Rossi", "Mario", "Napoli", "081 111"}, "CL", true},
            {{"Bianchi"}, "CL", {}},
            {{"Rossi", "Mario", "Napoli", "081 222"}, "CL", false}});
    conTrova([&](TfrmTrovaDatabase *f) {
        f->txtCampo[0]->setText(QStringLiteral("rossi"));
        f->btnCerca->click();
        QCOMPARE(f->lstRecords->righe(), 2);
        QCOMPARE(f->lstRecords->elenco().riga(0), f->lstRecords->elenco().riga(1));
        QCOMPARE(f->lstRecords->elenco().numero(0), 1); // equal rows keep card-file order
        doppioClic(f->lstRecords, 0);
        QVERIFY(!f->isVisible());
    });
    // Card 3 would give "081 222", position 3 and no flag, so each of these checks tells the two
    // equal rows apart.
    QCOMPARE(frmDatabase()->txtCampo[3]->text(), QStringLiteral("081 111"));
    QCOMPARE(frmDatabase()->lblPosizione->text(), QStringLiteral("1"));
    QVERIFY(frmDatabase()->chkSegnala->isChecked());
}

void TestTrova::doppioClicSenzaTagSoloChiude() {
    scrivi({{{"Rossi"}, "CL", {}}});
    TfrmTrovaDatabase finestra(frmDatabase()); // opened with no tag
    // Set before exec(), which blocks until the window closes.
    QuandoModale([&](QWidget *) {
        finestra.btnCerca->click();
        doppioClic(finestra.lstRecords, 0);
    });
    finestra.exec();
    QVERIFY(!finestra.isVisible());
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QString());
    QCOMPARE(frmDatabase()->lblPosizione->text(), QString());
}

void TestTrova::schedaCambiataNelFrattempo() {
    // The card of a row is read by its number; if it no longer makes that row, the row decides.
    scrivi({{{"Rossi"}, "CL", {}}, {{"Verdi"}, "CL", {}}});
    conTrova([&](TfrmTrovaDatabase *f) {
        f->txtCampo[0]->setText(QStringLiteral("verdi"));
        f->btnCerca->click();
        // The row was made from card 2, which is now "Neri". Cards 1 and 3 both hold "Verdi", the
        // latter with another code, and card 1 is the one expected.
        scrivi({{{"Verdi"}, "CL", {}}, {{"Neri"}, "CL", {}}, {{"Verdi"}, "CL2", {}}});
        doppioClic(f->lstRecords, 0);
    });
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("Verdi"));
    QCOMPARE(frmDatabase()->lblPosizione->text(), QStringLiteral("1"));
}

void TestTrova::segnalate() {
    QByteArray dati = byteDi(scheda({{"Rossi"}, "CL", true})) + byteDi(scheda({{"Neri"}, "CL", false}));
    dati += byteDi(scheda({{"Zeta"}, "CL", {}})); // a damaged flag, all zero
    TScheda strana = scheda({{"Verdi"}, "CL", {}});
    // Written straight over the flag's first three bytes, going round ScriviSegnalato, to get a
    // content that function is not asked for here. The card must stay out of the list.
    std::memcpy(&strana.Segnalato, "\x02s\xEC", 3);
    dati += byteDi(strana) + byteDi(scheda({{"bianchi"}, "CL", true}));
    m_ambiente->scriviFile(NomiFile::Database, dati);
    conSegnalati([&](TfrmSegnalati *f) {
        QCOMPARE(f->lstRecords->righe(), 2);
        QVERIFY(f->lstRecords->elenco().riga(0).startsWith(QLatin1String("bianchi")));
        QVERIFY(f->lstRecords->elenco().riga(1).startsWith(QLatin1String("Rossi")));
        QVERIFY(f->txtTrova->hasFocus());
        // Both rows contain "i ", as the name is followed by a space. The first press stops on row
        // 0 and the second goes on from there to row 1.
        f->txtTrova->setText(QStringLiteral("i "));
        f->btnTrova->click();
        QCOMPARE(f->lstRecords->selezionata(), 0);
        f->btnTrova->click();
        QCOMPARE(f->lstRecords->selezionata(), 1);
        doppioClic(f->lstRecords, 1);
        QVERIFY(!f->isVisible());
    });
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("Rossi"));
    // The position is the card's number in the file, not its row: Rossi is second in the sorted
    // list but first in the file.
    QCOMPARE(frmDatabase()->lblPosizione->text(), QStringLiteral("1"));
    QVERIFY(frmDatabase()->chkSegnala->isChecked());
}

void TestTrova::segnalateArchivioIlleggibile() {
    scrivi({{{"Rossi"}, "CL", true}});
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::WriteOwner); // unreadable
    SenzaPrivilegi::apriCartella(m_ambiente->cartella());
    // Unlike the find window's test, the guard must stand before the window opens, because this
    // list is filled with no button pressed.
    SenzaPrivilegi guardia;
    conSegnalati([&](TfrmSegnalati *f) {
        QCOMPARE(f->lstRecords->righe(), 0);
        f->btnChiudi->click();
    });
    QVERIFY(Messaggi::Mostrati().isEmpty()); // silent
}

// Supplies main() with a QApplication. The .moc include after it is needed because the Q_OBJECT
// class is declared in a .cpp.
QTEST_MAIN(TestTrova)
#include "tst_trova.moc"

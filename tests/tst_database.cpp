// The card window: showing, browsing, new, save, duplicate, and the date picker.
#include "AllegaCartella.h"
#include "Ambiente.h"
#include "AnteprimaPrev.h"
#include "Applicazione.h"
#include "Archivio.h"
#include "Avvio.h"
#include "Calendario.h"
#include "CartellaProgramma.h"
#include "Database.h"
#include "ExpDatabase.h"
#include "CambiaPassword.h"
#include "Guida.h"
#include "ImportaSchede.h"
#include "ImpostaCampi.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "RigaScheda.h"
#include "Segnalati.h"
#include "SenzaPrivilegi.h"
#include "StampaDatabase.h"
#include "Storico.h"
#include "TrovaDatabase.h"
#include "VersioniScheda.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QPushButton>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include <sys/wait.h>
#include <unistd.h>

using Tipo = Messaggi::Tipo;

namespace {

// The texts here are compared character by character with what Messaggi recorded, so a change of
// wording in the program has to be repeated in these constants.
const QString Vuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");
// The line breaks are "\n\r" pairs rather than the usual "\r\n". They are part of the comparison
// and must stay in this order.
const QString TestoErroreArchivio =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");
const QString Inserita = QStringLiteral("La scheda corrente è stata inserita in archivio.");
const QString Modificata =
    QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");

// The number k goes into several fields, so a test can tell from the boxes alone which card is on
// show. Starting from a zeroed record keeps the bytes that are not written here the same from call
// to call, which the byte comparisons rely on. The date takes just the last digit of k: 3 and 103
// both give 03/03/2014.
TScheda scheda(int k, bool segnalata = false) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, QStringLiteral("Scheda %1").arg(k));
    CampoDaTesto(s, Campo::Campo20, QStringLiteral("Campo venti %1").arg(k));
    CampoDaTesto(s, Campo::Codice, QStringLiteral("CL%1").arg(k));
    CampoDaTesto(s, Campo::Data, QStringLiteral("0%1/03/2014").arg(k % 10));
    // The flag is written for false too, so a card built here differs from one whose flag field
    // was left at zero; segnalatoNeSiNeNo needs that difference.
    ScriviSegnalato(s, segnalata);
    return s;
}

// The record's memory image is taken as its image on disk: an archive in these tests is a plain
// run of such images, with nothing before, between or after them. This holds as long as TScheda is
// a flat structure without pointers.
QByteArray byteDi(const TScheda &s) { return QByteArray(reinterpret_cast<const char *>(&s), sizeof s); }

// A recorded message reduced to what most checks need. The buttons are left out, so a test that
// cares about them reads Messaggi::Mostrati() itself, as archivioNonAccessibile does.
struct Messaggio {
    Tipo tipo;
    QString testo;
    // QCOMPARE on lists of Messaggio needs this operator.
    bool operator==(const Messaggio &o) const { return tipo == o.tipo && testo == o.testo; }
};
// The record grows until Messaggi::Azzera() is called, so a test with several steps clears it
// between them; otherwise a later comparison would still see the earlier messages.
QList<Messaggio> mostrati() {
    QList<Messaggio> elenco;
    for (const auto &m : Messaggi::Mostrati())
        elenco.append({m.tipo, m.testo});
    return elenco;
}
// Comparing with a whole one-element list checks two things at once: the expected message was
// shown, and no second one came with it.
QList<Messaggio> uno(Tipo tipo, const QString &testo) { return {{tipo, testo}}; }
// QCOMPARE finds this overload through the argument's namespace and prints the type number and the
// text when a comparison fails. The returned array belongs to the caller, as Qt Test expects.
char *toString(const Messaggio &m) { return QTest::toString(QString::number(int(m.tipo)) + u' ' + m.testo); }

} // namespace

// Qt Test runs the private slots in the order of declaration, with init() before and cleanup()
// after each run, and once per row where a slot of the same name ending in _data supplies rows.
// The card window is reached through f() and the disk through m_ambiente, so a test can act on one
// and check the other. Several tests also write straight into lblPosizione, because the window
// takes its current card number from that label: empty means a new card.
class TestDatabase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void titoliDaArchivioIni();
    void lunghezzeMassime();
    void archivioVuoto_data();
    void archivioVuoto();
    void sfoglia_data();
    void sfoglia();
    void indietroDallaPrimaNonConta();
    void statoZeroEOltreLaFine();
    void schedeAggiunteRaggiunteSubito();
    void segnalatoNeSiNeNo();
    void campiObbligatori_data();
    void campiObbligatori();
    void nuovaSchedaPoiRisalvata();
    void sovrascritturaLasciaLeAltre();
    void salvaRifilatoLasciaLeCaselle();
    void duplica();
    void duplicaNuovaScheda();
    void archivioNonAccessibile();
    void archivioSolaLettura();
    void versioniPrecedenti();
    void bozzeDiCioCheSiLascia_data();
    void bozzeDiCioCheSiLascia();
    void bozzaRiportataESalvata();
    void salvataggioInAttesaDiUnImportazione_data();
    void salvataggioInAttesaDiUnImportazione();
    void tastiNellaData_data();
    void tastiNellaData();
    void calendarioImportaEAnnulla();
    void calendarioSenzaTag();
    void calendarioSegueLaPagina();
    void caratteriFuoriCodifica();
    void suggerimentiEInvio();
    void scorciatoie();
    void scorciatoieDaUnaCasella_data();
    void scorciatoieDaUnaCasella();
    void finestreAperteDaiPulsanti();
    void uscitaSenzaDomande();

private:
    // Replaces the archive with cards 1 to quante. Numbering starts at 1, so the default 0 for
    // segnalata flags none of them.
    void scriviSchede(int quante, int segnalata = 0);
    // Reads the file again at each call, so comparisons are made with what reached the disk and
    // not with what the window believes.
    QByteArray archivio() const { return m_ambiente->leggiFile(NomiFile::Database); }
    // Asked for at each use rather than kept in a field, so no window pointer is carried over from
    // one test to the next.
    TfrmDatabase *f() const { return frmDatabase(); }
    // Owns the test's working folder and gives the paths of the files in it. It exists from init()
    // to cleanup().
    std::unique_ptr<Ambiente> m_ambiente;
};

// The environment has to exist before the window is shown, since the window works on the files in
// it. The wait for activation matters too: focus checks and key presses depend on the window being
// active, and a failure here keeps the test function from running at all.
void TestDatabase::init() {
    m_ambiente = std::make_unique<Ambiente>();
    f()->mostra();
    f()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f()));
}

// Releasing the environment here, and not by the assignment in init(), means the old one is gone
// before the next is built: make_unique would otherwise construct the new one first and destroy
// the old one afterwards.
void TestDatabase::cleanup() { m_ambiente.reset(); }

void TestDatabase::scriviSchede(int quante, int segnalata) {
    QByteArray dati;
    for (int k = 1; k <= quante; ++k)
        dati += byteDi(scheda(k, k == segnalata));
    // Writes the whole file in one go, so whatever an earlier step of the test left there is
    // replaced and not appended to.
    m_ambiente->scriviFile(NomiFile::Database, dati);
}

// Titles are read when the window is opened from the start window. The settings file is therefore
// written while the card window is already open, and the check comes after closing and reopening
// it.
void TestDatabase::titoliDaArchivioIni() {
    QCOMPARE(f()->titNomeArchivio->text(), QString()); // no settings file: empty titles
    QCOMPARE(f()->titCampo[2]->text(), QString());
    // \xE0 is "à" in the Western single-byte encoding, and the quote after it ends the hex escape.
    // Field 3 also has quotes and stray blanks around its value, which must not reach the title.
    // Field 2 is missing on purpose, to show that its title stays empty.
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\n[Nome campi]\r\n"
                                               "Campo 01=Cognome\r\nCampo 03= \"Citt\xE0\" \r\nCampo 20=Ultimo\r\n");
    scriviSchede(2);
    // Puts card 1 in the boxes, so that finding them empty after reopening proves something.
    f()->cmdPrimoClick();
    f()->close();
    QVERIFY(frmAvvio()->isVisible());
    frmAvvio()->cmdDatabaseClick();
    QCOMPARE(f()->titNomeArchivio->text(), QStringLiteral("Rubrica"));
    QCOMPARE(f()->titCampo[0]->text(), QStringLiteral("Cognome"));
    QCOMPARE(f()->titCampo[1]->text(), QString());
    QCOMPARE(f()->titCampo[2]->text(), QStringLiteral("Città"));
    QCOMPARE(f()->titCampo[19]->text(), QStringLiteral("Ultimo"));
    // The box takes its title as accessible name, because a screen reader does not connect a
    // separate label with it by itself.
    QCOMPARE(f()->txtCampo[0]->accessibleName(), QStringLiteral("Cognome"));
    // Every showing starts on an empty new card.
    QCOMPARE(f()->txtCampo[0]->text(), QString());
    QCOMPARE(f()->lblPosizione->text(), QString());
    // Asks the window for its own focus child, which does not depend on which window the system
    // has active at this moment.
    QCOMPARE(f()->focusWidget(), f()->txtCampo[0]);
}

void TestDatabase::lunghezzeMassime() {
    // n counts the fields from 1 as the titles do, while the arrays start at 0. Fields 1 to 12
    // hold 50 characters and 13 to 20 hold 250.
    for (int n = 1; n <= 20; ++n)
        QCOMPARE(f()->txtCampo[n - 1]->maxLength(), n <= 12 ? 50 : 250);
    QCOMPARE(f()->txtCodice->maxLength(), 50);
    QCOMPARE(f()->txtData->maxLength(), 10);
    QCOMPARE(f()->txtNote->maxLength(), 250);
    // Typed and not set from code, to go the way a user does: of 51 key presses the last has no
    // effect.
    QTest::keyClicks(f()->txtCampo[0], QString(51, u'x'));
    QCOMPARE(f()->txtCampo[0]->text().size(), 50);
    // Read-only stops the user's typing but not setText(), which is how other tests fill the date.
    QVERIFY(f()->txtData->isReadOnly());
}

void TestDatabase::archivioVuoto_data() {
    // An index into the button list built in archivioVuoto(), so the rows and that list must keep
    // the same order.
    QTest::addColumn<int>("pulsante");
    QTest::newRow("primo") << 0;
    QTest::newRow("indietro") << 1;
    QTest::newRow("avanti") << 2;
    QTest::newRow("ultimo") << 3;
}

// With no archive on disk, each browsing button has to say that there are no cards and leave an
// empty file behind, still on a new card.
void TestDatabase::archivioVuoto() {
    QFETCH(int, pulsante);
    QVERIFY(!QFile::exists(m_ambiente->file(NomiFile::Database)));
    const QList<PulsanteImmagine *> pulsanti = {f()->cmdPrimo, f()->cmdIndietro, f()->cmdAvanti, f()->cmdUltimo};
    // click() goes through the button's signal, so the connection to the handler is tested along
    // with the handler.
    pulsanti[pulsante]->click();
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Vuoto));
    QVERIFY(QFile::exists(m_ambiente->file(NomiFile::Database)));
    // Created but empty: browsing must not write a card to have something to show.
    QCOMPARE(archivio().size(), 0);
    QCOMPARE(f()->lblPosizione->text(), QString());
}

void TestDatabase::sfoglia_data() {
    QTest::addColumn<QString>("da"); // shown card, empty for a new one
    // 0 is first, 1 back, 2 next and 3 last, in the order of the list in sfoglia().
    QTest::addColumn<int>("pulsante");
    QTest::addColumn<QString>("a");
    QTest::newRow("2, indietro") << "2" << 1 << "1";
    QTest::newRow("2, avanti") << "2" << 2 << "3";
    QTest::newRow("2, ultimo") << "2" << 3 << "3";
    QTest::newRow("2, primo") << "2" << 0 << "1";
    // From a new card both back and next lead to card 1, since there is no current number to count
    // from.
    QTest::newRow("nuova, indietro") << "" << 1 << "1";
    QTest::newRow("nuova, avanti") << "" << 2 << "1";
    // Next on the last card stays where it is and, as sfoglia() checks, shows no message.
    QTest::newRow("3, avanti: nulla") << "3" << 2 << "3";
}

void TestDatabase::sfoglia() {
    QFETCH(QString, da);
    QFETCH(int, pulsante);
    QFETCH(QString, a);
    scriviSchede(3);
    // A starting card is read from the file and handed to the window together with its number,
    // without relying on the browsing buttons that are under test. The archive object goes out of
    // scope before the button is pressed.
    if (!da.isEmpty()) {
        TArchivio file(m_ambiente->file(NomiFile::Database));
        file.Apri();
        f()->mostraScheda(file.LeggiScheda(da.toInt()), da.toInt());
    } else {
        // Leaves unsaved text in a new card, so these rows also show that browsing away from it
        // asks nothing.
        QTest::keyClicks(f()->txtCampo[0], QStringLiteral("non salvata"));
    }
    const QList<PulsanteImmagine *> pulsanti = {f()->cmdPrimo, f()->cmdIndietro, f()->cmdAvanti, f()->cmdUltimo};
    pulsanti[pulsante]->click();
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QCOMPARE(f()->lblPosizione->text(), a);
    QCOMPARE(LettoDaUnoScreenReader(f()->lblPosizione), a + "|Numero della scheda"); // the number, not only its name
    // Three fields from different parts of the record are compared, so a card shown under the
    // wrong number, or filled in halfway, would be noticed.
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Scheda ") + a);
    QCOMPARE(f()->txtCodice->text(), QStringLiteral("CL") + a);
    QCOMPARE(f()->txtCampo[19]->text(), QStringLiteral("Campo venti ") + a);
}

// Back on card 1 has nowhere to go and must do nothing at all. Emptying the file makes that
// visible: a press that opened the archive would find no cards and say so, as in archivioVuoto.
void TestDatabase::indietroDallaPrimaNonConta() {
    scriviSchede(3);
    f()->cmdPrimoClick();
    m_ambiente->scriviFile(NomiFile::Database, QByteArray()); // emptied meanwhile
    f()->cmdIndietroClick();
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("1"));
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Scheda 1"));
}

// Sets numbers in the label that match no card, and checks that back and save refuse them with the
// archive error while the file keeps its bytes.
void TestDatabase::statoZeroEOltreLaFine() {
    scriviSchede(3);
    const QByteArray prima = archivio();
    // "0", as a failed next from a new card leaves it.
    f()->lblPosizione->setText(QStringLiteral("0"));
    f()->cmdIndietroClick();
    QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
    Messaggi::Azzera();
    // The three required fields are filled in, so the save gets past its checks on empty fields
    // and fails on the number 0 itself.
    QTest::keyClicks(f()->txtCampo[0], QStringLiteral("a"));
    QTest::keyClicks(f()->txtCodice, QStringLiteral("b"));
    f()->txtData->setText(QStringLiteral("01/01/2020"));
    f()->cmdSalvaClick();
    QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
    QCOMPARE(archivio(), prima);
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("0"));
    Messaggi::Azzera();
    // Next from 0 counts on to 0 + 1 = 1, so this state can be left without an error.
    f()->cmdAvantiClick();
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("1"));

    // A number beyond the end (the file was replaced by a shorter one).
    f()->lblPosizione->setText(QStringLiteral("5"));
    // With 3 cards and the number 5, next finds nothing further on and stays silent, while back
    // would have to read card 4, which does not exist, and reports the error. In both cases the
    // number stays as it was.
    f()->cmdAvantiClick();
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("5"));
    f()->cmdIndietroClick();
    QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("5"));
    Messaggi::Azzera();
    f()->cmdSalvaClick(); // never writes past the end
    QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
    QCOMPARE(archivio(), prima);
}

// The file grows while the window is open. Next from card 2 reaches card 3 just because the number
// of cards is taken from the file at the press and not remembered from the earlier one.
void TestDatabase::schedeAggiunteRaggiunteSubito() {
    scriviSchede(2);
    f()->cmdUltimoClick();
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("2"));
    m_ambiente->scriviFile(NomiFile::Database, archivio() + byteDi(scheda(3)));
    f()->cmdAvantiClick();
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("3"));
}

// A flag field that says neither yes nor no leaves the check box as the previous card had it. The
// order of the cards matters: the zeroed one follows a flagged card, so the box is expected to
// stay checked, and the third card then clears it.
void TestDatabase::segnalatoNeSiNeNo() {
    QByteArray dati = byteDi(scheda(1, true));
    // Not built with scheda(), which would write a "no" into the flag.
    TScheda zero{};
    CampoDaTesto(zero, Campo::Campo01, QStringLiteral("zero"));
    dati += byteDi(zero);
    dati += byteDi(scheda(3, false));
    m_ambiente->scriviFile(NomiFile::Database, dati);
    f()->cmdPrimoClick();
    QVERIFY(f()->chkSegnala->isChecked());
    f()->cmdAvantiClick();
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("zero"));
    QVERIFY(f()->chkSegnala->isChecked());
    f()->cmdAvantiClick();
    QVERIFY(!f()->chkSegnala->isChecked());
}

// The rows fix the order of the checks: first field, Codice, Data. When several are missing, just
// the first in that order is named, as in "tutti vuoti", and a field holding blanks counts as
// empty.
void TestDatabase::campiObbligatori_data() {
    QTest::addColumn<QString>("campo01");
    QTest::addColumn<QString>("codice");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("avviso");
    // The object name of the box that must receive the focus, so the user can start typing where
    // the value is missing.
    QTest::addColumn<QString>("fuoco");
    const QString primo =
        QStringLiteral("Attenzione: per salvare la scheda è necessario compilare il primo campo del database.");
    const QString codice = QStringLiteral("Attenzione: per salvare la scheda è necessario compilare il campo Codice.");
    const QString data = QStringLiteral("Attenzione: per salvare la scheda è necessario compilare il campo Data.");
    QTest::newRow("tutti vuoti") << ""
                                 << ""
                                 << "" << primo << "txtCampo01";
    QTest::newRow("primo di soli spazi") << "   "
                                         << "CL"
                                         << "01/01/2020" << primo << "txtCampo01";
    QTest::newRow("codice vuoto") << "Rossi"
                                  << " "
                                  << "" << codice << "txtCodice";
    QTest::newRow("data vuota") << "Rossi"
                                << "CL"
                                << "" << data << "txtData";
}

void TestDatabase::campiObbligatori() {
    QFETCH(QString, campo01);
    QFETCH(QString, codice);
    QFETCH(QString, data);
    QFETCH(QString, avviso);
    QFETCH(QString, fuoco);
    f()->txtCampo[0]->setText(campo01);
    f()->txtCodice->setText(codice);
    f()->txtData->setText(data);
    // The focus starts in a box that none of the rows expects, so finding it in the right one
    // proves that the save moved it.
    f()->txtNote->setFocus();
    f()->cmdSalva->click();
    QCOMPARE(mostrati(), uno(Tipo::Avviso, avviso));
    QCOMPARE(QApplication::focusWidget()->objectName(), fuoco);
    // The refusal comes before the archive is touched: not even an empty file may appear.
    QVERIFY(!QFile::exists(m_ambiente->file(NomiFile::Database)));
}

// The first save appends and turns the new card into card 8; the second must then overwrite that
// card. A window that did not take over the number would append again and leave 9 cards instead of
// 8.
void TestDatabase::nuovaSchedaPoiRisalvata() {
    scriviSchede(7);
    f()->txtCampo[0]->setText(QStringLiteral("Nuova"));
    f()->txtCodice->setText(QStringLiteral("CL"));
    f()->txtData->setText(QStringLiteral("02/02/2022"));
    f()->chkSegnala->setChecked(true);
    f()->cmdSalvaClick();
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Inserita));
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("8"));
    Messaggi::Azzera();
    f()->txtCampo[1]->setText(QStringLiteral("seconda"));
    f()->cmdSalvaClick();
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Modificata));
    QCOMPARE(archivio().size(), 8 * DimensioneScheda);
    // Read back through a separate archive object, so the values come from the disk and not from
    // the boxes.
    TArchivio file(m_ambiente->file(NomiFile::Database));
    file.Apri();
    const TScheda ottava = file.LeggiScheda(8);
    QCOMPARE(TestoDaCampo(ottava, Campo::Campo02), QStringLiteral("seconda"));
    // Compared as an optional, so a flag that cannot be read as yes or no fails here instead of
    // passing for one of them.
    QCOMPARE(LeggiSegnalato(ottava), std::optional<bool>(true));
}

// Card n starts at byte (n - 1) times DimensioneScheda. Saving card 3 of 5 may therefore change
// the bytes from 2 to 3 record lengths, and everything before and after must stay identical.
void TestDatabase::sovrascritturaLasciaLeAltre() {
    scriviSchede(5);
    const QByteArray prima = archivio();
    // Setting the number to 2 and pressing next loads card 3 into the boxes, as a real visit
    // would. Setting the label to 3 alone would leave the boxes empty.
    f()->lblPosizione->setText(QStringLiteral("2"));
    f()->cmdAvantiClick();
    f()->txtCampo[1]->setText(QStringLiteral("cambiato"));
    f()->cmdSalvaClick();
    const QByteArray dopo = archivio();
    QCOMPARE(dopo.size(), prima.size());
    QCOMPARE(dopo.left(2 * DimensioneScheda), prima.left(2 * DimensioneScheda));
    QCOMPARE(dopo.mid(3 * DimensioneScheda), prima.mid(3 * DimensioneScheda));
    TScheda attesa = scheda(3);
    CampoDaTesto(attesa, Campo::Campo02, QStringLiteral("cambiato"));
    // The whole record is compared, so the fields that were not edited must survive the trip
    // through the boxes byte for byte.
    QCOMPARE(dopo.mid(2 * DimensioneScheda, DimensioneScheda), byteDi(attesa));
}

// Blanks and tabs at the ends are cut from what goes to disk, while the boxes keep the text as it
// was entered.
void TestDatabase::salvaRifilatoLasciaLeCaselle() {
    f()->txtCampo[0]->setText(QStringLiteral("  Rossi  "));
    f()->txtCodice->setText(QStringLiteral("\tCL "));
    f()->txtData->setText(QStringLiteral("01/01/2020"));
    f()->cmdSalvaClick();
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("  Rossi  "));
    TArchivio file(m_ambiente->file(NomiFile::Database));
    file.Apri();
    const TScheda s = file.LeggiScheda(1);
    // Takes the stored length and characters directly, so that a conversion on reading back cannot
    // hide leftover blanks.
    QCOMPARE(QByteArray(s.Campo01.Caratteri, s.Campo01.Lunghezza), QByteArray("Rossi"));
    QCOMPARE(QByteArray(s.Codice.Caratteri, s.Codice.Lunghezza), QByteArray("CL"));
    // A check box left alone is stored as an explicit "No" and not as an empty field.
    QCOMPARE(QByteArray(s.Segnalato.Caratteri, s.Segnalato.Lunghezza), QByteArray("No"));
}

// A duplicate is the content of the boxes turned into a new card: unsaved edits go with it,
// attachments do not, and nothing is written until Save.
void TestDatabase::duplica() {
    QByteArray dati;
    for (int k = 1; k <= 5; ++k) {
        // Card 3 alone is flagged, so a flag found on the copy must come from the card that was
        // duplicated.
        TScheda s = scheda(k, k == 3);
        CampoDaTesto(s, Campo::File01, QStringLiteral("contratto.pdf"));
        CampoDaTesto(s, Campo::Desc01, QStringLiteral("Contratto"));
        CampoDaTesto(s, Campo::File02, QStringLiteral("foto.jpg"));
        dati += byteDi(s);
    }
    m_ambiente->scriviFile(NomiFile::Database, dati);
    f()->lblPosizione->setText(QStringLiteral("2"));
    f()->cmdAvantiClick();
    QCOMPARE(f()->lblFile[0]->text(), QStringLiteral("contratto.pdf"));
    // Edited but not saved. The change must end up in the copy, while card 3 keeps its old value
    // on disk.
    f()->txtCampo[1]->setText(QStringLiteral("cambiato prima di duplicare"));
    f()->cmdDuplicaClick();
    QCOMPARE(mostrati(),
             uno(Tipo::Informazione,
                 QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                                "Al termine premere Salva per inserire la scheda in archivio.")));
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Scheda 3"));
    QVERIFY(f()->chkSegnala->isChecked());
    // The empty number is what makes the next save an insertion. Were it still 3, saving would
    // overwrite the original.
    QCOMPARE(f()->lblPosizione->text(), QString());
    // The labels are emptied because the attachments belong to the original card; the checks on
    // the saved record below confirm that no file name or description went along.
    for (QLabel *etichetta : f()->lblFile + f()->lblDesc)
        QCOMPARE(etichetta->text(), QString());
    QVERIFY(f()->txtCampo[0]->hasFocus());
    QCOMPARE(archivio(), dati); // card 3 on disk keeps its content

    f()->cmdSalvaClick();
    // Five cards were in the archive, so the copy becomes number 6.
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("6"));
    TArchivio file(m_ambiente->file(NomiFile::Database));
    file.Apri();
    const TScheda nuova = file.LeggiScheda(6);
    QCOMPARE(TestoDaCampo(nuova, Campo::Campo02), QStringLiteral("cambiato prima di duplicare"));
    QCOMPARE(TestoDaCampo(nuova, Campo::File01), QString());
    QCOMPARE(TestoDaCampo(nuova, Campo::Desc01), QString());
    QCOMPARE(TestoDaCampo(nuova, Campo::File02), QString());
    QCOMPARE(LeggiSegnalato(nuova), std::optional<bool>(true));
}

// A card without a number cannot be duplicated: there is a warning, the typed text stays, and the
// archive file is not created.
void TestDatabase::duplicaNuovaScheda() {
    f()->txtCampo[0]->setText(QStringLiteral("testo"));
    f()->cmdDuplicaClick();
    QCOMPARE(mostrati(), uno(Tipo::Avviso, QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire "
                                                          "soltanto dopo che questa è stata inserita in archivio.")));
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("testo"));
    QVERIFY(!QFile::exists(m_ambiente->file(NomiFile::Database)));
}

void TestDatabase::archivioNonAccessibile() {
    scriviSchede(3);
    const QByteArray prima = archivio();
    // The required fields are filled in so that the save button in the loop gets as far as opening
    // the archive; otherwise it would stop at the warning for an empty field.
    f()->txtCampo[0]->setText(QStringLiteral("Bianchi"));
    f()->txtCodice->setText(QStringLiteral("CL"));
    f()->txtData->setText(QStringLiteral("01/01/2020"));
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::WriteOwner); // unreadable
    SenzaPrivilegi::cartellaScrivibile(m_ambiente->cartella());
    {
        // The inner block bounds the guard's lifetime: permissions are put back and the archive is
        // read again after it has ended.
        SenzaPrivilegi guardia;
        for (PulsanteImmagine *p : {f()->cmdPrimo, f()->cmdAvanti, f()->cmdSalva}) {
            Messaggi::Azzera();
            p->click();
            QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
            // Read from the record itself, because mostrati() drops the buttons.
            QCOMPARE(Messaggi::Mostrati()[0].pulsanti, QMessageBox::Ok | QMessageBox::Cancel);
        }
        // With a number in the label the window counts as showing a stored card, so Duplica goes
        // past the refusal tested in duplicaNuovaScheda and meets the unreadable file.
        f()->lblPosizione->setText(QStringLiteral("1"));
        f()->lblFile[0]->setText(QStringLiteral("a.pdf"));
        Messaggi::Azzera();
        f()->cmdDuplicaClick();
        QCOMPARE(mostrati(), uno(Tipo::Errore, TestoErroreArchivio));
    }
    // The permissions go back first, because archivio() below has to read the file.
    QFile::setPermissions(m_ambiente->cartella(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::ReadOwner | QFile::WriteOwner);
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Bianchi"));
    QCOMPARE(f()->lblPosizione->text(), QString()); // the duplicate had already emptied it
    QCOMPARE(f()->lblFile[0]->text(), QString());
    QCOMPARE(archivio(), prima);
}

void TestDatabase::archivioSolaLettura() {
    // An archive on read-only media: its cards are shown; every change is refused up front
    // with the same clear words, and nothing on disk moves.
    scriviSchede(3);
    const QByteArray prima = archivio();
    QFile::setPermissions(m_ambiente->file(NomiFile::Database), QFile::ReadOwner | QFile::ReadOther);
    SenzaPrivilegi::apriCartella(m_ambiente->cartella()); // readable, not writable
    // Just the beginning is compared; the rest of each message is left open.
    const QString Avviso = QStringLiteral("Attenzione: l'archivio si trova in una cartella di sola lettura");
    {
        SenzaPrivilegi guardia;
        // Reading must go on working, and without a warning: the refusal is meant for changes.
        f()->cmdUltimo->click();
        QCOMPARE(f()->lblPosizione->text(), QStringLiteral("3"));
        QVERIFY(Messaggi::Mostrati().isEmpty());
        f()->txtCampo[0]->setText(QStringLiteral("cambiata"));
        // Both windows live on the stack outside the list, because the functions in it capture
        // them by reference and run later, in the loop.
        TfrmAllegaCartella allegati(f());
        TfrmImportaSchede importa;
        // One entry per way of changing data: save, attach, import, field titles and password. A
        // new command that writes belongs here as well.
        const QList<std::function<void()>> modifiche = {
            [this] { f()->cmdSalva->click(); },
            [&] { allegati.btnSfoglia[0]->click(); },
            [&] { importa.btnVerificaClick(); },
            [] {
                frmImpostaCampi()->txtCampo[0]->setText(QStringLiteral("Titolo"));
                frmImpostaCampi()->btnApplicaClick();
            },
            [] { frmCambiaPassword()->cmdOKClick(); },
        };
        for (const auto &modifica : modifiche) {
            Messaggi::Azzera();
            modifica();
            // Checked before the element is read: QCOMPARE leaves the function on failure, so the
            // index 0 below is valid.
            QCOMPARE(Messaggi::Mostrati().size(), 1);
            QCOMPARE(Messaggi::Mostrati()[0].tipo, Tipo::Avviso);
            QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(Avviso));
        }
    }
    QFile::setPermissions(m_ambiente->cartella(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(archivio(), prima);
}

void TestDatabase::versioniPrecedenti() {
    // Saved three times, the card has three earlier versions, each with what its next save
    // changed; the oldest comes back into the boxes (nothing written), and saving it keeps
    // the card before as a fourth version. A new card has none, and the window says so.
    scriviSchede(1);
    f()->cmdPrimo->click();
    const QString primo = f()->txtCampo[0]->text();
    // Field 2 goes from empty to "Due", "Tre" and "Quattro". The three earlier versions are thus
    // the empty one, "Due" and "Tre", and "Quattro" is the current card.
    for (const char *nuovo : {"Due", "Tre", "Quattro"}) {
        f()->txtCampo[1]->setText(QString::fromLatin1(nuovo));
        f()->cmdSalva->click();
    }
    Messaggi::Azzera();
    // Set up before the key press, because the versions window is modal: the press does not return
    // until it has closed, so the checks have to run from inside.
    QuandoModale([&](QWidget *w) {
        auto *v = qobject_cast<TfrmVersioniScheda *>(w);
        QCOMPARE(v->grdVersioni->model()->rowCount(), 3);
        QCOMPARE(v->lblScheda->text(), QStringLiteral("Scheda numero 1: 3 versioni precedenti."));
        QCOMPARE(v->grdVersioni->model()->index(0, 2).data().toString(), QStringLiteral("Campo 2")); // no titles set
        // Row 0 of the list is the latest version. In the comparison, row 1 is field 2: column 1
        // holds the earlier value, column 2 the one that replaced it.
        QCOMPARE(v->grdConfronto->model()->index(1, 1).data().toString(), QStringLiteral("Tre"));
        QCOMPARE(v->grdConfronto->model()->index(1, 2).data().toString(), QStringLiteral("Quattro"));
        // A changed row carries a description for screen readers, an unchanged one does not. Field
        // 2 differs here and field 1 does not.
        QVERIFY(v->grdConfronto->model()->index(1, 0).data(Qt::AccessibleDescriptionRole).isValid());
        QVERIFY(!v->grdConfronto->model()->index(0, 0).data(Qt::AccessibleDescriptionRole).isValid());
        // Row 2 is the oldest of the three versions. Return on it brings it back and closes the
        // window.
        v->grdVersioni->setCurrentIndex(v->grdVersioni->model()->index(2, 0));
        QTest::keyClick(v->grdVersioni, Qt::Key_Return);
        QVERIFY(!v->isVisible());
    });
    QTest::keyClick(f()->txtCampo[0], Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(f()->txtCampo[0]->text(), primo);
    QCOMPARE(f()->txtCampo[1]->text(), QString());
    // Still 3: bringing a version back fills the boxes and adds nothing to the history. The save
    // that follows stores "Quattro" as the fourth.
    QCOMPARE(Storico::Dimensione(m_ambiente->file(NomiFile::Database)).versioni, 3);
    f()->cmdSalva->click();
    QCOMPARE(Storico::Dimensione(m_ambiente->file(NomiFile::Database)).versioni, 4);

    f()->cmdNuovo->click();
    Messaggi::Azzera();
    f()->cmdVersioni->click(); // a new card, no drafts: said, no window
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(QStringLiteral("La scheda non è ancora stata salvata")));
}

void TestDatabase::bozzeDiCioCheSiLascia_data() {
    // How typed, unsaved content leaves the window: each keeps it as a draft, without a question.
    QTest::addColumn<QString>("come");
    QTest::addColumn<bool>("nuova"); // typed into a new card rather than card 2
    for (const char *come : {"nuova", "prima", "indietro", "avanti", "ultima", "richiamo", "chiusura", "fine"})
        QTest::newRow(come) << QString::fromLatin1(come) << false;
    QTest::newRow("nuova, poi Alt+Sinistra") << QStringLiteral("indietro") << true;
    QTest::newRow("nuova, poi chiusura") << QStringLiteral("chiusura") << true;
}

void TestDatabase::bozzeDiCioCheSiLascia() {
    QFETCH(QString, come);
    QFETCH(bool, nuova);
    scriviSchede(3);
    const QString carte = m_ambiente->file(NomiFile::Database);
    f()->cmdPrimo->click();
    f()->cmdAvanti->click();
    // The flag decides where the typing starts, in a new card instead of card 2. It is not the
    // same as the text "nuova" in come, which is leaving by way of Ctrl+N.
    if (nuova)
        QTest::keyClick(f()->txtCampo[0], Qt::Key_N, Qt::ControlModifier);
    // Field 1 gets real key presses, field 2 is set from code: both must count as unsaved content.
    // The keys go into a box that may already hold text, so the check further down asks whether
    // the field contains "Neri" and not whether it equals it.
    QTest::keyClicks(f()->txtCampo[0], QStringLiteral("Neri"));
    f()->txtCampo[1]->setText(QStringLiteral("Anna"));
    Messaggi::Azzera();
    if (come == u"nuova")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_N, Qt::ControlModifier);
    else if (come == u"prima")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_Home, Qt::AltModifier);
    else if (come == u"indietro")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_Left, Qt::AltModifier);
    else if (come == u"avanti")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_Right, Qt::AltModifier);
    else if (come == u"ultima")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_End, Qt::AltModifier);
    else if (come == u"richiamo")
        f()->richiamaScheda(RigaScheda(scheda(3)), 3);
    else if (come == u"chiusura")
        QTest::keyClick(f()->txtCampo[1], Qt::Key_W, Qt::ControlModifier);
    else
        QVERIFY(IlProgrammaTermina([] { Applicazione::Termina(); }));
    QVERIFY(Messaggi::Mostrati().isEmpty()); // no question
    // Drafts of new cards are kept under number 0, with an empty record in place of the stored
    // card.
    const int numero = nuova ? 0 : 2;
    TArchivio a(carte);
    a.Apri();
    const Storico::Versioni v = Storico::DellaScheda(carte, numero, nuova ? TScheda{} : a.LeggiScheda(2));
    // Exactly one entry, and a draft: leaving the card neither saves it nor records an earlier
    // version.
    QCOMPARE(v.voci.size(), std::size_t(1));
    QCOMPARE(v.voci[0].tipo, Storico::Tipo::Bozza);
    TScheda bozza;
    QVERIFY(Storico::Leggi(carte, v.voci[0], bozza));
    QCOMPARE(TestoDaCampo(bozza, Campo::Campo02), QStringLiteral("Anna"));
    QVERIFY(TestoDaCampo(bozza, Campo::Campo01).contains(QStringLiteral("Neri")));
    // These two ways out hide the window, so its status line can be read again after the next
    // showing.
    if (come == u"chiusura" || come == u"fine") {
        f()->mostra(); // said when the window shows again
    }
    QVERIFY2(f()->panInfo->text().startsWith(QStringLiteral("Bozza conservata: ")), qPrintable(f()->panInfo->text()));

    // Browsing without typing keeps nothing more.
    f()->cmdPrimo->click();
    // The count must still be 1. Loading a card also changes the boxes, and this shows that such
    // changes are not mistaken for typing.
    f()->cmdUltimo->click();
    f()->cmdNuovo->click();
    QCOMPARE(Storico::DellaScheda(carte, numero, nuova ? TScheda{} : a.LeggiScheda(2)).voci.size(), std::size_t(1));
}

void TestDatabase::bozzaRiportataESalvata() {
    // A new card typed and left: Ctrl+H on a new card lists it among the drafts of new
    // cards; brought back, it is a new card again, and the line says what it still needs.
    scriviSchede(1);
    f()->cmdNuovo->click();
    f()->txtCampo[0]->setText(QStringLiteral("Neri"));
    f()->txtCampo[1]->setText(QStringLiteral("Anna"));
    // Moving to card 1 is what turns the typed text into a draft; no save is involved.
    f()->cmdPrimo->click();
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Scheda 1"));
    f()->cmdNuovo->click();
    QuandoModale([&](QWidget *w) {
        auto *v = qobject_cast<TfrmVersioniScheda *>(w);
        QVERIFY(v->lblScheda->text().startsWith(QStringLiteral("Bozze di schede nuove: 1")));
        QCOMPARE(v->grdVersioni->model()->index(0, 0).data().toString(), QStringLiteral("Bozza non salvata"));
        v->btnRiporta->click();
    });
    QTest::keyClick(f()->txtCampo[0], Qt::Key_H, Qt::ControlModifier);
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Neri"));
    QCOMPARE(f()->txtCampo[1]->text(), QStringLiteral("Anna"));
    // Without a number the draft is a new card again, so saving it appends instead of overwriting
    // card 1.
    QCOMPARE(f()->lblPosizione->text(), QString());
    // Field 1 is already filled with "Neri", so the line names just the two required fields that
    // are still empty.
    QVERIFY(f()->panInfo->text().endsWith(QStringLiteral("prima di salvare compilare Codice e Data.")));
    f()->txtCodice->setText(QStringLiteral("AMICI"));
    f()->txtData->setText(QStringLiteral("16/12/2026"));
    Messaggi::Azzera();
    f()->cmdSalva->click();
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Inserita));
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("2"));
}

void TestDatabase::salvataggioInAttesaDiUnImportazione_data() {
    QTest::addColumn<bool>("conEsc");
    QTest::newRow("Interrompi") << false;
    QTest::newRow("Esc") << true;
}

void TestDatabase::salvataggioInAttesaDiUnImportazione() {
    // Another running copy imports: a save waits for it and says why in a progress window;
    // "Interrompi" (or Escape) stops waiting: nothing saved, the typed card still in the
    // boxes. Once the import has ended the same save goes through.
    QFETCH(bool, conEsc);
    scriviSchede(2);
    Applicazione::AttendiImportazioniAltrui();
    const QString carte = m_ambiente->file(NomiFile::Database);
    // pronto carries a byte from the child when its import is under way, fine one from the parent
    // when it may end. Without the first, the save could run before the child has begun; without
    // the second, the import could be over before the save.
    int pronto[2], fine[2];
    QVERIFY(::pipe(pronto) == 0 && ::pipe(fine) == 0);
    // A real second process is used, because the waiting is between running copies of the program.
    // The child leaves through _exit, so it does not return into the test run or execute the exit
    // handlers it inherited.
    const pid_t figlio = ::fork();
    if (figlio == 0) {
        TArchivio::Accodamento accodamento(carte);
        for (int k = 0; k < 300; ++k)
            accodamento.aggiungi(scheda(100 + k));
        char c = 0;
        // The read blocks, which keeps the import open for as long as the parent needs. A failure
        // on either pipe gives exit code 1, which the parent checks after waitpid.
        if (::write(pronto[1], "x", 1) != 1 || ::read(fine[0], &c, 1) != 1)
            ::_exit(1);
        // Called explicitly because _exit runs no destructors.
        accodamento.concludi();
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has queued its 300 cards.
    QCOMPARE(::read(pronto[0], &c, 1), 1);
    f()->cmdNuovo->click();
    f()->txtCampo[0]->setText(QStringLiteral("Neri"));
    f()->txtCodice->setText(QStringLiteral("CL"));
    f()->txtData->setText(QStringLiteral("01/02/2020"));
    Messaggi::Azzera();
    QString testo;
    // The timer fires in the first event loop that runs, which is the one turning while the save
    // waits. The click further down returns after that, so the window has to be handled from here.
    // If there is no progress window, testo stays empty and the check after the click fails.
    QTimer::singleShot(0, [&] {
        QWidget *attesa = FinestraDiAvanzamento();
        if (!attesa)
            return;
        testo = attesa->findChild<QLabel *>()->text();
        if (conEsc)
            TastoVero(attesa, Qt::Key_Escape);
        else
            ClicVero(attesa->findChild<QPushButton *>());
    });
    f()->cmdSalva->click();
    QVERIFY(testo.startsWith(QStringLiteral("Un'importazione è in corso in un'altra copia del programma")));
    QCOMPARE(Messaggi::Mostrati().size(), 1);
    QVERIFY(Messaggi::Mostrati().front().testo.startsWith(QStringLiteral("La scheda non è stata salvata")));
    QCOMPARE(f()->txtCampo[0]->text(), QStringLiteral("Neri"));
    // The card is still new and its text still in the boxes, so the same save can be repeated
    // without typing anything again.
    QCOMPARE(f()->lblPosizione->text(), QString());

    // This byte lets the child finish, and waitpid holds the test until it has, so the second save
    // finds no import in progress.
    QCOMPARE(::write(fine[1], "x", 1), 1);
    int stato = 0;
    ::waitpid(figlio, &stato, 0);
    QVERIFY(WIFEXITED(stato) && WEXITSTATUS(stato) == 0);
    Messaggi::Azzera();
    f()->cmdSalva->click();
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Inserita));
    // The 2 cards at the start plus 300 imported make 302, so the saved one becomes 303.
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("303"));
}

void TestDatabase::tastiNellaData_data() {
    QTest::addColumn<int>("tasto");
    // The character the key would enter in an ordinary box; tastiNellaData() checks that it does
    // not appear in the date.
    QTest::addColumn<QString>("testo");
    QTest::addColumn<bool>("apre");
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << "" << false;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << "" << false;
    QTest::newRow("Invio") << int(Qt::Key_Return) << "a" << true;
    QTest::newRow("lettera") << int(Qt::Key_X) << "x" << true;
    QTest::newRow("cifra") << int(Qt::Key_5) << "5" << true;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << "" << false;
}

// In the date box Backspace and Delete empty the date, Tab leaves it alone, and the other keys
// tried here open the calendar without entering their character.
void TestDatabase::tastiNellaData() {
    QFETCH(int, tasto);
    QFETCH(QString, testo);
    QFETCH(bool, apre);
    f()->txtData->setText(QStringLiteral("01/02/2003"));
    QTest::mouseClick(f()->txtData, Qt::LeftButton); // the mouse alone opens nothing
    QVERIFY(f()->txtData->hasFocus());
    QVERIFY(!QApplication::activeModalWidget());
    bool aperto = false, altra = false;
    QPointer<QWidget> rimasta;
    if (apre)
        QuandoModale([&](QWidget *w) {
            auto *calendario = qobject_cast<TfrmCalendario *>(w);
            // The calendar must belong to the card window, carry the tag "database" that directs
            // the import to it, and start on today's date, not on the 01/02/2003 in the box.
            aperto = calendario && calendario->parentWidget() == f() && calendario->lblMemory->text() == "database"
                     && calendario->calAppuntamenti->selectedDate() == QDate::currentDate();
            if (calendario)
                calendario->btnAnnulla->click();
        });
    else // nothing may open: a window that does is closed and told
        QTimer::singleShot(50, [&] {
            rimasta = QApplication::activeModalWidget();
            altra = rimasta;
            if (rimasta)
                rimasta->close();
        });
    QTest::keyClick(f()->txtData, Qt::Key(tasto), Qt::NoModifier);
    QCoreApplication::processEvents();
    // Longer than the 50 ms of the timer, which must have fired before altra is checked and before
    // the local variables it refers to go out of scope.
    if (!apre)
        QTest::qWait(100);
    QCOMPARE(aperto, apre);
    QVERIFY(!altra);
    const bool svuota = tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete;
    // The calendar was cancelled, so the old date must still be there for the keys that open it.
    QCOMPARE(f()->txtData->text(), svuota ? QString() : QStringLiteral("01/02/2003"));
    QVERIFY(f()->txtData->text() != testo || testo.isEmpty());
}

void TestDatabase::calendarioImportaEAnnulla() {
    // Importing without choosing a day gives today, the date the calendar opens on.
    QuandoModale([](QWidget *w) { static_cast<TfrmCalendario *>(w)->btnImportaData->click(); });
    QTest::keyClick(f()->txtData, Qt::Key_A);
    QCOMPARE(f()->txtData->text(), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
    // The separator must be a slash whatever the system's regional settings are.
    QCOMPARE(f()->txtData->text().mid(2, 1), QStringLiteral("/"));

    QuandoModale([](QWidget *w) {
        auto *c = static_cast<TfrmCalendario *>(w);
        c->calAppuntamenti->setSelectedDate(QDate(2014, 3, 5));
        c->btnImportaData->click();
    });
    QTest::keyClick(f()->txtData, Qt::Key_Return);
    // Day and month are padded to two digits, which gives the 10 characters the box allows.
    QCOMPARE(f()->txtData->text(), QStringLiteral("05/03/2014"));

    // Starting from an empty box, a date written in spite of Annulla would show.
    f()->txtData->clear();
    QuandoModale([](QWidget *w) { static_cast<TfrmCalendario *>(w)->btnAnnulla->click(); });
    QTest::keyClick(f()->txtData, Qt::Key_Space);
    QCOMPARE(f()->txtData->text(), QString());
}

// The tag tells the calendar where to put the date. This instance has a different one, so the
// import button neither fills the card's date nor closes the window. It is opened with show(),
// which returns at once, so the test can go on pressing its buttons.
void TestDatabase::calendarioSenzaTag() {
    TfrmCalendario *inizio = frmCalendario(); // the start-time instance keeps its design tag
    QCOMPARE(inizio->lblMemory->text(), QStringLiteral("lblMemory"));
    inizio->show();
    inizio->btnImportaData->click();
    QVERIFY(inizio->isVisible());
    QCOMPARE(f()->txtData->text(), QString());
    inizio->btnAnnulla->click();
    QVERIFY(!inizio->isVisible());
}

void TestDatabase::calendarioSegueLaPagina() {
    // What is highlighted is what is imported, also after moving to another month.
    QuandoModale([](QWidget *w) {
        auto *c = static_cast<TfrmCalendario *>(w);
        c->calAppuntamenti->setSelectedDate(QDate(2027, 1, 31));
        c->calAppuntamenti->showNextMonth();
        // January 31 has no counterpart in February 2027, which has 28 days, so the selection
        // moves to the last day of that month.
        QCOMPARE(c->calAppuntamenti->selectedDate(), QDate(2027, 2, 28));
        c->calAppuntamenti->setCurrentPage(2026, 5);
        // The day is carried over from the current selection: it stays 28 and does not go back to
        // the 31 chosen at first.
        QCOMPARE(c->calAppuntamenti->selectedDate(), QDate(2026, 5, 28));
        c->btnImportaData->click();
    });
    QTest::keyClick(f()->txtData, Qt::Key_A);
    QCOMPARE(f()->txtData->text(), QStringLiteral("28/05/2026"));
}

void TestDatabase::caratteriFuoriCodifica() {
    // A saved card is exactly what the window shows: characters the card file cannot hold
    // never enter the boxes, typed or pasted; those it holds (typography included) do.
    QLineEdit *campo = f()->txtCampo[0];
    campo->setFocus();
    for (const QString &c : {QStringLiteral("R"), QStringLiteral("Ω"), QStringLiteral("ö"), QStringLiteral("č")})
        QTest::sendKeyEvent(QTest::Press, campo, Qt::Key_unknown, c, Qt::NoModifier);
    QCOMPARE(campo->text(), QStringLiteral("Rö"));
    // "Ω" was refused as well, but the line names "č", the last one refused; "ö" was accepted
    // between them.
    QCOMPARE(f()->panInfo->text(), QStringLiteral("Il carattere «č» (U+010D) non è stato accettato: l'archivio può "
                                                  "contenere solo i caratteri dell'alfabeto latino occidentale."));
    f()->txtNote->setFocus();
    QGuiApplication::clipboard()->setText(QStringLiteral("€ œ “Nota” – 中文 😀…\nfine"));
    f()->txtNote->paste();
    // The refused characters are dropped one by one and the rest of the paste is kept. The two
    // blanks after the dash are those that stood around the Chinese characters, and the line break
    // has become a blank.
    QCOMPARE(f()->txtNote->text(), QStringLiteral("€ œ “Nota” –  … fine"));
    // The face takes two UTF-16 units but is listed as one character and not as two halves.
    QVERIFY(f()->panInfo->text().startsWith(QStringLiteral("I caratteri «中文😀» non sono stati accettati")));
    // Decomposed accents are composed, not refused.
    QGuiApplication::clipboard()->setText(QStringLiteral("CL-A\u0300"));
    f()->txtCodice->setFocus();
    f()->txtCodice->paste();
    // "A" and the combining grave accent become the single character "À", which the card file can
    // hold.
    QCOMPARE(f()->txtCodice->text(), QStringLiteral("CL-À"));
    f()->txtData->setText(QStringLiteral("01/01/2020"));
    f()->cmdSalvaClick();
    TArchivio file(m_ambiente->file(NomiFile::Database));
    file.Apri();
    const TScheda s = file.LeggiScheda(1);
    // The stored text read back must equal the boxes, so nothing accepted on entry is lost or
    // replaced on saving.
    QCOMPARE(TestoDaCampo(s, Campo::Campo01), campo->text());
    QCOMPARE(TestoDaCampo(s, Campo::Note), f()->txtNote->text());
    QCOMPARE(TestoDaCampo(s, Campo::Codice), f()->txtCodice->text());
}

void TestDatabase::suggerimentiEInvio() {
    QCOMPARE(f()->panInfo->text(), QStringLiteral("Pronto per archiviare una nuova scheda..."));
    QTest::mouseMove(f()->cmdSalva);
    QCOMPARE(f()->panInfo->text(), QStringLiteral("Salva la scheda corrente in archivio."));
    QCOMPARE(LettoDaUnoScreenReader(f()->panInfo), "Salva la scheda corrente in archivio.|Riga di stato");
    QTest::mouseMove(f()->chkSegnala);
    QCOMPARE(f()->panInfo->text(), QStringLiteral("Aggiungi la scheda corrente all'elenco dei record segnalati."));
    QTest::mouseMove(f()->txtData);
    QCOMPARE(f()->panInfo->text(), QStringLiteral("Premi un tasto qualsiasi per importare una data dal calendario."));
    // Widgets without a hint of their own clear the line, so the hint of the previous one does not
    // stay behind.
    QTest::mouseMove(f()->titNomeArchivio);
    QCOMPARE(f()->panInfo->text(), QString());
    QTest::mouseMove(f()->txtCampo[4]);
    QCOMPARE(f()->panInfo->text(), QString());

    f()->txtCampo[18]->setFocus();
    QTest::keyClick(f()->txtCampo[18], Qt::Key_Return);
    QVERIFY(f()->txtCampo[19]->hasFocus());
    QTest::keyClick(f()->txtCampo[19], Qt::Key_Return);
    QVERIFY(f()->txtCodice->hasFocus());
    QTest::keyClick(f()->txtCodice, Qt::Key_Return);
    QVERIFY(f()->txtData->hasFocus());
    // The marker that belongs to the date box has to be visible while that box has the focus.
    QCOMPARE(f()->findChild<QWidget *>(QStringLiteral("effData"))->isVisible(), true);
    // The key goes straight to the notes, because Return in the date box would open the calendar.
    // From the notes the focus goes round to the first field.
    QTest::keyClick(f()->txtNote, Qt::Key_Return);
    QVERIFY(f()->txtCampo[0]->hasFocus());
}

void TestDatabase::scorciatoie() {
    scriviSchede(3);
    QVERIFY(f()->cmdSalva->toolTip().startsWith(QStringLiteral("Salva la scheda corrente in archivio.")));
    // The shortcut is spelled by Qt in the platform's own form, so the comparison holds on systems
    // that write it differently.
    QVERIFY(f()->cmdSalva->toolTip().contains(QKeySequence(Qt::CTRL | Qt::Key_S).toString(QKeySequence::NativeText)));
    QTest::keyClick(f()->txtCampo[0], Qt::Key_End, Qt::AltModifier);
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("3"));
    QTest::keyClick(f()->txtCampo[0], Qt::Key_Left, Qt::AltModifier);
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("2"));
    QTest::keyClick(f()->txtCampo[0], Qt::Key_Home, Qt::AltModifier);
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("1"));
    QTest::keyClick(f()->txtCampo[0], Qt::Key_Right, Qt::AltModifier);
    QCOMPARE(f()->lblPosizione->text(), QStringLiteral("2"));
    // This edit gives the save through Ctrl+S something to store in card 2.
    f()->txtCampo[1]->setText(QStringLiteral("da tastiera"));
    QTest::keyClick(f()->txtData, Qt::Key_S, Qt::ControlModifier); // a shortcut, not a date request
    QCOMPARE(mostrati(), uno(Tipo::Informazione, Modificata));
    QTest::keyClick(f()->txtCampo[0], Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f()->lblPosizione->text(), QString());
    QCOMPARE(f()->txtCampo[1]->text(), QString());
}

void TestDatabase::scorciatoieDaUnaCasella_data() {
    // Every shortcut the card window advertises works with the focus in an edit box,
    // whatever the box would do with the key itself.
    QTest::addColumn<QKeySequence>("tasto");
    // sfoglia-style numbers are positions reached from card 2: back gives 1, next gives 3. A text
    // beginning with a capital T is taken for a window class, so the other effects must not begin
    // with one.
    QTest::addColumn<QString>("effetto"); // the class of the window it opens, or what it does
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << "nuova";
    QTest::newRow("Ctrl+D") << QKeySequence(Qt::CTRL | Qt::Key_D) << "duplica";
    QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S) << "salva";
    QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F) << "TfrmTrovaDatabase";
    QTest::newRow("Ctrl+L") << QKeySequence(Qt::CTRL | Qt::Key_L) << "TfrmAllegaCartella";
    QTest::newRow("Ctrl+Shift+P") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P) << "TfrmAnteprimaPrev";
    QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P) << "TfrmStampaDatabase";
    QTest::newRow("Ctrl+G") << QKeySequence(Qt::CTRL | Qt::Key_G) << "TfrmSegnalati";
    QTest::newRow("Alt+Home") << QKeySequence(Qt::ALT | Qt::Key_Home) << "1";
    QTest::newRow("Alt+Left") << QKeySequence(Qt::ALT | Qt::Key_Left) << "1";
    QTest::newRow("Alt+Right") << QKeySequence(Qt::ALT | Qt::Key_Right) << "3";
    QTest::newRow("Alt+End") << QKeySequence(Qt::ALT | Qt::Key_End) << "3";
    QTest::newRow("Ctrl+E") << QKeySequence(Qt::CTRL | Qt::Key_E) << "TfrmExpDatabase";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << "TfrmGuida";
    QTest::newRow("Ctrl+W") << QKeySequence(Qt::CTRL | Qt::Key_W) << "chiusa";
}

void TestDatabase::scorciatoieDaUnaCasella() {
    QFETCH(QKeySequence, tasto);
    QFETCH(QString, effetto);
    scriviSchede(3);
    f()->cmdPrimoClick();
    f()->cmdAvantiClick(); // card 2 shown
    Messaggi::Azzera();
    // The shortcut is tried from three boxes in turn, and the number, text, cursor and focus are
    // set again for each, because the previous round may have changed the card or emptied the
    // number.
    for (QLineEdit *casella : {f()->txtCampo[4], f()->txtCodice, f()->txtNote}) {
        f()->activateWindow(); // as the user has it again after a dialog
        QVERIFY(QTest::qWaitForWindowActive(f()));
        f()->lblPosizione->setText(QStringLiteral("2"));
        casella->setText(QStringLiteral("testo nella casella"));
        // With the cursor inside the text, a box that handled the key itself would have something
        // to move over or delete.
        casella->setCursorPosition(3);
        casella->setFocus();
        QString aperta;
        if (effetto.startsWith(u'T'))
            QuandoModale([&](QWidget *w) { aperta = QString::fromLatin1(w->metaObject()->className()); });
        // A key sequence can hold several combinations; these have one, so the first is the whole
        // shortcut.
        QTest::keyClick(casella, tasto[0].key(), tasto[0].keyboardModifiers());
        if (effetto.startsWith(u'T'))
            QCOMPARE(aperta, effetto);
        else if (effetto == QLatin1String("nuova"))
            QCOMPARE(f()->txtCampo[4]->text(), QString());
        else if (effetto == QLatin1String("chiusa")) {
            QVERIFY(!f()->isVisible());
            // The window is closed, so the remaining boxes cannot be tried and the test ends here
            // after the first one.
            return;
        } else if (effetto == QLatin1String("duplica") || effetto == QLatin1String("salva"))
            QCOMPARE(Messaggi::Mostrati().size(), 1);
        else
            QCOMPARE(f()->lblPosizione->text(), effetto);
        // Not asked of the shortcuts that browse or start a new card, since those replace the text
        // of the box anyway.
        if (effetto.startsWith(u'T') || effetto == QLatin1String("salva")) // the box did not take the key
            QCOMPARE(casella->text(), QStringLiteral("testo nella casella"));
        Messaggi::Azzera();
    }
}

// Each button must open the right kind of window, owned by the card window. Where the window
// serves several callers through lblMemory, the tag has to say "database".
void TestDatabase::finestreAperteDaiPulsanti() {
    const struct {
        PulsanteImmagine *pulsante;
        const char *classe;
        const char *tag; // nullptr: the window carries no tag
    } casi[] = {
        {f()->cmdTrova, "TfrmTrovaDatabase", "database"},
        {f()->cmdFile, "TfrmAllegaCartella", "database"},
        {f()->cmdSegnalati, "TfrmSegnalati", nullptr},
        {f()->cmdStampa, "TfrmStampaDatabase", nullptr},
        {f()->cmdAnteprima, "TfrmAnteprimaPrev", nullptr},
        {f()->cmdEsporta, "TfrmExpDatabase", nullptr},
        {f()->cmdGuida, "TfrmGuida", nullptr},
    };
    for (const auto &caso : casi) {
        QString classe, tag;
        QWidget *proprietario = nullptr;
        QuandoModale([&](QWidget *w) {
            classe = QString::fromLatin1(w->metaObject()->className());
            proprietario = w->parentWidget();
            // The label is looked up by object name, so windows of different classes can be
            // examined alike; without one, tag stays empty.
            if (auto *memoria = w->findChild<QLabel *>(QStringLiteral("lblMemory")))
                tag = memoria->text();
        });
        caso.pulsante->click();
        QCOMPARE(classe, QString::fromLatin1(caso.classe));
        QCOMPARE(proprietario, f());
        // Rows without an expected tag skip the comparison.
        if (caso.tag)
            QCOMPARE(tag, QString::fromLatin1(caso.tag));
        // Nothing modal may be left over, or the next button in the table could not be reached.
        QVERIFY(!QApplication::activeModalWidget());
    }
}

// Leaving with unsaved changes asks nothing and writes nothing to the archive. The start window
// comes back, and opening the cards from there gives an empty new card, not the edited one.
void TestDatabase::uscitaSenzaDomande() {
    scriviSchede(1);
    f()->cmdPrimoClick();
    f()->txtCampo[0]->setText(QStringLiteral("modificata e non salvata"));
    f()->cmdEsci->click();
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QVERIFY(!f()->isVisible());
    QVERIFY(frmAvvio()->isVisible());
    frmAvvio()->cmdDatabase->click();
    QCOMPARE(f()->txtCampo[0]->text(), QString());
    QCOMPARE(f()->lblPosizione->text(), QString());
    // Compared byte by byte with a freshly built card 1, so the edit cannot have reached the file
    // even in part.
    QCOMPARE(archivio(), byteDi(scheda(1)));
}

// Supplies main() with a QApplication and runs the class. The include after it is needed because
// the Q_OBJECT class is defined in a source file, so its generated code has to be compiled in
// here.
QTEST_MAIN(TestDatabase)
#include "tst_database.moc"

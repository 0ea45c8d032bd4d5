// Start-up, the start screen, the information and guide windows, and how the program ends.
#include "Ambiente.h"
#include "Avvio.h"
#include "CartellaProgramma.h"
#include "Collegamento.h"
#include "Database.h"
#include "Disegni.h"
#include "Finestre.h"
#include "Forme.h"
#include "Guida.h"
#include "Info.h"
#include "Logo.h"
#include "Messaggi.h"
#include "OpenURL.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "MenuImpostazioni.h"
#include "Password.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Splash.h"
#include "TestiGuida.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QBuffer>
#include <QtTest>

// Drives the program's windows through their own buttons and checks what the user would see:
// titles, sizes, texts, pictures, opened links and the way the program ends. Around each test
// function and each data row, init and cleanup build and drop an Ambiente, which gives the test
// its folder, writes files into it and collects the opened links in "aperti". Files are therefore
// written before mostra, which reads them. Modal windows block the click that opens them, so their
// checks are handed to QuandoModale beforehand, and those checks close the window themselves.
class TestAvvio : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void finestreDiAvvio();
    void nessunFileToccatoAllAvvio();
    void schermataDiAvvio();
    void immaginePredefinita_data();
    void immaginePredefinita();
    void immagineVerticaleIntera();
    void informazioniECollegamenti();
    void guidaDaOgniArgomento();
    void testiDellaGuida();
    void areeDiLavoroETornoAllAvvio();
    void menuImpostazioniSegueIlTag();
    void terminaDalLogin();
    void terminaDallAvvio_data();
    void terminaDallAvvio();

private:
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestAvvio::init() { m_ambiente = std::make_unique<Ambiente>(); }
// Dropped here and not left to the next init: there make_unique would build the new Ambiente
// before the assignment destroyed the old one, and two would exist at once.
void TestAvvio::cleanup() { m_ambiente.reset(); }

void TestAvvio::finestreDiAvvio() {
    struct Attesa {
        // Compared with the class name in the meta-object, so a renamed class must be renamed here
        // too.
        const char *classe;
        const char *titolo;
        QSize misura; // empty for a working window
    };
    // The rows stand in the order of Finestre(), since the loop pairs them by index. A window
    // added or moved there needs the same change here, and in the two counts of 19 below.
    const Attesa attese[] = {
        {"TfrmPassword", " Varnelio - Autenticazione", {388, 405}},
        {"TfrmAvvio", " Varnelio", {}},
        {"TfrmCambiaPassword", " Cambia password", {411, 418}},
        {"TfrmGuida", " Guida all'utilizzo del software", {670, 572}},
        {"TfrmInfo", " Informazioni su Varnelio", {473, 579}},
        {"TfrmSplash", nullptr, {661, 467}},
        {"TfrmMenuImpostazioni", " Varnelio - Impostazioni archivio", {}},
        {"TfrmImpostaAvvio", " Varnelio - Imposta schermata di avvio", {}},
        {"TfrmImpostaCampi", " Varnelio - Imposta campi di testo", {}},
        {"TfrmAllegaCartella", " Allega file", {634, 534}},
        {"TfrmDatabase", " Varnelio - Gestione Database", {}},
        {"TfrmExpDatabase", " Esporta database in Microsoft Excel", {862, 560}},
        {"TfrmAnteprimaPrev", " Anteprima di stampa", {364, 287}},
        {"TfrmStampaDatabase", " Stampa scheda", {364, 287}},
        {"TfrmSegnalati", " Riepilogo record segnalati", {862, 560}},
        {"TfrmTrovaDatabase", " Trova schede in archivio", {862, 560}},
        {"TfrmCalendario", " Importazione data", {253, 294}},
        {"TfrmMenuRiepilogo", " Varnelio - Ricerca schede per intervallo di tempo", {}},
        {"TfrmRiepilogo", " Varnelio - Ricerca schede per intervallo di tempo", {}},
    };
    const QList<QWidget *> finestre = Finestre();
    // Checked before the loop: QCOMPARE leaves the function when it fails, so finestre[i] and
    // attese[i] stay in range.
    QCOMPARE(finestre.size(), 19);
    for (int i = 0; i < 19; ++i) {
        QWidget *f = finestre[i];
        QCOMPARE(f->metaObject()->className(), attese[i].classe);
        QVERIFY(!f->isVisible());
        // Only the splash row has a null title. Its title is checked in two parts at the end,
        // because it contains the author's name from Programma.
        if (attese[i].titolo)
            QCOMPARE(f->windowTitle(), QString::fromUtf8(attese[i].titolo));
        // A row with {} holds a default QSize, which is -1 by -1 and so counts as empty. That
        // sends the row to the working-window branch, where the inner panel is measured and not
        // the window.
        if (attese[i].misura.isEmpty()) {
            QVERIFY(qobject_cast<FinestraLavoro *>(f));
            QCOMPARE(static_cast<FinestraLavoro *>(f)->pannello()->size(), QSize(995, 692));
        } else {
            QVERIFY(qobject_cast<Dialogo *>(f));
            // Minimum and maximum are both compared, because a dialog cannot be resized only when
            // the two are equal.
            QCOMPARE(f->minimumSize(), attese[i].misura);
            QCOMPARE(f->maximumSize(), attese[i].misura);
        }
    }
    // Screen readers and automation find every control by a name.
    for (QWidget *f : finestre)
        for (QWidget *controllo : f->findChildren<QWidget *>()) {
            // Only controls the user operates are checked: buttons, single-line fields and plain
            // text fields. Labels and containers are passed over.
            const bool comando = qobject_cast<QAbstractButton *>(controllo) || qobject_cast<QLineEdit *>(controllo)
                                 || qobject_cast<QPlainTextEdit *>(controllo);
            // Qt's own parts of a composite control (a calendar's corner button) are its business.
            if (!comando || controllo->objectName().isEmpty()
                || controllo->objectName().startsWith(QLatin1String("qt_")))
                continue;
            const auto *pulsante = qobject_cast<QAbstractButton *>(controllo);
            // A button may do without an accessible name if it shows a text, which serves as its
            // name. For a field the text is only its content, so there the accessible name is
            // required.
            QVERIFY2(!controllo->accessibleName().isEmpty() || (pulsante && !pulsante->text().isEmpty()),
                     qPrintable(controllo->objectName() + QLatin1Char(' ')
                                + QLatin1String(controllo->metaObject()->className())));
        }
    QVERIFY(frmSplash()->windowTitle().startsWith(QLatin1String(" Varnelio - ")));
    QVERIFY(frmSplash()->windowTitle().contains(Programma::NomeAutore));
}

void TestAvvio::nessunFileToccatoAllAvvio() {
    // Nothing but init has run in this test, so an entry found here comes from the set-up itself.
    QCOMPARE(QDir(m_ambiente->cartella()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
}

void TestAvvio::schermataDiAvvio() {
    // The section is in capitals here and in mixed case in the second file, and the subtitle is in
    // quotes that must not reach the screen. Both spellings have to be read.
    m_ambiente->scriviFile(
        NomiFile::Archivio,
        "[DATABASE]\r\nNome Archivio=Biblioteca di casa\r\nSottotitolo Archivio=\"Libri e riviste\"\r\n");
    Logo::salva(QImage(QSize(300, 200), QImage::Format_RGB32), m_ambiente->file(NomiFile::Logo));
    frmAvvio()->mostra();
    QCOMPARE(frmAvvio()->titNomeArchivio->text(), QStringLiteral("Biblioteca di casa"));
    QCOMPARE(frmAvvio()->titSottotitolo->text(), QStringLiteral("Libri e riviste"));
    QCOMPARE(frmAvvio()->imgLogo->immagine().size(), QSize(300, 200));
    // Read again at every showing.
    frmAvvio()->hide();
    // This file has no subtitle line, so the empty subtitle expected below also shows that "Libri
    // e riviste" is not kept from the first showing.
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\n");
    frmAvvio()->mostra();
    QCOMPARE(frmAvvio()->titNomeArchivio->text(), QStringLiteral("Rubrica"));
    QCOMPARE(frmAvvio()->titSottotitolo->text(), QString());
}

void TestAvvio::immaginePredefinita_data() {
    QTest::addColumn<QByteArray>("logo");
    QTest::newRow("senza Logo.bmp") << QByteArray();
    // The length is given because the fourth byte is zero: without it the array would stop after
    // three bytes. The 4 bytes before the text and its 20 characters make 24.
    QTest::newRow("Logo.bmp rovinato") << QByteArray("BM\x10\x00 not a bitmap at all", 24);
    // A broken copy: the header is whole, the pixel data is cut short.
    QBuffer bitmap;
    bitmap.open(QIODevice::WriteOnly);
    QImage(QSize(300, 200), QImage::Format_RGB32).save(&bitmap, "bmp");
    // Half of the bytes, counted from the start, keeps the header with its promise of 300 by 200
    // pixels but not all the rows.
    QTest::newRow("Logo.bmp troncato") << bitmap.data().left(bitmap.data().size() / 2);
}

void TestAvvio::immaginePredefinita() {
    QFETCH(QByteArray, logo);
    // The empty array stands for a missing file: nothing is written, so the folder has no logo at
    // all.
    if (!logo.isEmpty())
        m_ambiente->scriviFile(NomiFile::Logo, logo);
    frmAvvio()->mostra();
    QCOMPARE(frmAvvio()->imgLogo->immagine(), Disegni::ImmaginePredefinita());
    // The size is also fixed in numbers, since the comparison above would still pass if the
    // built-in picture itself changed.
    QCOMPARE(frmAvvio()->imgLogo->immagine().size(), QSize(912, 409));
    // Without "Archivio.ini" the titles are empty.
    QCOMPARE(frmAvvio()->titNomeArchivio->text(), QString());
    QCOMPARE(frmAvvio()->titSottotitolo->text(), QString());
    // Falling back to the built-in picture is silent: no message may be shown for a missing or
    // broken logo.
    QVERIFY(Messaggi::Mostrati().isEmpty());
}

void TestAvvio::immagineVerticaleIntera() {
    Logo::salva(QImage(QSize(200, 818), QImage::Format_RGB32), m_ambiente->file(NomiFile::Logo));
    frmAvvio()->mostra();
    // The picture is shrunk to fit the height and centred: 409 / 818 is one half, so 200 becomes
    // 100 wide, and (912 - 100) / 2 leaves 406 on the left.
    QCOMPARE(frmAvvio()->imgLogo->areaDisegnata(), QRect(406, 0, 100, 409));
}

void TestAvvio::informazioniECollegamenti() {
    frmAvvio()->mostra();
    // Registered before the click, which returns only after the window is closed. Without the
    // click on btnChiudi at the end, the test would wait there.
    QuandoModale([](QWidget *w) {
        auto *info = qobject_cast<TfrmInfo *>(w);
        QVERIFY(info);
        QCOMPARE(info->parentWidget(), frmAvvio());
        QCOMPARE(info->lnkWeb->text(), Programma::EmailAutore);
        QTest::mouseClick(info->imgEmail, Qt::LeftButton);
        info->btnChiudi->click();
    });
    frmAvvio()->imgInfo->click();
    QCOMPARE(Programma::CollegamentoPosta(),
             QStringLiteral("\"mailto:") + Programma::EmailAutore
                 + QStringLiteral("?subject=Software Varnelio&body=Salve, desidererei avere le seguenti informazioni "
                                  "sul software in oggetto:\""));
    // The link text carries its own quotation marks, so it is compared after TMisc::Destinazione
    // has turned it into a URL. The list must hold exactly this one entry.
    QCOMPARE(m_ambiente->aperti, QList<QUrl>{TMisc::Destinazione(Programma::CollegamentoPosta())});
    QCOMPARE(m_ambiente->aperti[0].scheme(), QStringLiteral("mailto"));

    // Emptied so that the mail link is not counted with the web links below.
    m_ambiente->aperti.clear();
    QuandoModale([](QWidget *w) {
        auto *splash = qobject_cast<TfrmSplash *>(w);
        QVERIFY(splash);
        QTest::mouseClick(splash->lnkWeb, Qt::LeftButton);
        splash->btnChiudi->click();
    });
    frmAvvio()->imgCopyright->click();
    frmAvvio()->imgSitoWeb->click();
    // One entry comes from the link in the splash window and one from the icon on the start
    // screen. The extra parentheses keep the comma inside the braces from splitting the macro's
    // arguments.
    QCOMPARE(m_ambiente->aperti, (QList<QUrl>{QUrl(Programma::SitoWeb), QUrl(Programma::SitoWeb)}));
}

void TestAvvio::guidaDaOgniArgomento() {
    frmAvvio()->mostra();
    QString titolo, testo;
    // Capturing by reference works because the click below does not return before this has run, so
    // both strings are filled when they are compared.
    QuandoModale([&](QWidget *w) {
        auto *guida = qobject_cast<TfrmGuida *>(w);
        QVERIFY(guida);
        titolo = guida->lblTitolo->text();
        testo = guida->txtGuida->toPlainText();
        QVERIFY(guida->txtGuida->isReadOnly());
        QTest::mouseClick(guida->imgPDF, Qt::LeftButton);
        guida->btnChiudi->click();
    });
    frmAvvio()->imgGuida->click();
    QCOMPARE(titolo, QStringLiteral("Uno sguardo a Varnelio."));
    QVERIFY(testo.startsWith(TestiGuida::Paragrafo('A')));
    QVERIFY(testo.contains(QLatin1String("VARNELIO")));
    QCOMPARE(m_ambiente->aperti, QList<QUrl>{QUrl::fromLocalFile(m_ambiente->file(NomiFile::Guida))});
    QVERIFY(!QApplication::activeModalWidget());

    // A second guide from another window shows only its own topic.
    QuandoModale([&](QWidget *w) {
        auto *guida = qobject_cast<TfrmGuida *>(w);
        titolo = guida->lblTitolo->text();
        testo = guida->txtGuida->toPlainText();
        guida->btnChiudi->click();
    });
    MostraGuida(frmDatabase(), TestiGuida::Argomento::Database);
    QCOMPARE(titolo, QStringLiteral("Gestione Database."));
    // Twelve is the number of keys of this topic in testiDellaGuida, "HIJdKLMNOPkc". The text
    // field gives line ends back as a single \n, while TestiGuida::Testo separates paragraphs with
    // \r\n\r\n.
    QCOMPARE(testo.split(QStringLiteral("\n\n")).size(), 12);
}

void TestAvvio::testiDellaGuida() {
    using A = TestiGuida::Argomento;
    const struct {
        A argomento;
        const char *titolo;
        // One character for each paragraph, in the order of the text. Case matters: 'd' and 'D'
        // are different paragraphs.
        const char *chiavi;
    } argomenti[] = {
        {A::Avvio, "Uno sguardo a Varnelio.", "ABCEFGIKLMdNOabPeijkQRSTUVfW"},
        {A::Impostazioni, "Impostazioni schermata di avvio e campi di testo.", "CDEFahbeijkG"},
        {A::Database, "Gestione Database.", "HIJdKLMNOPkc"},
        {A::Esportazione, "Esportazione database in Microsoft Excel.", "XYZg"},
        {A::Riepilogo, "Ricerca schede per intervallo di tempo.", "RSTU"},
    };
    for (const auto &a : argomenti) {
        QCOMPARE(TestiGuida::Titolo(a.argomento), QString::fromUtf8(a.titolo));
        const QString testo = TestiGuida::Testo(a.argomento);
        const QStringList paragrafi = testo.split(QStringLiteral("\r\n\r\n"));
        // "RSTU", for instance, must give four paragraphs. A blank line inside a paragraph would
        // raise the count, and the equality also keeps a.chiavi[i] in range below.
        QCOMPARE(paragrafi.size(), int(qstrlen(a.chiavi)));
        QVERIFY(!testo.endsWith(u'\n'));
        for (int i = 0; i < paragrafi.size(); ++i) {
            const QString paragrafo = TestiGuida::Paragrafo(a.chiavi[i]);
            QVERIFY(!paragrafo.isEmpty());
            // The settings topic opens E with a sentence of its own.
            if (a.argomento == A::Impostazioni && a.chiavi[i] == 'E')
                QVERIFY(paragrafi[i].endsWith(paragrafo) && paragrafi[i] != paragrafo);
            else
                QCOMPARE(paragrafi[i], paragrafo);
        }
    }
    QVERIFY(TestiGuida::Paragrafo('V').contains(QLatin1String("VARNELIO")));
}

void TestAvvio::areeDiLavoroETornoAllAvvio() {
    frmAvvio()->mostra();
    for (PulsanteImmagine *pulsante : {frmAvvio()->cmdDatabase, frmAvvio()->cmdImpostazioni, frmAvvio()->cmdClienti}) {
        pulsante->click();
        QVERIFY(!frmAvvio()->isVisible());
        // Only a starting value, so that "area" is never left unset when there is a window. The
        // loop then replaces it with a visible one, and the checks after it reject the start
        // screen or a hidden window.
        QWidget *area = QApplication::topLevelWidgets().value(0);
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible())
                area = w;
        QVERIFY(area != frmAvvio());
        QVERIFY(area->isVisible());
        area->close(); // the title bar's close button
        QVERIFY(!area->isVisible());
        // Also the condition for the next round, which clicks another button of the start screen.
        QVERIFY(frmAvvio()->isVisible());
    }
}

void TestAvvio::menuImpostazioniSegueIlTag() {
    const struct {
        const char *tag;
        // A plain function pointer is enough, as the lambdas capture nothing. The casts give the
        // three window types one return type.
        QWidget *(*destinazione)();
    } casi[] = {
        {"campi", [] { return static_cast<QWidget *>(frmImpostaCampi()); }},
        {"start", [] { return static_cast<QWidget *>(frmImpostaAvvio()); }},
        {"avvio", [] { return static_cast<QWidget *>(frmAvvio()); }},
    };
    for (const auto &caso : casi) {
        frmMenuImpostazioni()->mostra();
        // The text of this label decides which window opens when the menu closes, so it is set
        // after mostra and before close.
        frmMenuImpostazioni()->lblMemory->setText(QString::fromLatin1(caso.tag));
        frmMenuImpostazioni()->close();
        QVERIFY(caso.destinazione()->isVisible());
        // Hidden again so that, in the "avvio" case, the start screen seen later was really opened
        // by the second close.
        caso.destinazione()->hide();
        // Closing puts the label back to "avvio", which is why the second close, with no tag set,
        // leads to the start screen.
        QCOMPARE(frmMenuImpostazioni()->lblMemory->text(), QStringLiteral("avvio"));
        // Closed again without a tag: back to the start screen.
        frmMenuImpostazioni()->mostra();
        frmMenuImpostazioni()->close();
        QVERIFY(frmAvvio()->isVisible());
        frmAvvio()->hide();
    }
}

void TestAvvio::terminaDalLogin() {
    frmPassword()->show();
    // The click is passed as a function so that IlProgrammaTermina can run it and report whether
    // the program ended.
    QVERIFY(IlProgrammaTermina([] { frmPassword()->cmdEsci->click(); }));
    QVERIFY(!frmPassword()->isVisible());
}

void TestAvvio::terminaDallAvvio_data() {
    QTest::addColumn<bool>("barraDelTitolo");
    QTest::newRow("icona di uscita") << false;
    QTest::newRow("chiusura dalla barra del titolo") << true;
}

void TestAvvio::terminaDallAvvio() {
    QFETCH(bool, barraDelTitolo);
    frmAvvio()->mostra();
    // The exit icon and the title bar's close button must both end the program, unlike in the
    // working windows, where closing leads back to the start screen.
    QVERIFY(IlProgrammaTermina([barraDelTitolo] {
        if (barraDelTitolo)
            frmAvvio()->close();
        else
            frmAvvio()->imgEsci->click();
    }));
}

QTEST_MAIN(TestAvvio)
#include "tst_avvio.moc"

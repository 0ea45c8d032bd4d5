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
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "Password.h"
#include "Registro.h"
#include "Storico.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

namespace {

QByteArray schede(const QStringList &cognomi) {
    QByteArray dati;
    for (const QString &c : cognomi) {
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, c);
        dati.append(reinterpret_cast<const char *>(&s), sizeof s);
    }
    return dati;
}

} // namespace

class TestFinestraCopie : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void creaERipristinaDallaFinestra();
    void copiaAllaChiusuraEPromemoria();
    void svuotaStorico();

private:
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestFinestraCopie::init() {
    m_ambiente = std::make_unique<Ambiente>();
    m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Rossi"), QStringLiteral("Bianchi")}));
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\n");
}

void TestFinestraCopie::cleanup() { m_ambiente.reset(); }

void TestFinestraCopie::creaERipristinaDallaFinestra() {
    // A copy made by hand is listed; a restore over a changed archive, confirmed, brings
    // back its cards, keeps a copy of the state it replaced, and leads to the login.
    const QByteArray copiate = m_ambiente->leggiFile(NomiFile::Database);
    Passa(frmAvvio(), frmMenuImpostazioni());
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmCopieSicurezza *>(w);
        QVERIFY(f);
        QCOMPARE(f->lblCartella->text(), QDir::toNativeSeparators(CopieDelProgramma::CartellaPredefinita()));
        f->btnCreaCopia->click();
        QCOMPARE(f->grdCopie->model()->rowCount(), 1);
        QCOMPARE(f->grdCopie->model()->index(0, 1).data().toString(), QStringLiteral("Rubrica"));
        QCOMPARE(f->grdCopie->model()->index(0, 2).data().toString(), QStringLiteral("2"));
        QCOMPARE(f->grdCopie->model()->index(0, 4).data().toString(), QStringLiteral("a mano"));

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
    QCOMPARE(mostrati.size(), 2);
    QVERIFY(mostrati[0].testo.startsWith(QStringLiteral("Ripristinare la copia del ")));
    QVERIFY(mostrati[1].testo.contains(QStringLiteral(", con 2 schede.")));
    QVERIFY(frmPassword()->isVisible());
    const auto copie = Copie::Elenca(CopieDelProgramma::CartellaPredefinita());
    QCOMPARE(copie.size(), std::size_t(2));
    QCOMPARE(copie[0].manifesto.motivo, Copie::Motivo::PrimaDelRipristino);
    QCOMPARE(copie[0].manifesto.schede, 1);
}

void TestFinestraCopie::copiaAllaChiusuraEPromemoria() {
    // At closing a copy is made only when the archive changed since the newest one; a
    // failure is said and shown on the start screen until a copy succeeds again.
    const QString cartella = CopieDelProgramma::CartellaPredefinita();
    const auto quante = [&] { return Copie::Elenca(cartella).size(); };
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(1));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(1));
    QVERIFY(CopieDelProgramma::DaRicordare(QDateTime::currentDateTime()).breve.isEmpty());
    QVERIFY(CopieDelProgramma::DaRicordare(QDateTime::currentDateTime().addDays(8))
                .breve.startsWith(QStringLiteral("Ultima copia di sicurezza: ")));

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
    i = CopieDelProgramma::Leggi();
    QVERIFY(i.ultimoErrore.isValid());
    i.cartella = cartella;
    QVERIFY(CopieDelProgramma::Scrivi(i));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(2));
    frmAvvio()->mostra();
    QCOMPARE(frmAvvio()->lblPromemoria->text(), QString());

    m_ambiente->scriviFile(NomiFile::Database, schede({QStringLiteral("Neri")}));
    i = CopieDelProgramma::Leggi();
    i.automatica = false;
    QVERIFY(CopieDelProgramma::Scrivi(i));
    CopieDelProgramma::AllaChiusura();
    QCOMPARE(quante(), std::size_t(2));
}

void TestFinestraCopie::svuotaStorico() {
    // The window says how many versions go, and after the confirmation none is left.
    for (const char *nuovo : {"Uno", "Due"}) {
        TArchivio a(m_ambiente->file(NomiFile::Database));
        a.Apri();
        TScheda s{};
        CampoDaTesto(s, Campo::Campo01, QString::fromLatin1(nuovo));
        a.ScriviScheda(1, s);
    }
    TfrmCopieSicurezza f;
    f.mostra();
    QCOMPARE(f.lblStorico->text().left(23), QStringLiteral("2 versioni precedenti, "));
    Messaggi::Azzera();
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    f.btnSvuotaStorico->click();
    QVERIFY(Messaggi::Mostrati()[0].testo.startsWith(QStringLiteral("Eliminare tutte le 2 versioni precedenti")));
    QCOMPARE(Storico::Dimensione(m_ambiente->file(NomiFile::Database)).versioni, 0);
    QVERIFY(!f.btnSvuotaStorico->isEnabled());
}

QTEST_MAIN(TestFinestraCopie)
#include "tst_finestracopie.moc"

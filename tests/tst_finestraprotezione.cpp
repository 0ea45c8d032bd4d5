// The encryption as the user meets it: "Protezione dei dati" in the settings, the
// recovery key shown once, the login of an encrypted archive (also without its key file,
// or with another password than the store's), "Password dimenticata?", the lock by
// command and by inactivity, a damaged card in the card window, the export's warning.
#include "Ambiente.h"
#include "Archivio.h"
#include "ArchivioPassword.h"
#include "Avvio.h"
#include "Blocco.h"
#include "CambiaPassword.h"
#include "CartellaProgramma.h"
#include "ChiaveRecupero.h"
#include "ChiaviArchivio.h"
#include "ChiediPassword.h"
#include "CopieDelProgramma.h"
#include "Database.h"
#include "ExpDatabase.h"
#include "FileChiavi.h"
#include "Inattivita.h"
#include "MenuImpostazioni.h"
#include "Messaggi.h"
#include "Password.h"
#include "Protezione.h"
#include "ProtezioneDati.h"
#include "RecuperaPassword.h"
#include "Registro.h"
#include "MemoriaProtetta.h"
#include "Profilo.h"
#include "Copie.h"
#include "DepositoAllegati.h"
#include "SegnoCifratura.h"
#include "Sigillo.h"
#include "Storico.h"
#include "ListaSchede.h"
#include "TabellaSchede.h"
#include "TrovaDatabase.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QProgressDialog>
#include <QRandomGenerator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString Password = QStringLiteral("Prova 1");

TScheda scheda(const QString &cognome) {
    TScheda s{};
    CampoDaTesto(s, Campo::Campo01, cognome);
    CampoDaTesto(s, Campo::Codice, QStringLiteral("AMICI"));
    CampoDaTesto(s, Campo::Data, QStringLiteral("03/01/2027"));
    ScriviSegnalato(s, false);
    return s;
}

bool messaggioCon(const QString &testo) {
    for (const Messaggi::Mostrato &m : Messaggi::Mostrati())
        if (m.testo.contains(testo))
            return true;
    return false;
}

// What the recovery key window asks back: the group that enables "Continua".
void confermaLaChiave(TfrmChiaveRecupero *f, QString *chiave = nullptr) {
    const QStringList gruppi = f->lblChiave->text().split(u'-');
    QCOMPARE(gruppi.size(), 6);
    if (chiave)
        *chiave = f->lblChiave->text();
    for (const QString &g : gruppi) {
        f->txtConferma->setText(g.toLower());
        if (f->cmdContinua->isEnabled())
            break;
    }
    QVERIFY(f->cmdContinua->isEnabled());
    f->cmdContinua->click();
}

} // namespace

class TestFinestraProtezione : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void cifraETogliDallaFinestra();
    void cifraturaInterrottaComeLaInterrompeUnUtente_data();
    void cifraturaInterrottaComeLaInterrompeUnUtente();
    void passwordInizialeCambiataPrima();
    void bloccaChiudeOgniFinestraETieneLaBozza();
    void bloccaNonLasciaTestiInMemoria();
    void bloccoDopoInattivita();
    void maiSoloSceltoConLaChiave();
    void accessoSenzaFileDelleChiaviEPasswordDimenticata();
    void copiaRipristinataConUnAltraPassword();
    void passwordDimenticataInChiaro();
    void schedaDanneggiataNellaFinestraDelleSchede();
    void schedeInChiaroMesseAlPostoDiQuelleCifrate();
    void archivioDelFormatoPrecedenteAggiornatoAllAccesso();
    void esportazioneAvvisaCheIlFileNonECifrato();

private:
    QString carte() const { return m_ambiente->file(NomiFile::Database); }
    // Encrypted without the windows; the recovery key comes back.
    QString cifra();
    void accedi(const QString &password);
    std::unique_ptr<Ambiente> m_ambiente;
};

void TestFinestraProtezione::init() {
    m_ambiente = std::make_unique<Ambiente>();
    m_ambiente->scriviFile(NomiFile::Archivio, "[Database]\r\nNome Archivio=Rubrica\r\n");
    ArchivioPassword(m_ambiente->file(NomiFile::Password)).imposta(Password);
    TArchivio a(carte());
    a.Apri();
    for (const char *c : {"Rossi", "Bianchi", "Verdi"})
        a.AccodaScheda(scheda(QString::fromLatin1(c)));
    Messaggi::Azzera();
}

void TestFinestraProtezione::cleanup() {
    Inattivita::Ferma();
    Inattivita::PerProva(0);
    m_ambiente.reset();
    Sigillo::DimenticaTutte();
    RegistroIndice::Dimentica();
}

QString TestFinestraProtezione::cifra() {
    const ChiaviArchivio::CodiceRecupero codice = ChiaviArchivio::CodiceRecupero::Nuovo();
    if (!Protezione::Cifra(m_ambiente->cartella(), PasswordNormalizzata(Password), codice, {}).riuscito())
        return {};
    Sigillo::DimenticaTutte();
    return codice.inGruppi();
}

void TestFinestraProtezione::accedi(const QString &password) {
    frmPassword()->mostraVuota();
    frmPassword()->txtPassword->setText(password);
    frmPassword()->cmdOKClick();
}

void TestFinestraProtezione::cifraETogliDallaFinestra() {
    Passa(frmAvvio(), frmMenuImpostazioni());
    QString chiave;
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmProtezioneDati *>(w);
        QVERIFY(f);
        QCOMPARE(f->lblStato->text(), QStringLiteral("Le schede di questo archivio non sono cifrate."));
        QVERIFY(f->btnCifra->isVisible() && !f->btnTogliCifratura->isVisible());
        QCOMPARE(f->spnBloccaDopo->value(), 0); // never, for a plain archive
        // The password asked again, then the recovery key, confirmed by one of its groups.
        QuandoModale([&](QWidget *p) {
            auto *chiedi = qobject_cast<TfrmChiediPassword *>(p);
            QVERIFY(chiedi);
            QVERIFY(!chiedi->chkRecupero->isVisible());
            chiedi->txtPassword->setText(Password);
            QuandoModale([&](QWidget *k) {
                auto *finestra = qobject_cast<TfrmChiaveRecupero *>(k);
                QVERIFY(finestra);
                confermaLaChiave(finestra, &chiave);
            });
            chiedi->cmdOK->click();
        });
        f->btnCifra->click();
        QCOMPARE(f->lblStato->text(), QStringLiteral("Le schede di questo archivio sono cifrate."));
        QVERIFY(f->btnTogliCifratura->isVisible() && !f->btnCifra->isVisible());
        QCOMPARE(f->spnBloccaDopo->value(), 10);
        QVERIFY(messaggioCon(QStringLiteral("L'archivio è cifrato")));
        // The lock's time, changed from never by the encryption, is said.
        QVERIFY(messaggioCon(QStringLiteral("L'archivio si blocca da solo dopo 10 minuti senza attività (si può "
                                            "cambiare in «Blocca dopo» di questa finestra).")));
        // The plain copy made first is the one left in the clear.
        QVERIFY(f->btnEliminaCopie->isVisible());
        FormatoSchede formato;
        QCOMPARE(FormatoSchede::DelFile(carte(), formato), FormatoSchede::Stato::Sigillato);
        QVERIFY(!m_ambiente->leggiFile(NomiFile::Database).contains("Bianchi"));
        // Right after the encryption there is no encrypted copy yet: one is made and checked
        // before the plain one goes, and the question says what stays.
        Messaggi::AccodaRisposta(QMessageBox::Yes);
        f->btnEliminaCopie->click();
        QVERIFY(!f->btnEliminaCopie->isVisible());
        QVERIFY(messaggioCon(QStringLiteral("Eliminare la copia di sicurezza in chiaro di questo archivio, fatta prima "
                                            "della cifratura?\n\nResta la copia di sicurezza cifrata.")));
        const std::vector<Copie::CopiaTrovata> rimaste = Copie::Elenca(CopieDelProgramma::Leggi().cartella);
        QCOMPARE(rimaste.size(), std::size_t(1));
        QVERIFY(rimaste.front().manifesto.cifrata);
        QVERIFY(Copie::Verifica(rimaste.front().percorso).riuscito());

        // And back, the password asked again and the step confirmed.
        QuandoModale([&](QWidget *p) {
            auto *chiedi = qobject_cast<TfrmChiediPassword *>(p);
            QVERIFY(chiedi);
            chiedi->txtPassword->setText(QStringLiteral("prova 1"));
            chiedi->cmdOK->click();
        });
        Messaggi::AccodaRisposta(QMessageBox::Yes);
        f->btnTogliCifratura->click();
        QCOMPARE(f->lblStato->text(), QStringLiteral("Le schede di questo archivio non sono cifrate."));
        f->btnChiudi->click();
    });
    frmMenuImpostazioni()->btnProtezioneDatiClick();
    QVERIFY(chiave.size() == 29);
    QVERIFY(!QFileInfo::exists(FileChiavi::Percorso(carte())));
    QVERIFY(m_ambiente->leggiFile(NomiFile::Database).contains("Bianchi"));
    // The copies made on the way, both encrypted: the one that took the plain copy's place,
    // and the one before taking the encryption away.
    const std::vector<Copie::CopiaTrovata> copie = Copie::Elenca(CopieDelProgramma::Leggi().cartella);
    QCOMPARE(int(copie.size()), 2);
    QVERIFY(copie[0].manifesto.cifrata && copie[1].manifesto.cifrata);
    QVERIFY(copie[0].manifesto.motivo == Copie::Motivo::PrimaDellaDecifratura
            || copie[1].manifesto.motivo == Copie::Motivo::PrimaDellaDecifratura);
}

void TestFinestraProtezione::cifraturaInterrottaComeLaInterrompeUnUtente_data() {
    QTest::addColumn<bool>("conEsc");
    QTest::newRow("clic su Interrompi") << false;
    QTest::newRow("Esc") << true;
}

void TestFinestraProtezione::cifraturaInterrottaComeLaInterrompeUnUtente() {
    // Stopped while a large attachment is being sealed (after the copy), by a real click or
    // key: the archive stays plain, whole, with nothing of the conversion left.
    QFETCH(bool, conEsc);
    QByteArray grande(192 << 20, Qt::Uninitialized);
    QRandomGenerator(11).fillRange(reinterpret_cast<quint32 *>(grande.data()), grande.size() / 4);
    QDir().mkpath(m_ambiente->file("Documenti_Allegati"));
    m_ambiente->scriviFile("Documenti_Allegati/grande.bin", grande);
    const QByteArray impronta = QCryptographicHash::hash(grande, QCryptographicHash::Sha256);
    grande.clear();
    const QByteArray carteLette = m_ambiente->leggiFile(NomiFile::Database);
    const QString nuovi = m_ambiente->file(NomiFile::Sostituzione);
    TfrmProtezioneDati f(frmMenuImpostazioni());
    f.show();
    Messaggi::Azzera();
    bool fermata = false;
    QTimer guarda;
    guarda.setInterval(2);
    QObject::connect(&guarda, &QTimer::timeout, [&] {
        QWidget *avanzamento = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<QProgressDialog *>(w) && w->isVisible())
                avanzamento = w;
        // In the middle of the large attachment: its sealed copy begun in the new folder.
        if (!avanzamento || fermata
            || QDir(nuovi + QStringLiteral("/Documenti_Allegati")).entryList(QDir::Files | QDir::Hidden).isEmpty())
            return;
        fermata = true;
        if (conEsc)
            TastoVero(avanzamento, Qt::Key_Escape);
        else
            ClicVero(avanzamento->findChild<QPushButton *>());
    });
    QuandoModale([&](QWidget *p) {
        auto *chiedi = qobject_cast<TfrmChiediPassword *>(p);
        QVERIFY(chiedi);
        chiedi->txtPassword->setText(Password);
        QuandoModale([&](QWidget *k) {
            guarda.start();
            confermaLaChiave(qobject_cast<TfrmChiaveRecupero *>(k));
        });
        chiedi->cmdOK->click();
    });
    f.btnCifra->click();
    guarda.stop();
    QVERIFY2(fermata, "the conversion was not seen under way");
    QCOMPARE(f.panInfo->text(), QStringLiteral("Operazione interrotta: nulla è stato cambiato."));
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QCOMPARE(f.lblStato->text(), QStringLiteral("Le schede di questo archivio non sono cifrate."));
    QVERIFY(!ChiaviArchivio::Cifrato(carte()));
    QVERIFY(!QFileInfo::exists(nuovi));
    QCOMPARE(m_ambiente->leggiFile(NomiFile::Database), carteLette);
    QCOMPARE(
        QCryptographicHash::hash(m_ambiente->leggiFile("Documenti_Allegati/grande.bin"), QCryptographicHash::Sha256),
        impronta);
    QCOMPARE(QDir(m_ambiente->file("Documenti_Allegati")).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("grande.bin")});
}

void TestFinestraProtezione::passwordInizialeCambiataPrima() {
    // The initial password, which the guide gives everyone, would open the cards: the
    // window leads to the change of password first, and nothing is encrypted.
    ArchivioPassword(m_ambiente->file(NomiFile::Password)).imposta(QStringLiteral(VARNELIO_PASSWORD_INIZIALE));
    Passa(frmAvvio(), frmMenuImpostazioni());
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmProtezioneDati *>(w);
        QVERIFY(f);
        Messaggi::AccodaRisposta(QMessageBox::Yes);
        f->btnCifra->click();
        QVERIFY(!f->isVisible());
    });
    frmMenuImpostazioni()->btnProtezioneDatiClick();
    QVERIFY(messaggioCon(QStringLiteral("ancora quella iniziale dell'installazione")));
    QTRY_VERIFY(frmCambiaPassword()->isVisible());
    QVERIFY(!frmMenuImpostazioni()->isVisible());
    QVERIFY(!ChiaviArchivio::Cifrato(carte()));
}

void TestFinestraProtezione::bloccaChiudeOgniFinestraETieneLaBozza() {
    cifra();
    accedi(Password);
    QVERIFY(frmAvvio()->isVisible());
    FormatoSchede formato;
    FormatoSchede::DelFile(carte(), formato);
    QVERIFY(Sigillo::Trova(formato.id()));
    Passa(frmAvvio(), frmDatabase());
    frmDatabase()->cmdPrimoClick();
    frmDatabase()->txtCampo[1]->setText(QStringLiteral("Maria, scritto e non salvato"));
    // Locked with a dialog open over the card window: it closes too.
    QuandoModale([](QWidget *) { BloccaArchivio(); });
    frmDatabase()->cmdTrovaClick();
    QTRY_VERIFY(frmPassword()->isVisible());
    QVERIFY(!frmDatabase()->isVisible() && !frmAvvio()->isVisible());
    QVERIFY(!QApplication::activeModalWidget());
    QVERIFY(frmPassword()->lblBloccato->isVisible());
    QVERIFY(frmPassword()->lblBloccato->text().startsWith(QStringLiteral("Archivio bloccato alle")));
    QVERIFY(!Sigillo::Trova(formato.id())); // the key is gone from memory
    QVERIFY(frmDatabase()->txtCampo[0]->text().isEmpty() && frmDatabase()->txtCampo[1]->text().isEmpty());
    // Nothing opens until the password is typed again; then the draft is there, sealed.
    TArchivio chiuso(carte());
    QVERIFY_THROWS_EXCEPTION(ErroreArchivio, chiuso.Apri());
    accedi(Password);
    QVERIFY(frmAvvio()->isVisible() && !frmPassword()->lblBloccato->isVisible());
    TArchivio a(carte());
    a.Apri();
    const Storico::Versioni v = Storico::DellaScheda(carte(), 1, a.LeggiScheda(1));
    QCOMPARE(int(v.voci.size()), 1);
    QCOMPARE(v.voci[0].tipo, Storico::Tipo::Bozza);
    TScheda bozza;
    QVERIFY(Storico::Leggi(carte(), v.voci[0], bozza));
    QCOMPARE(TestoDaCampo(bozza, Campo::Campo02), QStringLiteral("Maria, scritto e non salvato"));
    QVERIFY(!m_ambiente->leggiFile(NomiFile::Storico).contains("Maria"));
}

namespace {

// Texts no source holds, made at run time: what the memory may hold of them came from the cards.
QByteArray segreto(const char *tipo) {
    return QByteArray(tipo) + QByteArray::number(QRandomGenerator::global()->generate64(), 36).toUpper();
}

// Cards with those texts, appended in a frame of its own that is gone when it returns.
Q_NEVER_INLINE void accodaSegrete(const QString &carte, const std::vector<QByteArray> &testi) {
    TArchivio a(carte);
    a.Apri();
    for (const QByteArray &t : testi)
        a.AccodaScheda(scheda(QString::fromLatin1(t)));
}

} // namespace

// After the lock, nothing the user saw or typed of the cards is left in the program's
// memory: not the cards browsed, nor a saved edit, nor an unsaved draft.
void TestFinestraProtezione::bloccaNonLasciaTestiInMemoria() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("under the address sanitizer the program does not wipe what it frees (the sanitizer's allocator keeps "
          "freed blocks aside), and its shadow memory is too large to scan");
#endif
    cifra();
    accedi(Password);
    QVERIFY(frmAvvio()->isVisible());
    std::vector<QByteArray> testi = {segreto("LETTA"), segreto("ALTRA"), segreto("SALVATA"), segreto("DIGITATA")};
    accodaSegrete(carte(), {testi[0], testi[1]});
    Passa(frmAvvio(), frmDatabase());
    frmDatabase()->cmdUltimoClick();
    frmDatabase()->cmdIndietroClick();
    frmDatabase()->txtCampo[1]->setText(QString::fromLatin1(testi[2]));
    frmDatabase()->cmdSalvaClick();
    frmDatabase()->cmdAvantiClick();
    frmDatabase()->txtCampo[2]->setText(QString::fromLatin1(testi[3]));
    // The export's grid shows every card (its rows read as they are drawn).
    TfrmExpDatabase esporta(frmDatabase());
    esporta.show();
    for (int riga = 0; riga < esporta.tabella->rowCount(); ++riga)
        QVERIFY(!esporta.tabella->data(esporta.tabella->index(riga, 1), Qt::DisplayRole).toString().isEmpty());
    // Found with the find window, its rows shown, and locked while it is open.
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmTrovaDatabase *>(w);
        QVERIFY(f);
        f->txtCampo[0]->setText(QString::fromLatin1(testi[1].left(5)));
        f->btnCerca->click();
        QVERIFY(f->lstRecords->righe() > 0);
        for (int i = 0; i < f->lstRecords->righe(); ++i)
            QVERIFY(!f->lstRecords->elenco().riga(i).isEmpty());
        BloccaArchivio();
    });
    frmDatabase()->cmdTrovaClick();
    QTRY_VERIFY(frmPassword()->isVisible());
    QCoreApplication::processEvents(); // what the lock leaves to the event loop
    std::vector<QByteArray> aghi;
    for (const QByteArray &t : testi) {
        aghi.push_back(t);
        const QString utf16 = QString::fromLatin1(t);
        aghi.push_back(QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2));
    }
    for (const QByteArray &ago : aghi) {
        const std::vector<quintptr> dove = PresenzeInMemoria(ago, aghi);
        QVERIFY2(dove.empty(), qPrintable(QStringLiteral("%1 volte, la prima a %2 (%3)")
                                              .arg(dove.size())
                                              .arg(dove.empty() ? 0 : dove[0], 0, 16)
                                              .arg(QString::fromLatin1(FlagsDellaMappa(reinterpret_cast<const void *>(
                                                  dove.empty() ? 0 : dove[0]))))));
    }
}

void TestFinestraProtezione::bloccoDopoInattivita() {
    cifra();
    Inattivita::PerProva(300);
    accedi(Password);
    QVERIFY(frmAvvio()->isVisible());
    const qint64 storico = QFileInfo(Storico::Percorso(carte())).size();
    // Input starts the time again; without it the archive locks itself.
    QTest::qWait(200);
    QTest::mouseMove(frmAvvio(), QPoint(10, 10));
    QTest::qWait(200);
    QVERIFY(frmAvvio()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(frmPassword()->isVisible(), 3000);
    QVERIFY(!frmAvvio()->isVisible());
    QVERIFY(!Inattivita::Attiva());
    // The card window was never opened: nothing typed, no draft kept.
    QCOMPARE(QFileInfo(Storico::Percorso(carte())).size(), storico);
}

// A line written into the settings by hand never keeps an encrypted archive open for ever;
// "mai" chosen in the window with the key open holds.
void TestFinestraProtezione::maiSoloSceltoConLaChiave() {
    cifra();
    const auto scrivi = [&](const QString &minuti) {
        FileProfilo(m_ambiente->file(NomiFile::Archivio))
            .scrivi(QStringLiteral("Protezione"), QStringLiteral("Blocca dopo minuti"), minuti);
    };
    for (const QString &scritto : {QStringLiteral("0"), QStringLiteral("-5"), QStringLiteral("mai")}) {
        scrivi(scritto);
        QCOMPARE(Inattivita::Minuti(), 10);
    }
    scrivi(QStringLiteral("100000"));
    QCOMPARE(Inattivita::Minuti(), 480);
    accedi(Password);
    Inattivita::ImpostaMinuti(0);
    QCOMPARE(Inattivita::Minuti(), 0);
    const QString mai = FileProfilo(m_ambiente->file(NomiFile::Archivio)).leggi(QStringLiteral("Protezione"), QStringLiteral("Mai"));
    QVERIFY(!mai.isEmpty());
    Inattivita::ImpostaMinuti(5);
    QCOMPARE(Inattivita::Minuti(), 5);
    scrivi(QStringLiteral("0"));
    QCOMPARE(Inattivita::Minuti(), 10);
    Inattivita::ImpostaMinuti(0);
    Sigillo::DimenticaTutte(); // locked: the mark cannot be told, the lock stays on
    QCOMPARE(Inattivita::Minuti(), 10);
}

void TestFinestraProtezione::accessoSenzaFileDelleChiaviEPasswordDimenticata() {
    const QString chiave = cifra();
    QVERIFY(QFile::remove(FileChiavi::Percorso(carte())));
    accedi(Password);
    QVERIFY(!frmAvvio()->isVisible());
    QVERIFY(messaggioCon(QStringLiteral("manca o è danneggiato")));
    QVERIFY(messaggioCon(QStringLiteral("chiave di recupero")));
    // The recovery key, typed as one reads it off the sheet, sets a new password.
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmRecuperaPassword *>(w);
        QVERIFY(f);
        f->txtChiave->setText(QStringLiteral("0000-0000-0000-0000-0000-0000"));
        f->txtPasswordNew->setText(QStringLiteral("Nuova 2"));
        f->txtConferma->setText(QStringLiteral("Nuova 2"));
        f->cmdOK->click();
        QVERIFY(messaggioCon(QStringLiteral("chiave di recupero errata")));
        f->txtChiave->setText(chiave.toLower().replace(u'-', u' '));
        f->cmdOK->click();
        QVERIFY(f->reimpostata());
    });
    frmPassword()->btnPasswordDimenticataClick();
    accedi(Password);
    QVERIFY(messaggioCon(QStringLiteral("Attenzione: password errata.")));
    accedi(QStringLiteral("nuova 2"));
    QVERIFY(frmAvvio()->isVisible());
    TArchivio a(carte());
    a.Apri();
    QCOMPARE(TestoDaCampo(a.LeggiScheda(3), Campo::Campo01), QStringLiteral("Verdi"));
}

void TestFinestraProtezione::copiaRipristinataConUnAltraPassword() {
    // The store's password is another than the one the cards are encrypted with (a copy
    // restored, a store replaced): that one is asked once, then the store's opens them.
    cifra();
    ArchivioPassword(m_ambiente->file(NomiFile::Password)).imposta(QStringLiteral("Altra 3"));
    QuandoModale([&](QWidget *w) {
        auto *f = qobject_cast<TfrmChiediPassword *>(w);
        QVERIFY(f);
        QVERIFY(f->chkRecupero->isVisible());
        f->txtPassword->setText(Password);
        f->cmdOK->click();
    });
    accedi(QStringLiteral("Altra 3"));
    QVERIFY(frmAvvio()->isVisible());
    std::shared_ptr<const Sigillo::Chiave> chiave;
    QCOMPARE(ChiaviArchivio::Apri(carte(), PasswordNormalizzata(QStringLiteral("altra 3")), chiave),
             ChiaviArchivio::Esito::Aperta);
    QCOMPARE(ChiaviArchivio::Apri(carte(), PasswordNormalizzata(Password), chiave), ChiaviArchivio::Esito::Errata);
}

void TestFinestraProtezione::passwordDimenticataInChiaro() {
    frmPassword()->btnPasswordDimenticataClick();
    QVERIFY(messaggioCon(QStringLiteral("non è cifrato, e non ha quindi una chiave di recupero")));
}

void TestFinestraProtezione::schedaDanneggiataNellaFinestraDelleSchede() {
    cifra();
    // One byte of card 2 changed (flipped: a byte written over might be the same by chance).
    QFile f(carte());
    const qint64 dove = FormatoSchede::DimensioneTesta + Sigillo::DimensioneSlot + 200;
    char byte = 0;
    QVERIFY(f.open(QIODevice::ReadWrite) && f.seek(dove) && f.getChar(&byte) && f.seek(dove));
    QVERIFY(f.putChar(char(byte ^ 0x5A)));
    f.close();
    accedi(Password);
    Passa(frmAvvio(), frmDatabase());
    frmDatabase()->cmdPrimoClick();
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("Rossi"));
    Messaggi::Azzera();
    frmDatabase()->cmdAvantiClick();
    QVERIFY(messaggioCon(QStringLiteral("la scheda 2 è danneggiata")));
    QCOMPARE(frmDatabase()->lblPosizione->text(), QStringLiteral("2"));
    QVERIFY(frmDatabase()->txtCampo[0]->text().isEmpty());
    frmDatabase()->cmdAvantiClick();
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("Verdi"));
    // Typed again and saved over, it is whole again.
    frmDatabase()->cmdIndietroClick();
    frmDatabase()->txtCampo[0]->setText(QStringLiteral("Bianchi di nuovo"));
    frmDatabase()->txtCodice->setText(QStringLiteral("AMICI"));
    frmDatabase()->txtData->setText(QStringLiteral("04/01/2027"));
    frmDatabase()->cmdSalvaClick();
    TArchivio a(carte());
    a.Apri();
    QCOMPARE(TestoDaCampo(a.LeggiScheda(2), Campo::Campo01), QStringLiteral("Bianchi di nuovo"));
}

void TestFinestraProtezione::schedeInChiaroMesseAlPostoDiQuelleCifrate() {
    // The plain card file of before the encryption put back by hand, the key file gone too.
    QFile prima(carte());
    QVERIFY(prima.open(QIODevice::ReadOnly));
    const QByteArray inChiaro = prima.readAll();
    prima.close();
    cifra();
    QVERIFY(SegnoCifratura::Atteso(carte()));
    m_ambiente->scriviFile(NomiFile::Database, inChiaro);
    accedi(Password);
    QVERIFY(frmAvvio()->isVisible());
    QVERIFY(messaggioCon(QStringLiteral("oppure non è cifrato come dovrebbe")));
    QVERIFY(messaggioCon(QStringLiteral("Non è stata trovata alcuna copia di sicurezza")));
    // No card is read as plain, none written.
    Messaggi::Azzera();
    Passa(frmAvvio(), frmDatabase());
    frmDatabase()->cmdNuovoClick();
    frmDatabase()->txtCampo[0]->setText(QStringLiteral("Scritta in chiaro"));
    frmDatabase()->txtCodice->setText(QStringLiteral("AMICI"));
    frmDatabase()->txtData->setText(QStringLiteral("04/01/2027"));
    frmDatabase()->cmdSalvaClick();
    QVERIFY(messaggioCon(QStringLiteral("nulla viene letto o scritto in chiaro")));
    QFile dopo(carte());
    QVERIFY(dopo.open(QIODevice::ReadOnly));
    QCOMPARE(dopo.readAll(), inChiaro);
    // With the key file gone as well, the settings' mark still says it.
    QVERIFY(QFile::remove(FileChiavi::Percorso(carte())));
    Messaggi::Azzera();
    frmPassword()->mostraVuota();
    accedi(Password);
    QVERIFY(messaggioCon(QStringLiteral("manca o è danneggiato")));
}

// An archive encrypted in the earlier format is sealed anew at its login, after a backup
// copy, and every card, version and attachment opens as before.
void TestFinestraProtezione::archivioDelFormatoPrecedenteAggiornatoAllAccesso() {
    const QDir fixture(QStringLiteral(FIXTURES "/cifrato-2026"));
    for (const char *nome : {"Archivio.ini", "Chiavi.pro", "Database.pro", "Storico.pro", "unins000.dll"}) {
        QFile f(fixture.filePath(QString::fromLatin1(nome)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        m_ambiente->scriviFile(nome, f.readAll());
    }
    QVERIFY(QDir(m_ambiente->cartella()).mkdir(QStringLiteral("Documenti_Allegati")));
    for (const QString &nome : QDir(fixture.filePath(QStringLiteral("Documenti_Allegati"))).entryList(QDir::Files))
        QVERIFY(QFile::copy(fixture.filePath(QStringLiteral("Documenti_Allegati/") + nome),
                            m_ambiente->file(NomiFile::Allegati) + nome));
    QVERIFY(Protezione::DaAggiornare(m_ambiente->cartella()));
    accedi(QStringLiteral("Segreta 1"));
    QVERIFY(frmAvvio()->isVisible());
    QVERIFY(Messaggi::Mostrati().isEmpty());
    QVERIFY(!Protezione::DaAggiornare(m_ambiente->cartella()));
    const std::vector<Copie::CopiaTrovata> copie = Copie::Elenca(CopieDelProgramma::Leggi().cartella);
    QCOMPARE(int(copie.size()), 1);
    QCOMPARE(copie[0].manifesto.motivo, Copie::Motivo::PrimaDellaCifratura);
    Passa(frmAvvio(), frmDatabase());
    frmDatabase()->cmdPrimoClick();
    QCOMPARE(frmDatabase()->txtCampo[0]->text(), QStringLiteral("Rossi Mario"));
    TArchivio a(carte());
    a.Apri();
    const TScheda prima = a.LeggiScheda(1);
    QVERIFY(DepositoAllegati::Lettura(DepositoAllegati(carte()), TestoDaCampo(prima, Campo::File01)).aperta());
}

void TestFinestraProtezione::esportazioneAvvisaCheIlFileNonECifrato() {
    cifra();
    accedi(Password);
    TfrmExpDatabase esporta(frmDatabase());
    esporta.show();
    Messaggi::AccodaRisposta(QMessageBox::Yes); // "può richiedere diversi minuti"
    Messaggi::AccodaRisposta(QMessageBox::No);  // the file would not be encrypted
    esporta.cmdEsportaClick();
    QVERIFY(messaggioCon(QStringLiteral("il file esportato non lo sarà")));
    QVERIFY(!QFileInfo::exists(m_ambiente->file(NomiFile::Esportazione)));
    // Written after all, it is for its owner alone, also over a file others could read.
    m_ambiente->scriviFile(NomiFile::Esportazione, "vecchia");
    QVERIFY(QFile::setPermissions(m_ambiente->file(NomiFile::Esportazione),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther | QFile::ReadGroup));
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    Messaggi::AccodaRisposta(QMessageBox::Yes);
    esporta.cmdEsportaClick();
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(m_ambiente->file(NomiFile::Esportazione)).constData(), &st), 0);
    QCOMPARE(st.st_mode & 07777, mode_t(0600));
}

QTEST_MAIN(TestFinestraProtezione)
#include "tst_finestraprotezione.moc"

#include "Database.h"

#include "AllegaCartella.h"
#include "AnteprimaPrev.h"
#include "Archivio.h"
#include "Avvio.h"
#include "Calendario.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "ExpDatabase.h"
#include "FiltroCodifica.h"
#include "Forme.h"
#include "Guida.h"
#include "Messaggi.h"
#include "PostiCampi.h"
#include "Profilo.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "RigaScheda.h"
#include "Segnalati.h"
#include "StampaDatabase.h"
#include "Suggerimenti.h"
#include "Testo.h"
#include "TrovaDatabase.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>

namespace {

const QString ArchivioVuoto = QStringLiteral("L'archivio non contiene nessuna scheda.");

struct Comando {
    PulsanteImmagine *TfrmDatabase::*pulsante;
    const char *nome;
    const char *icona;
    const char *suggerimento;
    void (TfrmDatabase::*azione)();
    QKeySequence scorciatoia;
};

// The button row, left to right, in its eight white tiles.
const QList<QList<Comando>> Gruppi = {
    {{&TfrmDatabase::cmdNuovo, "cmdNuovo", "nuovo", "Prepara la schermata per la registrazione di una nuova scheda.",
      &TfrmDatabase::cmdNuovoClick, QKeySequence(Qt::CTRL | Qt::Key_N)},
     {&TfrmDatabase::cmdDuplica, "cmdDuplica", "duplica",
      "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
      &TfrmDatabase::cmdDuplicaClick, QKeySequence(Qt::CTRL | Qt::Key_D)},
     {&TfrmDatabase::cmdSalva, "cmdSalva", "salva", "Salva la scheda corrente in archivio.",
      &TfrmDatabase::cmdSalvaClick, QKeySequence(Qt::CTRL | Qt::Key_S)},
     {&TfrmDatabase::cmdTrova, "cmdTrova", "trova", "Trova una scheda in archivio.", &TfrmDatabase::cmdTrovaClick,
      QKeySequence(Qt::CTRL | Qt::Key_F)}},
    {{&TfrmDatabase::cmdFile, "cmdFile", "allega", "Allega file alla scheda corrente.", &TfrmDatabase::cmdFileClick,
      QKeySequence(Qt::CTRL | Qt::Key_L)}},
    {{&TfrmDatabase::cmdAnteprima, "cmdAnteprima", "anteprima", "Visualizza l'anteprima di stampa.",
      &TfrmDatabase::cmdAnteprimaClick, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
    {{&TfrmDatabase::cmdStampa, "cmdStampa", "stampa", "Stampa la scheda corrente.", &TfrmDatabase::cmdStampaClick,
      QKeySequence(Qt::CTRL | Qt::Key_P)}},
    {{&TfrmDatabase::cmdSegnalati, "cmdSegnalati", "bandiera", "Visualizza il riepilogo dei record segnalati.",
      &TfrmDatabase::cmdSegnalatiClick, QKeySequence(Qt::CTRL | Qt::Key_G)}},
    {{&TfrmDatabase::cmdPrimo, "cmdPrimo", "primo", "Visualizza la prima scheda in archivio.",
      &TfrmDatabase::cmdPrimoClick, QKeySequence(Qt::ALT | Qt::Key_Home)},
     {&TfrmDatabase::cmdIndietro, "cmdIndietro", "indietro", "Visualizza la scheda precedente in archivio.",
      &TfrmDatabase::cmdIndietroClick, QKeySequence(Qt::ALT | Qt::Key_Left)},
     {&TfrmDatabase::cmdAvanti, "cmdAvanti", "avanti", "Visualizza la scheda successiva in archivio.",
      &TfrmDatabase::cmdAvantiClick, QKeySequence(Qt::ALT | Qt::Key_Right)},
     {&TfrmDatabase::cmdUltimo, "cmdUltimo", "ultimo", "Visualizza l'ultima scheda in archivio.",
      &TfrmDatabase::cmdUltimoClick, QKeySequence(Qt::ALT | Qt::Key_End)}},
    {{&TfrmDatabase::cmdEsporta, "cmdEsporta", "esporta",
      "Esporta le schede in archivio in un file di Microsoft Excel.", &TfrmDatabase::cmdEsportaClick,
      QKeySequence(Qt::CTRL | Qt::Key_E)}},
    {{&TfrmDatabase::cmdGuida, "cmdGuida", "guida", "Visualizza la guida in linea.", &TfrmDatabase::cmdGuidaClick,
      QKeySequence(Qt::Key_F1)},
     {&TfrmDatabase::cmdEsci, "cmdEsci", "esci", "Esci dalla schermata di lavoro corrente.",
      &TfrmDatabase::cmdEsciClick, QKeySequence(Qt::CTRL | Qt::Key_W)}},
};

constexpr int LatoPulsante = 37;
constexpr int AltezzaPulsante = 39;
constexpr QSize MisuraSegnalati(148, 32);
constexpr int LarghezzaPosizione = 60;

QString nomeCampo(const char *prefisso, int n) { return QString::asprintf("%s%02d", prefisso, n); }

QLabel *nascosta(QWidget *p, const QString &nome) {
    auto *etichetta = new QLabel(p);
    etichetta->setObjectName(nome);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->hide();
    return etichetta;
}

} // namespace

TfrmDatabase::TfrmDatabase(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Gestione Database"), proprietario) {
    setObjectName(QStringLiteral("frmDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    auto *piastrella = new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);

    // Status line first, so that every hint can go to it.
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(10, 652, 975, 32), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per archiviare una nuova scheda..."));
    panInfo = suggerimenti->panInfo();

    creaPulsanti(p, suggerimenti);

    auto *fascia = new Rettangolo(p, "bkgTitolo", QRect(10, 68, 975, 40), Qt::white, QColor(0x8FB0CF), 4);
    titNomeArchivio = Controlli::Etichetta(fascia, "titNomeArchivio", QString(), QRect(0, 0, 975, 40),
                                           Caratteri::Arial(22, true), QColor(0x1E90FF), Qt::AlignCenter);
    auto *sezione1 = new Rettangolo(p, "shpSezione01", QRect(10, 120, 975, 281), Qt::white, Qt::white, 6);
    auto *sezione2 = new Rettangolo(p, "shpSezione02", QRect(10, 408, 975, 220), Qt::white, Qt::white, 6);
    sezione1->impostaBordo(QColor(0x9DB7D1));
    sezione2->impostaBordo(QColor(0x9DB7D1));

    creaCampi(p);

    suggerimenti->suggerisci(chkSegnala,
                             QStringLiteral("Aggiungi la scheda corrente all'elenco dei record segnalati."));
    suggerimenti->suggerisci(txtData,
                             QStringLiteral("Premi un tasto qualsiasi per importare una data dal calendario."));
    for (QWidget *sfondo :
         {static_cast<QWidget *>(this), p, static_cast<QWidget *>(piastrella), static_cast<QWidget *>(fascia),
          static_cast<QWidget *>(titNomeArchivio), static_cast<QWidget *>(sezione1), static_cast<QWidget *>(sezione2)})
        suggerimenti->azzeraSopra(sfondo);
}

void TfrmDatabase::creaPulsanti(QWidget *p, RigaSuggerimenti *suggerimenti) {
    constexpr int margine = 8, spazio = 3, distanza = 14, yTessera = 4, altezzaTessera = 49;
    int x = 9;
    for (const QList<Comando> &gruppo : Gruppi) {
        int larghezza = 2 * margine - spazio;
        for (const Comando &c : gruppo)
            larghezza += (c.pulsante == &TfrmDatabase::cmdSegnalati ? MisuraSegnalati.width() : LatoPulsante) + spazio;
        if (gruppo.size() == 4 && gruppo.front().pulsante == &TfrmDatabase::cmdPrimo)
            larghezza += LarghezzaPosizione + spazio;
        auto *tessera = new Rettangolo(p, "shpTessera", QRect(x, yTessera, larghezza, altezzaTessera), Qt::white,
                                       QColor(0xF1F5F9), 6);
        tessera->impostaBordo(QColor(0xA9BFD4));
        suggerimenti->azzeraSopra(tessera);
        int xp = x + margine;
        for (const Comando &c : gruppo) {
            const bool segnalati = c.pulsante == &TfrmDatabase::cmdSegnalati;
            const QSize misura = segnalati ? MisuraSegnalati : QSize(LatoPulsante, AltezzaPulsante);
            const QPixmap immagine =
                segnalati ? Disegni::PulsanteConTesto(misura, QString::fromLatin1(c.icona), QStringLiteral("Segnalati"))
                          : Disegni::Icona(QString::fromLatin1(c.icona), QSize(32, 32));
            const QString suggerimento = QString::fromUtf8(c.suggerimento);
            auto *pulsante = new PulsanteImmagine(
                p, c.nome, QRect(QPoint(xp, yTessera + (altezzaTessera - misura.height()) / 2), misura), immagine,
                suggerimento);
            this->*c.pulsante = pulsante;
            pulsante->setToolTip(suggerimento + QStringLiteral("  (") + c.scorciatoia.toString(QKeySequence::NativeText)
                                 + u')');
            suggerimenti->suggerisci(pulsante, suggerimento);
            connect(pulsante, &QAbstractButton::clicked, this, c.azione);
            auto *scorciatoia = new QShortcut(c.scorciatoia, this);
            connect(scorciatoia, &QShortcut::activated, this, c.azione);
            xp += misura.width() + spazio;
            if (c.pulsante == &TfrmDatabase::cmdIndietro) {
                lblPosizione =
                    Controlli::Etichetta(p, "lblPosizione", QString(), QRect(xp, yTessera + 12, LarghezzaPosizione, 25),
                                         Caratteri::Verdana(14, true), QColor(0x1C3D63), Qt::AlignCenter);
                lblPosizione->setAccessibleName(QStringLiteral("Numero della scheda"));
                xp += LarghezzaPosizione + spazio;
            }
        }
        x += larghezza + distanza;
    }
}

void TfrmDatabase::creaCampi(QWidget *p) {
    const QFont titoli = Caratteri::Verdana(12);
    const QFont caselle = Caratteri::Verdana(12, true);
    const QColor coloreTitoli(0x1F3F66);
    for (int n = 1; n <= NumeroCampiTesto; ++n) {
        const PostoCampo &posto = PostiCampi[n - 1];
        titCampo.append(Controlli::Etichetta(p, qPrintable(nomeCampo("titCampo", n)), QString(),
                                             QRect(posto.x, posto.y - 22, posto.larghezza, 20), titoli, coloreTitoli));
        QLineEdit *casella =
            Controlli::Casella(p, qPrintable(nomeCampo("txtCampo", n)), QRect(posto.x, posto.y, posto.larghezza, 22),
                               caselle, QStringLiteral("Campo %1").arg(n));
        casella->setMaxLength(collocazione(campoTesto(n)).capacita);
        Evidenziazione::per(casella);
        txtCampo.append(casella);
    }
    auto titoloInLinea = [&](const char *nome, const QString &testo, int x) {
        QLabel *titolo = Controlli::Etichetta(p, nome, testo, QRect(x, 598, 0, 22), titoli, coloreTitoli);
        titolo->setFixedHeight(22);
        return titolo;
    };
    titCodice = titoloInLinea("titCodice", QStringLiteral("Codice:"), 28);
    txtCodice = Controlli::Casella(p, "txtCodice", QRect(82, 598, 212, 22), caselle, QStringLiteral("Codice"));
    titData = titoloInLinea("titData", QStringLiteral("Data:"), 307);
    txtData = Controlli::Casella(p, "txtData", QRect(350, 598, 120, 22), caselle, QStringLiteral("Data"));
    titNote = titoloInLinea("titNote", QStringLiteral("Note:"), 488);
    txtNote = Controlli::Casella(p, "txtNote", QRect(530, 598, 435, 22), caselle, QStringLiteral("Note"));
    txtCodice->setMaxLength(collocazione(Campo::Codice).capacita);
    txtData->setMaxLength(collocazione(Campo::Data).capacita);
    txtNote->setMaxLength(collocazione(Campo::Note).capacita);
    txtData->setReadOnly(true);
    txtData->setAlignment(Qt::AlignCenter);
    txtData->installEventFilter(this);
    for (QLineEdit *casella : {txtCodice, txtData, txtNote})
        Evidenziazione::per(casella);
    for (QLineEdit *casella : txtCampo + QList<QLineEdit *>{txtCodice, txtNote})
        FiltroCodifica::applica(casella, panInfo);

    auto *icoSegnala = new Immagine(p, "icoSegnala", QRect(851, 374, 26, 22));
    icoSegnala->impostaImmagine(Disegni::Icona(QStringLiteral("bandiera"), QSize(26, 22)).toImage());
    chkSegnala = new QCheckBox(QStringLiteral("Segnala"), p);
    chkSegnala->setObjectName(QStringLiteral("chkSegnala"));
    chkSegnala->setGeometry(882, 374, 89, 22);
    chkSegnala->setFont(Caratteri::Verdana(12, true));
    chkSegnala->setCursor(Qt::PointingHandCursor);

    auto *faldoni = new Immagine(p, "icoFaldoni", QRect(25, 147, 94, 83));
    faldoni->impostaImmagine(Disegni::Icona(QStringLiteral("faldoni"), faldoni->size()).toImage());
    auto *ragazza = new Immagine(p, "imgGirl", QRect(28, 424, 49, 52));
    ragazza->impostaImmagine(Disegni::Icona(QStringLiteral("persona"), ragazza->size()).toImage());

    for (int n = 1; n <= 3; ++n) {
        lblFile.append(nascosta(p, nomeCampo("lblFile", n)));
        lblDesc.append(nascosta(p, nomeCampo("lblDesc", n)));
    }

    QList<QWidget *> catena(txtCampo.begin(), txtCampo.end());
    catena << txtCodice << txtData;
    CatenaInvio::collega(catena, false);
    CatenaInvio::collega(txtNote, txtCampo.front());
}

void TfrmDatabase::FormShow() {
    {
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        titNomeArchivio->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")));
        for (int n = 1; n <= NumeroCampiTesto; ++n) {
            const QString titolo = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n));
            titCampo[n - 1]->setText(titolo);
            txtCampo[n - 1]->setAccessibleName(titolo.isEmpty() ? QStringLiteral("Campo %1").arg(n) : titolo);
        }
    }
    svuotaScheda();
    activateWindow();
    txtCampo.front()->setFocus();
}

void TfrmDatabase::FormClose() { Passa(this, frmAvvio()); }

void TfrmDatabase::svuotaScheda() {
    for (QLineEdit *casella : txtCampo)
        casella->clear();
    txtCodice->clear();
    txtData->clear();
    txtNote->clear();
    chkSegnala->setChecked(false);
    for (QLabel *etichetta : lblFile + lblDesc)
        etichetta->clear();
    lblPosizione->clear();
}

void TfrmDatabase::mostraScheda(const TScheda &scheda, int numero) {
    auto metti = [](QLineEdit *casella, const QString &testo) {
        casella->setText(testo);
        casella->setCursorPosition(0); // a long text shows its beginning
    };
    for (int n = 1; n <= NumeroCampiTesto; ++n)
        metti(txtCampo[n - 1], TestoDaCampo(scheda, campoTesto(n)));
    metti(txtCodice, TestoDaCampo(scheda, Campo::Codice));
    metti(txtData, TestoDaCampo(scheda, Campo::Data));
    metti(txtNote, TestoDaCampo(scheda, Campo::Note));
    if (const auto segnalato = LeggiSegnalato(scheda)) // anything else leaves the box as it was
        chkSegnala->setChecked(*segnalato);
    for (int n = 1; n <= 3; ++n) {
        lblFile[n - 1]->setText(TestoDaCampo(scheda, campoFile(n)));
        lblDesc[n - 1]->setText(TestoDaCampo(scheda, campoDescrizione(n)));
    }
    lblPosizione->setText(QString::number(numero));
}

void TfrmDatabase::mostraNumero(TArchivio &archivio, int numero) { mostraScheda(archivio.LeggiScheda(numero), numero); }

void TfrmDatabase::richiamaScheda(const QString &riga, int numero) {
    const QString cercata = Testo::Rifila(riga);
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        // One read: the card the row was made from, if it still makes that row.
        if (numero >= 1 && numero <= archivio.NumeroSchede()) {
            const TScheda scheda = archivio.LeggiScheda(numero);
            if (Testo::Rifila(RigaScheda(scheda)) == cercata) {
                mostraScheda(scheda, numero);
                archivio.Chiudi();
                return;
            }
        }
        // The file changed meanwhile: the row decides, and of equal rows the last stays.
        archivio.Apri();
        while (!archivio.Fine()) {
            int letta = 0;
            const TScheda &scheda = archivio.LeggiSuccessiva(letta);
            if (Testo::Rifila(RigaScheda(scheda)) == cercata)
                mostraScheda(scheda, letta);
        }
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        // A recall that fails says nothing; what was already shown stays.
    }
}

TScheda TfrmDatabase::schedaDaiControlli() const {
    TScheda scheda{};
    for (int n = 1; n <= NumeroCampiTesto; ++n)
        CampoDaTesto(scheda, campoTesto(n), txtCampo[n - 1]->text());
    CampoDaTesto(scheda, Campo::Codice, txtCodice->text());
    CampoDaTesto(scheda, Campo::Data, txtData->text());
    CampoDaTesto(scheda, Campo::Note, txtNote->text());
    ScriviSegnalato(scheda, chkSegnala->isChecked());
    for (int n = 1; n <= 3; ++n) {
        CampoDaTesto(scheda, campoFile(n), lblFile[n - 1]->text());
        CampoDaTesto(scheda, campoDescrizione(n), lblDesc[n - 1]->text());
    }
    return scheda;
}

QList<RigaReport> TfrmDatabase::righePerLaStampa() const {
    QList<RigaReport> righe;
    for (int n = 0; n < NumeroCampiTesto; ++n)
        righe.append({titCampo[n]->text(), txtCampo[n]->text()});
    righe.append({titCodice->text(), txtCodice->text()});
    righe.append({titData->text(), txtData->text()});
    righe.append({titNote->text(), txtNote->text()});
    righe.append({QStringLiteral("Segnalato:"), chkSegnala->isChecked() ? TestoSegnalato : TestoNonSegnalato});
    return righe;
}

// --- browsing ----------------------------------------------------------------------------------

bool TfrmDatabase::usaArchivio(const std::function<QString(TArchivio &)> &lavoro) {
    QString messaggio;
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        messaggio = lavoro(archivio);
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        Messaggi::Errore(Messaggi::AccessoArchivio);
        return false;
    }
    if (!messaggio.isEmpty())
        Messaggi::Informazione(messaggio);
    return true;
}

void TfrmDatabase::cmdPrimoClick() {
    usaArchivio([this](TArchivio &archivio) {
        if (archivio.NumeroSchede() == 0)
            return ArchivioVuoto;
        mostraNumero(archivio, 1);
        return QString();
    });
}

void TfrmDatabase::cmdUltimoClick() {
    usaArchivio([this](TArchivio &archivio) {
        const int schede = archivio.NumeroSchede();
        if (schede == 0)
            return ArchivioVuoto;
        mostraNumero(archivio, schede);
        return QString();
    });
}

void TfrmDatabase::cmdAvantiClick() {
    usaArchivio([this](TArchivio &archivio) {
        if (Testo::Rifila(lblPosizione->text()).isEmpty())
            lblPosizione->setText(QStringLiteral("0"));
        const int numero = Testo::Rifila(lblPosizione->text()).toInt();
        const int schede = archivio.NumeroSchede();
        if (schede == 0) {
            lblPosizione->clear();
            return ArchivioVuoto;
        }
        if (numero < schede) // at the last card, or beyond: nothing changes
            mostraNumero(archivio, numero + 1);
        return QString();
    });
}

void TfrmDatabase::cmdIndietroClick() {
    usaArchivio([this](TArchivio &archivio) {
        const QString posizione = Testo::Rifila(lblPosizione->text());
        if (posizione == QLatin1String("1")) // at the first card: not even counted
            return QString();
        if (archivio.NumeroSchede() == 0)
            return ArchivioVuoto;
        mostraNumero(archivio, posizione.isEmpty() ? 1 : posizione.toInt() - 1);
        return QString();
    });
}

// --- new, save, duplicate ----------------------------------------------------------------------

void TfrmDatabase::cmdNuovoClick() {
    svuotaScheda();
    txtCampo.front()->setFocus();
}

void TfrmDatabase::cmdSalvaClick() {
    const struct {
        QLineEdit *casella;
        const char *avviso;
    } obbligatori[] = {
        {txtCampo.front(), "Attenzione: per salvare la scheda è necessario compilare il primo campo del database."},
        {txtCodice, "Attenzione: per salvare la scheda è necessario compilare il campo Codice."},
        {txtData, "Attenzione: per salvare la scheda è necessario compilare il campo Data."},
    };
    for (const auto &o : obbligatori)
        if (Testo::Rifila(o.casella->text()).isEmpty()) {
            Messaggi::Avviso(QString::fromUtf8(o.avviso));
            o.casella->setFocus();
            return;
        }
    usaArchivio([this](TArchivio &archivio) {
        const TScheda scheda = schedaDaiControlli();
        const QString posizione = Testo::Rifila(lblPosizione->text());
        if (!posizione.isEmpty()) {
            const int numero = posizione.toInt();
            archivio.ScriviScheda(numero, scheda);
            lblPosizione->setText(QString::number(numero));
            return QStringLiteral("Le modifiche apportate alla scheda corrente sono state salvate in archivio.");
        }
        lblPosizione->setText(QString::number(archivio.AccodaScheda(scheda)));
        return QStringLiteral("La scheda corrente è stata inserita in archivio.");
    });
}

void TfrmDatabase::cmdDuplicaClick() {
    if (Testo::Rifila(lblPosizione->text()).isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: la duplicazione di una scheda può avvenire soltanto dopo che "
                                        "questa è stata inserita in archivio."));
        return;
    }
    for (QLabel *etichetta : lblFile + lblDesc)
        etichetta->clear();
    lblPosizione->clear();
    // Opening and closing only makes sure the archive can be reached.
    if (!usaArchivio([](TArchivio &) { return QString(); }))
        return;
    txtCampo.front()->setFocus();
    Messaggi::Informazione(
        QStringLiteral("E' ora possibile apportare le proprie modifiche alla scheda corrente.\n\r\n\r"
                       "Al termine premere Salva per inserire la scheda in archivio."));
}

// --- the other windows ---------------------------------------------------------------------------

void TfrmDatabase::cmdTrovaClick() {
    ApriModale<TfrmTrovaDatabase>(this, [](TfrmTrovaDatabase &f) { f.lblMemory->setText(QStringLiteral("database")); });
}

void TfrmDatabase::cmdFileClick() {
    ApriModale<TfrmAllegaCartella>(this, [](TfrmAllegaCartella &f) {
        f.lblMemory->setText(QStringLiteral("database"));
        f.caricaDallaScheda();
    });
}

void TfrmDatabase::cmdAnteprimaClick() { ApriModale<TfrmAnteprimaPrev>(this); }
void TfrmDatabase::cmdStampaClick() { ApriModale<TfrmStampaDatabase>(this); }
void TfrmDatabase::cmdSegnalatiClick() { ApriModale<TfrmSegnalati>(this); }
void TfrmDatabase::cmdEsportaClick() { ApriModale<TfrmExpDatabase>(this); }
void TfrmDatabase::cmdGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Database); }
void TfrmDatabase::cmdEsciClick() { close(); }

// --- the date box --------------------------------------------------------------------------------

bool TfrmDatabase::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == txtData && evento->type() == QEvent::KeyPress) {
        auto *tasto = static_cast<QKeyEvent *>(evento);
        const int k = tasto->key();
        // Moving on with Tab, a modifier on its own, or a command such as Ctrl+C is not a
        // request for a date: the box handles those as any read-only box does.
        const bool soloModificatore =
            k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr;
        const bool comando = tasto->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool cancella = k == Qt::Key_Backspace || k == Qt::Key_Delete;
        if (!cancella && (k == Qt::Key_Tab || k == Qt::Key_Backtab || soloModificatore || comando))
            return false;
        txtDataKeyDown(k);
        return true; // the box never shows the typed character
    }
    return FinestraLavoro::eventFilter(oggetto, evento);
}

void TfrmDatabase::txtDataKeyDown(int tasto) {
    if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
        txtData->clear();
        return;
    }
    ApriModale<TfrmCalendario>(this, [](TfrmCalendario &f) { f.lblMemory->setText(QStringLiteral("database")); });
}

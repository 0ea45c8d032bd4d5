/*
 * Searches the archive by up to ten fields and lists the matching cards. Two panels of the same
 * size share one place: the criteria panel is visible at first, and btnCercaClick swaps it for the
 * results once a read has succeeded. The field titles come from the profile file at every show,
 * while the cards are read only when "Cerca" is pressed. Searching in the list, printing and the
 * double-click all work on the rows that the last search left there.
 */
#include "TrovaDatabase.h"

#include "Annunci.h"
#include "Archivio.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Attesa.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Criteri.h"
#include "Database.h"
#include "Evidenziazione.h"
#include "ListaSchede.h"
#include "IndiceInAttesa.h"
#include "Messaggi.h"
#include "Profilo.h"
#include "Programma.h"
#include "Registro.h"
#include "StampaElenco.h"
#include "RicercaInElenco.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Sets how many titles and boxes are created and how many titles FormShow reads. The layout has
// room for five rows of two: an eleventh field would land at y = 426 and run into the wait text at
// 432.
constexpr int CampiDiRicerca = 10;
using Controlli::Istruzioni;

const QRect AreaFoglio(8, 8, 817, 462);

// Both panels lie in the same place.
QWidget *pannelloSu(QWidget *sotto, const char *nome) {
    // Parented to the other panel's parent, not to the panel itself: as siblings, one can be
    // hidden while the other stays visible. The shared parent also makes the copied geometry valid
    // as it is.
    auto *pannello = new QWidget(sotto->parentWidget());
    pannello->setObjectName(QString::fromLatin1(nome));
    pannello->setGeometry(sotto->geometry());
    return pannello;
}

// Allows 18 pixels of height for each line, so two lines take 36. Word wrap is on only when more
// than one line is asked for.
QLabel *istruzione(QWidget *p, const char *nome, const QString &testo, int y, int righe = 1) {
    QLabel *etichetta = Controlli::Etichetta(p, nome, testo, QRect(24, y, 785, 18 * righe), Caratteri::Verdana(12),
                                             Istruzioni, Qt::AlignLeft | Qt::AlignTop);
    etichetta->setWordWrap(righe > 1);
    return etichetta;
}

} // namespace

TfrmTrovaDatabase::TfrmTrovaDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Trova schede in archivio"), QSize(862, 560), Collocamento::CentroSchermo,
              QSize(833, 529)) {
    setObjectName(QStringLiteral("frmTrovaDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xD9E4EE), QColor(0xFFFFFF));
    panContainer = pannello();
    panAvvio = pannelloSu(panContainer, "panAvvio");
    creaCriteri();
    creaRisultati();
    // Hidden after it is filled, so the dialog opens on the criteria.
    panContainer->hide();
    // Names the window to which a double-click returns the card. This class only reads it, in
    // lstRecordsDblClick.
    lblMemory = Controlli::Memoria(this);
    // Both panels have a closing button of their own, so both are passed, and both creation
    // methods must have run by now.
    Scorciatoie::EscCome(this, {btnAnnulla, btnChiudi});
}

void TfrmTrovaDatabase::creaCriteri() {
    QWidget *p = panAvvio;
    FoglioBianco(p, AreaFoglio);
    lblRigo04 = istruzione(p, "lblRigo04",
                           QStringLiteral("Immettere nei campi prescelti una o più parole consecutive presenti nelle "
                                          "schede da trovare e premere il pulsante Cerca."),
                           22, 2);
    lblRigo05 = istruzione(p, "lblRigo05", QStringLiteral("Lasciare in bianco tutti gli altri campi."), 48);
    lblRigo06 =
        istruzione(p, "lblRigo06",
                   QStringLiteral("Per ogni ricerca è possibile utilizzare uno o più campi contemporaneamente."), 68);
    for (int n = 1; n <= CampiDiRicerca; ++n) {
        // Odd fields go in the left column, even ones in the right, with 58 pixels between rows.
        // Field 5 is in row (5 - 1) / 2 = 2, at x = 80 and y = 252; field 6 shares that row at x =
        // 433.
        const int x = n % 2 ? 80 : 433, y = 136 + 58 * ((n - 1) / 2);
        // The numbered titles stand in until FormShow reads the real ones.
        titCampo.append(Controlli::Etichetta(p, qPrintable(QString::asprintf("titCampo%02d", n)),
                                             QStringLiteral("Campo %1:").arg(n), QRect(x, y - 22, 320, 20),
                                             Caratteri::Verdana(12), Istruzioni));
        QLineEdit *casella =
            Controlli::Casella(p, qPrintable(QString::asprintf("txtCampo%02d", n)), QRect(x, y, 320, 22),
                               Caratteri::Verdana(12, true), QStringLiteral("Campo %1").arg(n));
        Evidenziazione::per(casella);
        txtCampo.append(casella);
    }
    // The boxes are copied into a list of QWidget pointers because a QList of a derived pointer
    // type does not convert to one of the base type.
    CatenaInvio::collega(QList<QWidget *>(txtCampo.begin(), txtCampo.end()), true);
    lblAttendere =
        Controlli::Etichetta(p, "lblAttendere", QStringLiteral("Ricerca schede in corso. Attendere..."),
                             QRect(24, 432, 785, 24), Caratteri::Verdana(13, true), Controlli::CianoScuro, Qt::AlignCenter);
    lblAttendere->hide();
    // Never visible: it has an empty rectangle and only stores the number of criteria written by
    // btnCercaClick.
    lblConta = Controlli::Etichetta(p, "lblConta", QStringLiteral("0"), QRect(), Caratteri::Verdana(12));
    lblConta->hide();
    btnAnnulla =
        Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Chiudi"), QRect(16, 482, 150, 34), Caratteri::Verdana(12));
    btnCerca = Controlli::Pulsante(p, "btnCerca", QStringLiteral("Cerca"), QRect(667, 482, 150, 34),
                                   Caratteri::Verdana(12, true));
    Attesa::mostraAlPremere(btnCerca, lblAttendere);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnAnnullaClick);
    connect(btnCerca, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnCercaClick);
}

void TfrmTrovaDatabase::creaRisultati() {
    QWidget *p = panContainer;
    FoglioBianco(p, AreaFoglio);
    creaRicerca(p, QRect(16, 104, 801, 273));
    CatenaInvio::collega(txtTrova, btnTrova);
    lblRigo03 = RicercaInElenco::aiutoDoppioClic(p, QPoint(24, 388));
    lblTrovate = Controlli::Etichetta(p, "lblTrovate", QStringLiteral("Il presente elenco contiene 0 schede."),
                                      QRect(24, 418, 785, 22), Caratteri::Verdana(13, true), Controlli::CianoScuro);
    Controlli::MostraValore(lblTrovate, QStringLiteral("Numero delle schede trovate"));
    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 482, 150, 34), Caratteri::Verdana(12));
    btnStampa =
        Controlli::Pulsante(p, "btnStampa", QStringLiteral("Stampa"), QRect(667, 482, 150, 34), Caratteri::Verdana(12));
    connect(btnTrova, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnTrovaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnChiudiClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnStampaClick);
    connect(lstRecords, &ListaSchede::doppioClic, this, &TfrmTrovaDatabase::lstRecordsDblClick);
}

void TfrmTrovaDatabase::FormShow() {
    {
        // The inner block ends the profile object's life as soon as the titles are read.
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        for (int n = 1; n <= CampiDiRicerca; ++n) {
            // Keys have two digits and start from 1, the lists from 0: field 3 is read from "Campo
            // 03" and stored at index 2.
            const QString titolo = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n));
            titCampo[n - 1]->setText(titolo);
            // A field without a title has a blank label, so its box falls back to "Campo 3" and
            // still has a name for assistive tools.
            txtCampo[n - 1]->setAccessibleName(titolo.isEmpty() ? QStringLiteral("Campo %1").arg(n) : titolo);
        }
    }
    lstRecords->dimenticaChiave();
    txtTrova->clear();
    lstRecords->clearSelection();
    txtCampo.front()->setFocus();
}

void TfrmTrovaDatabase::FormClose() {
    lstRecords->svuota();
    lblAttendere->hide();
}

// Reads the criteria in box order, so a value's position in the list tells which field it belongs
// to. The panels are swapped only at the end: a stopped or failed read returns early and leaves
// the user on the criteria. A search that finds nothing still switches, with a count of 0.
void TfrmTrovaDatabase::btnCercaClick() {
    QStringList caselle;
    for (QLineEdit *casella : txtCampo)
        caselle.append(casella->text());
    const CriteriRicerca criteri(caselle);
    lblConta->setText(QString::number(criteri.quanti()));
    lstRecords->svuota();
    const IndiceInAttesa::Letto lettura = IndiceInAttesa::Leggi(this, Programma::Cartella().file(NomiFile::Database));
    if (lettura.fermato)
        return; // the criteria stay for another try
    // A non-const copy, so that the index can be moved into Seleziona below; lettura is const and
    // could not give it up.
    TArchivio::Indicizzato letto = lettura.indice;
    if (!letto.errore.empty()) {
        // The criteria stay, and so does the wait text, until the user tries again.
        Messaggi::Semplice(Messaggi::AccessoArchivio);
        return;
    }
    Elenco trovate = Seleziona(std::move(letto.indice), criteri);
    trovate.ordina();
    lstRecords->imposta(std::move(trovate));
    // Counted from the list, because trovate has just been moved away.
    lblTrovate->setText(QStringLiteral("Il presente riepilogo contiene %1 schede.").arg(lstRecords->righe()));
    Annunci::Annuncia(this, lblTrovate->text());
    panContainer->show();
    panAvvio->hide();
    txtTrova->clear();
    // Comes after the swap: hiding the panel that holds the focus makes Qt pass it on, and this
    // call then puts it in the search box.
    txtTrova->setFocus();
}

void TfrmTrovaDatabase::btnAnnullaClick() { chiudi(); }
void TfrmTrovaDatabase::btnChiudiClick() { chiudi(); }
void TfrmTrovaDatabase::btnTrovaClick() { lstRecords->trova(txtTrova->text()); }

void TfrmTrovaDatabase::btnStampaClick() {
    StampaElenco(this, QStringLiteral("Riepilogo Schede"), RigheDellElenco(lstRecords->elenco()));
}

// The card is recalled only if a row is selected and lblMemory, once trimmed, is exactly
// "database", in lower case. In other cases the window just closes. The recall comes first because
// FormClose empties the list.
void TfrmTrovaDatabase::lstRecordsDblClick() {
    const int riga = lstRecords->selezionata();
    if (riga >= 0 && Testo::Rifila(lblMemory->text()) == QLatin1String("database"))
        frmDatabase()->richiamaScheda(lstRecords->elenco().riga(riga), lstRecords->elenco().numero(riga));
    chiudi();
}

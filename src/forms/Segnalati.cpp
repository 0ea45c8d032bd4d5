/*
 * Lists the flagged cards of the archive, with a search box, a print command and a way back to the
 * card window. FormShow reads the whole index, keeps the cards that pass Segnalata, sorts them and
 * hands them to the list; the other methods work on that list. Closing empties it, so no rows are
 * carried over to the next show.
 */
#include "Segnalati.h"

#include "Archivio.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Database.h"
#include "ListaSchede.h"
#include "IndiceInAttesa.h"
#include "Programma.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "StampaElenco.h"
#include "RicercaInElenco.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmSegnalati::TfrmSegnalati(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Riepilogo record segnalati"), QSize(862, 560), Collocamento::CentroSchermo,
              QSize(833, 529)) {
    setObjectName(QStringLiteral("frmSegnalati"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xD9E4EE), QColor(0xFFFFFF));
    QWidget *p = pannello();
    FoglioBianco(p, QRect(8, 8, 817, 462));
    // Must precede the lines that use txtTrova, btnTrova and lstRecords, which are inherited and
    // not created in this constructor.
    creaRicerca(p, QRect(16, 104, 801, 273));
    CatenaInvio::collega(txtTrova, btnTrova);
    lblRigo03 = RicercaInElenco::aiutoDoppioClic(p, QPoint(24, 388));
    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 482, 150, 34), Caratteri::Verdana(12));
    btnStampa =
        Controlli::Pulsante(p, "btnStampa", QStringLiteral("Stampa"), QRect(667, 482, 150, 34), Caratteri::Verdana(12));
    connect(btnTrova, &QPushButton::clicked, this, &TfrmSegnalati::btnTrovaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSegnalati::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
    connect(btnStampa, &QPushButton::clicked, this, &TfrmSegnalati::btnStampaClick);
    connect(lstRecords, &ListaSchede::doppioClic, this, &TfrmSegnalati::lstRecordsDblClick);
}

void TfrmSegnalati::FormShow() {
    lstRecords->dimenticaChiave();
    txtTrova->clear();
    // Silent on a failure: the rows read before it are listed, the focus stays.
    const TArchivio::Indicizzato letto =
        IndiceInAttesa::Leggi(this, Programma::Cartella().file(NomiFile::Database)).indice;
    lstRecords->svuota();
    Elenco segnalate = Seleziona(letto.indice, Segnalata);
    // Sorting comes before the handover: the next line moves the rows into the list, and segnalate
    // must not be used after that.
    segnalate.ordina();
    lstRecords->imposta(std::move(segnalate));
    if (letto.errore.empty())
        txtTrova->setFocus();
}

void TfrmSegnalati::FormClose() { lstRecords->svuota(); }

void TfrmSegnalati::btnChiudiClick() { chiudi(); }
void TfrmSegnalati::btnTrovaClick() { lstRecords->trova(txtTrova->text()); }
void TfrmSegnalati::btnStampaClick() {
    StampaElenco(this, QStringLiteral("Riepilogo record segnalati"), RigheDellElenco(lstRecords->elenco()));
}

// The card is fetched before chiudi, because FormClose empties the list the row comes from. A
// negative row means no selection: nothing is recalled, but the window still closes.
void TfrmSegnalati::lstRecordsDblClick() {
    const int riga = lstRecords->selezionata();
    if (riga >= 0)
        frmDatabase()->richiamaScheda(lstRecords->elenco().riga(riga), lstRecords->elenco().numero(riga));
    chiudi();
}

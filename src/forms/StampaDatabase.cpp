/*
 * Asks for confirmation and prints the card held by the card window. The constructor lays out an
 * explanatory picture and two buttons; btnStampaClick builds the report, lets the user choose a
 * printer and prints.
 */
#include "StampaDatabase.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Database.h"
#include "Disegni.h"
#include "Forme.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Stampante.h"

#include <QPrinter>
#include <QPushButton>

TfrmStampaDatabase::TfrmStampaDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Stampa scheda"), QSize(364, 287), Collocamento::CentroProprietario,
              QSize(364, 287)) {
    setObjectName(QStringLiteral("frmStampaDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x4682B4), QColor(0xFFFFFF));
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", QRect(18, 18, 326, 215), Qt::white);
    imgLogo01 = new Immagine(p, "imgLogo01", QRect(24, 30, 315, 186));
    // Picture and phrases take the same flag and must agree, since the phrases put the picture
    // into words.
    imgLogo01->impostaSpiegazione(Disegni::SpiegazioneStampa(imgLogo01->size(), false), Disegni::FrasiStampa(false));
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 137, 28),
                                     Caratteri::Verdana(12));
    btnStampa = Controlli::Pulsante(p, "btnStampa", QStringLiteral("Stampa"), QRect(208, 243, 137, 28),
                                    Caratteri::Verdana(12, true));
    // The dialog's action, not "Annulla", takes Return and the focus.
    btnStampa->setDefault(true);
    btnStampa->setFocus();
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaDatabase::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    connect(btnStampa, &QPushButton::clicked, this, &TfrmStampaDatabase::btnStampaClick);
}

// The report is built before the printer is chosen, so the card's rows and the time are those of
// the click, however long the choice takes.
void TfrmStampaDatabase::btnStampaClick() {
    const ModelloReport report = ReportScheda(frmDatabase()->righePerLaStampa(), QDateTime::currentDateTime());
    QPrinter stampante(QPrinter::HighResolution);
    // Set before the choice, so that the printer already carries the report's page when the user
    // is asked.
    stampante.setPageLayout(report.pagina.layout());
    // Without a confirmed choice nothing is sent to the printer.
    if (Stampante::Scegli(stampante, this))
        StampaReportScheda(stampante, report);
    chiudi(); // whatever the printing's outcome
}

void TfrmStampaDatabase::btnAnnullaClick() { chiudi(); }

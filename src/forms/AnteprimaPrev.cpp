/*
 * Asks for a confirmation and then opens the print preview of the current card. btnStampaClick
 * builds the report once, from the rows the card window supplies at that moment and the current
 * time, and gives the preview its page layout and a function that draws it.
 */
#include "AnteprimaPrev.h"

#include "Anteprima.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Database.h"
#include "Disegni.h"
#include "Forme.h"
#include "Registro.h"
#include "Scorciatoie.h"

#include <QPrinter>
#include <QPushButton>

TfrmAnteprimaPrev::TfrmAnteprimaPrev(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Anteprima di stampa"), QSize(364, 287), Collocamento::CentroProprietario,
              QSize(364, 287)) {
    setObjectName(QStringLiteral("frmAnteprimaPrev"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x4682B4), QColor(0xFFFFFF));
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", QRect(18, 18, 326, 215), Qt::white);
    imgLogo01 = new Immagine(p, "imgLogo01", QRect(22, 24, 317, 192));
    imgLogo01->impostaSpiegazione(Disegni::SpiegazioneStampa(imgLogo01->size(), true), Disegni::FrasiStampa(true));
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 145, 28),
                                     Caratteri::Verdana(12));
    btnStampa = Controlli::Pulsante(p, "btnStampa", QStringLiteral("Mostra anteprima"), QRect(200, 243, 145, 28),
                                    Caratteri::Verdana(12, true));
    // The dialog's action, not "Annulla", takes Return and the focus.
    btnStampa->setDefault(true);
    btnStampa->setFocus();
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAnteprimaPrev::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    connect(btnStampa, &QPushButton::clicked, this, &TfrmAnteprimaPrev::btnStampaClick);
}

void TfrmAnteprimaPrev::btnStampaClick() {
    const ModelloReport report = ReportScheda(frmDatabase()->righePerLaStampa(), QDateTime::currentDateTime());
    // The report is captured by value, so each time the preview asks for the pages it draws the
    // same rows and the same time, with the layout taken from that same report.
    AnteprimaStampa anteprima(this, report.pagina.layout(),
                              [report](QPrinter &stampante) { StampaReportScheda(stampante, report); });
    // exec returns when the preview is closed; this dialog stays open behind it until then, as the
    // preview's parent.
    anteprima.exec();
    chiudi();
}

void TfrmAnteprimaPrev::btnAnnullaClick() { chiudi(); }

#include "StampaDatabase.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"

#include <QPushButton>

TfrmStampaDatabase::TfrmStampaDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Stampa scheda"), QSize(364, 287), Collocamento::CentroProprietario,
              QSize(364, 287)) {
    setObjectName(QStringLiteral("frmStampaDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x4682B4), QColor(0xFFFFFF));
    btnAnnulla = Controlli::Pulsante(pannello(), "btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 137, 28),
                                     Caratteri::Verdana(12));
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmStampaDatabase::btnAnnullaClick);
}

void TfrmStampaDatabase::btnAnnullaClick() { chiudi(); }

#include "TrovaDatabase.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"

#include <QPushButton>

TfrmTrovaDatabase::TfrmTrovaDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Trova schede in archivio"), QSize(862, 560), Collocamento::CentroSchermo,
              QSize(833, 529)) {
    setObjectName(QStringLiteral("frmTrovaDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xD9E4EE), QColor(0xFFFFFF));
    btnAnnulla = Controlli::Pulsante(pannello(), "btnAnnulla", QStringLiteral("Chiudi"), QRect(16, 485, 150, 32),
                                     Caratteri::Verdana(12));
    lblMemory = Controlli::Memoria(this);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmTrovaDatabase::btnAnnullaClick);
}

void TfrmTrovaDatabase::btnAnnullaClick() { chiudi(); }

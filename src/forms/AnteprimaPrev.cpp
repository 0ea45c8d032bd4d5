#include "AnteprimaPrev.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"

#include <QPushButton>

TfrmAnteprimaPrev::TfrmAnteprimaPrev(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Anteprima di stampa"), QSize(364, 287), Collocamento::CentroProprietario,
              QSize(364, 287)) {
    setObjectName(QStringLiteral("frmAnteprimaPrev"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x4682B4), QColor(0xFFFFFF));
    btnAnnulla = Controlli::Pulsante(pannello(), "btnAnnulla", QStringLiteral("Annulla"), QRect(18, 243, 145, 28),
                                     Caratteri::Verdana(12));
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAnteprimaPrev::btnAnnullaClick);
}

void TfrmAnteprimaPrev::btnAnnullaClick() { chiudi(); }

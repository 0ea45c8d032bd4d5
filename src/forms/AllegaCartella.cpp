#include "AllegaCartella.h"

#include "Caratteri.h"
#include "Controlli.h"

#include <QPushButton>

TfrmAllegaCartella::TfrmAllegaCartella(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Allega file"), QSize(634, 534), Collocamento::CentroSchermo,
              QSize(609, 503)) {
    setObjectName(QStringLiteral("frmAllegaCartella"));
    impostaSfondo(QColor(0xEBE9E9), QColor(0xFFFFFF));
    btnAnnulla = Controlli::Pulsante(pannello(), "btnAnnulla", QStringLiteral("Annulla"), QRect(312, 456, 126, 32),
                                     Caratteri::Verdana(12));
    lblMemory = Controlli::Memoria(this);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
}

void TfrmAllegaCartella::btnAnnullaClick() { chiudi(); }

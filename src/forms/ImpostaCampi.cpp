#include "ImpostaCampi.h"

#include "Convenzioni.h"
#include "Registro.h"
#include "Avvio.h"

TfrmImpostaCampi::TfrmImpostaCampi(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Imposta campi di testo"), proprietario) {
    setObjectName(QStringLiteral("frmImpostaCampi"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
}

void TfrmImpostaCampi::FormClose() { Passa(this, frmAvvio()); }

#include "ImpostaAvvio.h"

#include "Convenzioni.h"
#include "Registro.h"
#include "Avvio.h"

TfrmImpostaAvvio::TfrmImpostaAvvio(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Imposta schermata di avvio"), proprietario) {
    setObjectName(QStringLiteral("frmImpostaAvvio"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
}

void TfrmImpostaAvvio::FormClose() { Passa(this, frmAvvio()); }

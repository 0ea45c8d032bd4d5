#include "MenuRiepilogo.h"

#include "Convenzioni.h"
#include "Registro.h"
#include "Avvio.h"

TfrmMenuRiepilogo::TfrmMenuRiepilogo(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Ricerca schede per intervallo di tempo"), proprietario) {
    setObjectName(QStringLiteral("frmMenuRiepilogo"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
}

void TfrmMenuRiepilogo::FormClose() { Passa(this, frmAvvio()); }

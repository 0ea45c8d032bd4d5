#include "Riepilogo.h"

#include "Convenzioni.h"

TfrmRiepilogo::TfrmRiepilogo(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Ricerca schede per intervallo di tempo"), proprietario) {
    setObjectName(QStringLiteral("frmRiepilogo"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
}

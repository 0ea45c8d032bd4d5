#include "Calendario.h"

#include "Controlli.h"
#include "Convenzioni.h"

TfrmCalendario::TfrmCalendario(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Importazione data"), QSize(253, 294), Collocamento::CentroProprietario,
              QSize(230, 266)) {
    setObjectName(QStringLiteral("frmCalendario"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(Qt::white, QColor(0x4682B4));
    lblMemory = Controlli::Memoria(this);
}

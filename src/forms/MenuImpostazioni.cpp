#include "MenuImpostazioni.h"

#include "Avvio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "Registro.h"
#include "Testo.h"

#include <QLabel>

TfrmMenuImpostazioni::TfrmMenuImpostazioni(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Impostazioni archivio"), proprietario) {
    setObjectName(QStringLiteral("frmMenuImpostazioni"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB3C2D1), Qt::white);
    lblMemory = Controlli::Memoria(pannello(), QStringLiteral("avvio"));
}

void TfrmMenuImpostazioni::FormClose() {
    const QString tag = Testo::Rifila(lblMemory->text());
    lblMemory->setText(QStringLiteral("avvio")); // a later closing leads to the start screen again
    if (tag == QLatin1String("campi"))
        Passa(this, frmImpostaCampi());
    else if (tag == QLatin1String("start"))
        Passa(this, frmImpostaAvvio());
    else
        Passa(this, frmAvvio());
}

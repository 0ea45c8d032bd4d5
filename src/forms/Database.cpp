#include "Database.h"

#include "Avvio.h"
#include "Convenzioni.h"
#include "Registro.h"

TfrmDatabase::TfrmDatabase(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Gestione Database"), proprietario) {
    setObjectName(QStringLiteral("frmDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xC9DCEE), QColor(0xE9F1F8));
}

void TfrmDatabase::FormClose() { Passa(this, frmAvvio()); }

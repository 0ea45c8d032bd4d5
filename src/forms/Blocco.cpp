#include "Blocco.h"

#include "AllegatiAperti.h"
#include "Annunci.h"
#include "Archivio.h"
#include "Database.h"
#include "Finestre.h"
#include "Inattivita.h"
#include "LavoroInCorso.h"
#include "Password.h"
#include "Registro.h"
#include "Sigillo.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

namespace {

bool &inCorso() {
    static bool b = false;
    return b;
}

// The dialogs open over the archive's windows close one at a time, the topmost first: each
// closing returns from its own event loop, and only then is the next one closed.
void chiudiLaFinestraInCima(int tentativo) {
    QWidget *cima = QApplication::activePopupWidget();
    if (!cima)
        cima = QApplication::activeModalWidget();
    if (cima && tentativo < 100) {
        if (auto *dialogo = qobject_cast<Dialogo *>(cima))
            dialogo->chiudi();
        else if (auto *altro = qobject_cast<QDialog *>(cima))
            altro->reject();
        else
            cima->close();
        QTimer::singleShot(0, qApp, [tentativo] { chiudiLaFinestraInCima(tentativo + 1); });
        return;
    }
    frmDatabase()->blocca();
    for (QWidget *finestra : QApplication::topLevelWidgets())
        if (finestra != frmPassword() && finestra->isVisible())
            finestra->hide();
    TArchivio::FermaPreparazione();
    RegistroIndice::Dimentica();
    Sigillo::DimenticaTutte();
    AllegatiAperti::Rimuovi();
    frmPassword()->mostraBloccata();
    inCorso() = false;
}

} // namespace

void BloccaArchivio() {
    if (inCorso() || LavoroInCorso::InCorso() || frmPassword()->isVisible())
        return;
    inCorso() = true;
    Inattivita::Ferma();
    chiudiLaFinestraInCima(0);
}

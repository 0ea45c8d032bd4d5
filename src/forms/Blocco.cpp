#include "Blocco.h"

#include "AllegaCartella.h"
#include "AllegatiAperti.h"
#include "Annunci.h"
#include "Archivio.h"
#include "Database.h"
#include "Finestre.h"
#include "Inattivita.h"
#include "LavoroInCorso.h"
#include "MemoriaCancellata.h"
#include "ListaSchede.h"
#include "ModelloTesti.h"
#include "ModelloVersioni.h"
#include "Password.h"
#include "Registro.h"
#include "RicercaInElenco.h"
#include "Sigillo.h"
#include "TabellaSchede.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTimer>

namespace {

bool &inCorso() {
    static bool b = false;
    return b;
}

// What the hidden windows still hold of the cards goes too (the card window's own card
// went with its draft): the rows of every list and grid, and what was typed to find them.
// Freed, it is wiped (MemoriaCancellata).
void dimenticaITesti() {
    for (QWidget *finestra : QApplication::topLevelWidgets()) {
        if (finestra == frmPassword())
            continue;
        for (QAbstractItemView *vista : finestra->findChildren<QAbstractItemView *>()) {
            QAbstractItemModel *modello = vista->model();
            if (auto *m = dynamic_cast<ModelloRighe *>(modello))
                m->dimentica();
            else if (auto *m = dynamic_cast<ModelloTesti *>(modello))
                m->dimentica();
            else if (auto *m = dynamic_cast<ModelloVersioni *>(modello))
                m->dimentica();
            else if (auto *m = dynamic_cast<TabellaSchede *>(modello))
                m->dimentica();
        }
        if (dynamic_cast<RicercaInElenco *>(finestra) || qobject_cast<TfrmAllegaCartella *>(finestra))
            for (QLineEdit *casella : finestra->findChildren<QLineEdit *>())
                casella->clear();
    }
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
    dimenticaITesti();
    TArchivio::FermaPreparazione();
    RegistroIndice::Dimentica();
    Sigillo::DimenticaTutte();
    AllegatiAperti::Rimuovi();
    frmPassword()->mostraBloccata();
    inCorso() = false;
    // Once back at the event loop, the frames that held cards are gone: their stack too.
    QTimer::singleShot(0, qApp, [] { MemoriaCancellata::CancellaPila(); });
}

} // namespace

void BloccaArchivio() {
    if (inCorso() || LavoroInCorso::InCorso() || frmPassword()->isVisible())
        return;
    inCorso() = true;
    Inattivita::Ferma();
    chiudiLaFinestraInCima(0);
}

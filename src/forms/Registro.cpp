/*
 * Holds one global instance of each start-time window and hands it out through a getter.
 * CreaFinestre builds them through crea, which fills the window's pointer and adds the window to
 * one shared list; DistruggiFinestre empties that list from its end. The getters return null until
 * CreaFinestre has reached their window, so they are meant for use between those two calls.
 */
#include "Registro.h"

#include "AllegaCartella.h"
#include "AnteprimaPrev.h"
#include "Avvio.h"
#include "Calendario.h"
#include "CambiaPassword.h"
#include "Database.h"
#include "ExpDatabase.h"
#include "Guida.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "Info.h"
#include "MenuImpostazioni.h"
#include "MenuRiepilogo.h"
#include "Password.h"
#include "Riepilogo.h"
#include "Segnalati.h"
#include "Splash.h"
#include "StampaDatabase.h"
#include "TrovaDatabase.h"

namespace {

QList<QWidget *> &finestre() {
    static QList<QWidget *> elenco;
    return elenco;
}

// T is deduced from the pointer passed in, so one call both picks the class and fills its
// variable. The pointer is set only after the constructor returns: a window's constructor can
// reach windows created earlier, but its own getter still gives null.
template <typename T> T *crea(T *&riferimento) {
    riferimento = new T;
    finestre().append(riferimento);
    return riferimento;
}

TfrmPassword *password_;
TfrmAvvio *avvio_;
TfrmCambiaPassword *cambiaPassword_;
TfrmGuida *guida_;
TfrmInfo *info_;
TfrmSplash *splash_;
TfrmMenuImpostazioni *menuImpostazioni_;
TfrmImpostaAvvio *impostaAvvio_;
TfrmImpostaCampi *impostaCampi_;
TfrmAllegaCartella *allegaCartella_;
TfrmDatabase *database_;
TfrmExpDatabase *expDatabase_;
TfrmAnteprimaPrev *anteprimaPrev_;
TfrmStampaDatabase *stampaDatabase_;
TfrmSegnalati *segnalati_;
TfrmTrovaDatabase *trovaDatabase_;
TfrmCalendario *calendario_;
TfrmMenuRiepilogo *menuRiepilogo_;
TfrmRiepilogo *riepilogo_;

} // namespace

TfrmPassword *frmPassword() { return password_; }
TfrmAvvio *frmAvvio() { return avvio_; }
TfrmCambiaPassword *frmCambiaPassword() { return cambiaPassword_; }
TfrmGuida *frmGuida() { return guida_; }
TfrmInfo *frmInfo() { return info_; }
TfrmSplash *frmSplash() { return splash_; }
TfrmMenuImpostazioni *frmMenuImpostazioni() { return menuImpostazioni_; }
TfrmImpostaAvvio *frmImpostaAvvio() { return impostaAvvio_; }
TfrmImpostaCampi *frmImpostaCampi() { return impostaCampi_; }
TfrmAllegaCartella *frmAllegaCartella() { return allegaCartella_; }
TfrmDatabase *frmDatabase() { return database_; }
TfrmExpDatabase *frmExpDatabase() { return expDatabase_; }
TfrmAnteprimaPrev *frmAnteprimaPrev() { return anteprimaPrev_; }
TfrmStampaDatabase *frmStampaDatabase() { return stampaDatabase_; }
TfrmSegnalati *frmSegnalati() { return segnalati_; }
TfrmTrovaDatabase *frmTrovaDatabase() { return trovaDatabase_; }
TfrmCalendario *frmCalendario() { return calendario_; }
TfrmMenuRiepilogo *frmMenuRiepilogo() { return menuRiepilogo_; }
TfrmRiepilogo *frmRiepilogo() { return riepilogo_; }

void CreaFinestre() {
    crea(password_);
    crea(avvio_);
    crea(cambiaPassword_);
    crea(guida_);
    crea(info_);
    crea(splash_);
    crea(menuImpostazioni_);
    crea(impostaAvvio_);
    crea(impostaCampi_);
    crea(allegaCartella_);
    crea(database_);
    crea(expDatabase_);
    crea(anteprimaPrev_);
    crea(stampaDatabase_);
    crea(segnalati_);
    crea(trovaDatabase_);
    crea(calendario_);
    crea(menuRiepilogo_);
    crea(riepilogo_);
}

// Reverse order of creation: riepilogo_ goes first and password_ last. takeLast removes the entry
// before the delete runs, so a destructor that looks at the list finds no half-destroyed window.
void DistruggiFinestre() {
    while (!finestre().isEmpty())
        delete finestre().takeLast();
}

// Returns a copy of the list: changing it leaves the registry alone, and the windows still belong
// to the registry.
QList<QWidget *> Finestre() { return finestre(); }

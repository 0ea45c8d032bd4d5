#pragma once

#include <QList>

class QWidget;
class TfrmPassword;
class TfrmAvvio;
class TfrmCambiaPassword;
class TfrmGuida;
class TfrmInfo;
class TfrmSplash;
class TfrmMenuImpostazioni;
class TfrmImpostaAvvio;
class TfrmImpostaCampi;
class TfrmAllegaCartella;
class TfrmDatabase;
class TfrmExpDatabase;
class TfrmAnteprimaPrev;
class TfrmStampaDatabase;
class TfrmSegnalati;
class TfrmTrovaDatabase;
class TfrmCalendario;
class TfrmMenuRiepilogo;
class TfrmRiepilogo;

// The nineteen start-time windows, one global reference each. Windows act on one another
// only through these instances; windows opened on demand are fresh instances instead.
TfrmPassword *frmPassword();
TfrmAvvio *frmAvvio();
TfrmCambiaPassword *frmCambiaPassword();
TfrmGuida *frmGuida();
TfrmInfo *frmInfo();
TfrmSplash *frmSplash();
TfrmMenuImpostazioni *frmMenuImpostazioni();
TfrmImpostaAvvio *frmImpostaAvvio();
TfrmImpostaCampi *frmImpostaCampi();
TfrmAllegaCartella *frmAllegaCartella();
TfrmDatabase *frmDatabase();
TfrmExpDatabase *frmExpDatabase();
TfrmAnteprimaPrev *frmAnteprimaPrev();
TfrmStampaDatabase *frmStampaDatabase();
TfrmSegnalati *frmSegnalati();
TfrmTrovaDatabase *frmTrovaDatabase();
TfrmCalendario *frmCalendario();
TfrmMenuRiepilogo *frmMenuRiepilogo();
TfrmRiepilogo *frmRiepilogo();

// Creates the nineteen in their fixed order (the login window first); none is shown.
void CreaFinestre();
void DistruggiFinestre();
// In the order of creation.
QList<QWidget *> Finestre();

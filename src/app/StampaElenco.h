#pragma once

#include "ReportElenco.h"

#include <QString>

class QWidget;

// Prints a list report (landscape A4) of a list window on the printer the user chooses,
// page by page; a long list shows its progress and can be stopped.
void StampaElenco(QWidget *proprietario, const QString &titolo, RigheReport righe);

// The rows of a list window's list, followed by some lines of its own.
class Elenco;
RigheReport RigheDellElenco(const Elenco &elenco, const QStringList &poi = {});

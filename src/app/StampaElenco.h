#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Prints a list report (landscape A4) of a list window on the printer the user chooses,
// page by page; a long list shows its progress and can be stopped.
void StampaElenco(QWidget *proprietario, const QString &titolo, const QStringList &righe);

#pragma once

#include "Modello.h"

#include <QDateTime>
#include <QList>

class QPagedPaintDevice;

// The card report: one A4 page with a title bar, twenty-four rows pairing a title with a
// value, and a footer with the date and time of printing.
struct RigaReport {
    QString titolo;
    QString valore;
};

// The template, exactly as designed: every object in its place, its own design texts.
ModelloReport ModelloScheda();

// The template filled with the 24 rows (each text trimmed) and the moment of printing.
ModelloReport ReportScheda(const QList<RigaReport> &righe, const QDateTime &momento);

// Draws it on the device's current page.
void StampaReportScheda(QPagedPaintDevice &dispositivo, const ModelloReport &report);

#pragma once

#include "Modello.h"

#include <QDate>
#include <QStringList>

#include <functional>

class QPagedPaintDevice;

// The lines a list report prints, asked for one at a time as the pages are drawn, so that
// a long list is never held as text.
struct RigheReport {
    int quante = 0;
    std::function<QString(int)> riga;

    static RigheReport Di(const QStringList &testi);
};

// The list report: landscape A4; a title band once on the first page, the list's lines in
// a band that continues over as many pages as it needs, and a footer once after the last
// line. Lines and title print exactly as given.
struct ReportElenco {
    PaginaReport pagina;
    OggettoReport txtTitolo;    // in the title band
    OggettoReport txtRiepilogo; // one line per list line
    OggettoReport txtPagina;    // in the footer band
    qreal altezzaTitolo = 8;    // mm
    qreal altezzaPiede = 8;
    RigheReport righe;

    // A line's height: 12.822 report units of 1/96 inch.
    static constexpr qreal AltezzaRiga = 12.822 * 25.4 / 96;
    // The data band is 10 report units taller than its lines.
    static constexpr qreal AggiuntaBanda = 10 * 25.4 / 96;

    int pagine() const;
};

ReportElenco ModelloElenco();
// The template with its title, lines and the footer's date.
ReportElenco ReportDiElenco(const QString &titolo, RigheReport righe, const QDate &oggi);

// Draws every page, calling continua after each one (page number from 1, pages in all);
// a false answer stops the printing there. Returns false when stopped so.
bool StampaReportElenco(QPagedPaintDevice &dispositivo, const ReportElenco &report,
                        const std::function<bool(int pagina, int pagine)> &continua = {});

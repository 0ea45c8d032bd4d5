/*
 * Composes a one-page card from named objects and paints it. ModelloScheda places the objects with
 * their design texts, ReportScheda looks them up by name to replace those texts, and
 * StampaReportScheda paints them in list order. The names built in the two loops must stay the
 * same, because a lookup that finds nothing throws.
 */
#include "ReportScheda.h"

#include "Disegni.h"
#include "Disegno.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// A QColor made from a plain RGB number ignores the alpha bits, so these are opaque.
const QColor Arancio(0xFF8C00);
const QColor VerdeAcqua(0x008080);

OggettoReport linea(const char *nome, QRectF mm) {
    OggettoReport o;
    o.nome = QString::fromLatin1(nome);
    o.tipo = OggettoReport::Tipo::Linea;
    o.mm = mm;
    return o;
}

} // namespace

ModelloReport ModelloScheda() {
    ModelloReport m;
    m.pagina.orientamento = QPageLayout::Portrait;
    OggettoReport logo;
    logo.nome = QStringLiteral("imgLogo");
    logo.tipo = OggettoReport::Tipo::Immagine;
    logo.mm = QRectF(3, 3, 17, 13);
    logo.immagine = Disegni::CartellaReport();
    m.oggetti.push_back(logo);
    m.oggetti.push_back(OggettoReport::Testo("txtTitolo", {23, 3, 165, 9}, "Arial", 16, false, Qt::white, Arancio,
                                             Qt::AlignHCenter, QStringLiteral("Titolo Scheda")));
    m.oggetti.push_back(linea("linSepara01", {23, 16, 165, 0}));
    for (int n = 1; n <= 24; ++n) {
        // Rows stand 10 mm apart: the first at 24 mm, the last at 24 + 230 = 254, ending at 260,
        // above the separator at 265.
        const qreal alto = 24 + 10 * (n - 1);
        // The temporary string behind qPrintable lives until the call ends, and Testo copies the
        // name. The two digits give titCampo01 to titCampo24.
        m.oggetti.push_back(OggettoReport::Testo(qPrintable(QString::asprintf("titCampo%02d", n)), {3, alto, 52, 6},
                                                 "Arial", 9, false, Qt::white, VerdeAcqua, Qt::AlignLeft,
                                                 QStringLiteral("Campo %1").arg(n)));
        m.oggetti.push_back(OggettoReport::Testo(qPrintable(QString::asprintf("txtCampo%02d", n)), {60, alto, 128, 6},
                                                 "Arial", 10, false, Qt::black, QColor(), Qt::AlignLeft,
                                                 QStringLiteral("Campo %1").arg(n)));
    }
    m.oggetti.push_back(linea("linSepara02", {3, 265, 185, 0}));
    m.oggetti.push_back(OggettoReport::Testo("txtCalce", {3, 269, 185, 6}, "Arial", 10, false, Qt::white, Arancio,
                                             Qt::AlignHCenter, QStringLiteral("Termine scheda")));
    return m;
}

ModelloReport ReportScheda(const QList<RigaReport> &righe, const QDateTime &momento) {
    ModelloReport m = ModelloScheda();
    m.pagina.orientamento = QPageLayout::Portrait;
    m.oggetto(QStringLiteral("txtTitolo")).testo = QStringLiteral("SCHEDA INFORMATIVA");
    for (int n = 1; n <= 24; ++n) {
        // A missing row comes back empty from value(), so its design text is blanked rather than
        // printed; rows after the twenty-fourth are ignored.
        const RigaReport riga = righe.value(n - 1);
        m.oggetto(QString::asprintf("titCampo%02d", n)).testo = riga.titolo.trimmed();
        m.oggetto(QString::asprintf("txtCampo%02d", n)).testo = riga.valore.trimmed();
    }
    // The words stay outside the format strings, where letters such as d, m and s would be read as
    // date fields.
    m.oggetto(QStringLiteral("txtCalce")).testo =
        QStringLiteral("Stampa eseguita in data ") + momento.toString(QStringLiteral("dd/MM/yyyy"))
        + QStringLiteral(" alle ore ") + momento.toString(QStringLiteral("HH:mm:ss"));
    return m;
}

void StampaReportScheda(QPagedPaintDevice &dispositivo, const ModelloReport &report) {
    // Set before the painter begins, so that the page drawn on already has this layout.
    dispositivo.setPageLayout(report.pagina.layout());
    QPainter painter(&dispositivo);
    painter.setRenderHint(QPainter::Antialiasing);
    DisegnoReport disegno(painter);
    for (const OggettoReport &o : report.oggetti)
        disegno.disegna(o);
}

/*
 * Prints one A4 sheet with an archive's recovery key: heading, archive name, creation time, the
 * key in a frame and the instructions. The blocks go from top to bottom, each starting at a shared
 * height y that the one before has moved down, so their order in the code is their order on paper.
 * Nothing starts a second page.
 */
#include "ReportChiave.h"

#include "Caratteri.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTextOption>

namespace {

const QColor Titolo(0x1F3F66), Testo(0x222222), Cornice(0x8EACC9), Fondo(0xF1F5F9);

// Caratteri gives sizes in pixels, which shrink as the resolution grows: 20 pixels at 1200 dpi are
// about 0.4 mm. The size in points replaces them and prints the same on every device.
QFont punti(const QFont &font, qreal p) {
    QFont f = font;
    f.setPointSizeF(p);
    return f;
}

} // namespace

void StampaChiaveRecupero(QPagedPaintDevice &dispositivo, const QString &archivio, const QString &chiave,
                          const QDateTime &quando) {
    // Set before the painter starts, so that it applies to the first page.
    dispositivo.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                          QPageLayout::Millimeter));
    QPainter p(&dispositivo);
    const qreal mm = dispositivo.logicalDpiX() / 25.4;
    // A4 is 210 mm wide, less two margins of 20.
    const qreal larghezza = 170 * mm;
    qreal y = 0;
    const auto paragrafo = [&](const QString &testo, const QFont &font, const QColor &colore, qreal spazioDopo,
                               Qt::Alignment allineamento = Qt::AlignLeft) {
        p.setFont(font);
        p.setPen(colore);
        QTextOption opzioni(allineamento);
        opzioni.setWrapMode(QTextOption::WordWrap);
        // Far taller than the page, so that the height measured for wrapped text is never limited
        // by the box.
        const QRectF area(0, y, larghezza, 1000 * mm);
        const QRectF usata = p.boundingRect(area, testo, opzioni);
        p.drawText(area, testo, opzioni);
        y += usata.height() + spazioDopo * mm;
    };
    // Month names stay Italian whatever the system's language.
    const QLocale italiano(QLocale::Italian);
    paragrafo(QStringLiteral("Varnelio — Chiave di recupero"), punti(Caratteri::Arial(20, true), 20), Titolo, 4);
    paragrafo(QStringLiteral("Archivio: %1").arg(archivio), punti(Caratteri::Arial(12), 12), Testo, 1);
    paragrafo(QStringLiteral("Creata il %1 alle %2")
                  .arg(italiano.toString(quando.date(), QStringLiteral("d MMMM yyyy")),
                       quando.time().toString(QStringLiteral("hh:mm"))),
              punti(Caratteri::Arial(12), 12), Testo, 8);
    // The key, large, in a frame.
    const QRectF riquadro(0, y, larghezza, 30 * mm);
    p.setPen(QPen(Cornice, 0.5 * mm));
    p.setBrush(Fondo);
    p.drawRoundedRect(riquadro, 3 * mm, 3 * mm);
    // The 24 points replace the 26 pixels.
    p.setFont(punti(Caratteri::Mono(26, true), 24));
    // Text takes the pen's colour, which is still that of the frame.
    p.setPen(Titolo);
    // No wrapping: the key stays on one line. At 24 points a character 0.6 em wide takes about 5.1
    // mm, so some 33 fit the frame.
    p.drawText(riquadro, Qt::AlignCenter, chiave);
    y += riquadro.height() + 10 * mm;
    const QFont corpo = punti(Caratteri::Arial(11), 11);
    paragrafo(QStringLiteral("Le schede di questo archivio sono cifrate. Se la password viene dimenticata, soltanto "
                             "questa chiave permette di riaprirle: nessun altro può farlo, nemmeno chi ha scritto il "
                             "programma."),
              corpo, Testo, 4);
    // These words describe how a typed key is read, so they must change together with it.
    paragrafo(QStringLiteral("Per usarla: nella finestra di accesso di Varnelio premere «Password dimenticata?», "
                             "scrivere la chiave (maiuscole o minuscole, con o senza trattini; la lettera O vale come "
                             "lo zero, I e L come l'uno) e scegliere una nuova password."),
              corpo, Testo, 4);
    paragrafo(QStringLiteral("Conservare questo foglio in un posto sicuro, lontano dal computer e dalle copie di "
                             "sicurezza: chi possiede la chiave può leggere tutte le schede dell'archivio."),
              punti(Caratteri::Arial(11, true), 11), Testo, 0);
}

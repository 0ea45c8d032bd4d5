/*
 * Shows a report's pages in a dialog and prints them, both through the one drawing function given
 * by the caller. The preview widget asks for its pages by a signal, and the function paints them
 * on a printer kept for the preview. Printing runs the same function on a separate printer with
 * the same page layout, so screen and paper come from one piece of code. The zoom buttons and the
 * percentage label are kept in step by a single method.
 */
#include "Anteprima.h"

#include "Caratteri.h"
#include "Disegni.h"
#include "Stampante.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Buttons join the row in the order of the calls. Without auto-default, Return does not press a
// button that merely sits in the dialog; a null icona leaves the text alone.
QPushButton *pulsante(QWidget *genitore, QHBoxLayout *fila, const char *nome, const QString &testo, const char *icona,
                      const QKeySequence &tasto) {
    auto *b = new QPushButton(testo, genitore);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFont(Caratteri::Verdana(12));
    b->setCursor(Qt::PointingHandCursor);
    b->setAutoDefault(false);
    if (icona)
        b->setIcon(QIcon(Disegni::Icona(QString::fromLatin1(icona), QSize(22, 22))));
    b->setIconSize(QSize(22, 22));
    b->setMinimumHeight(34);
    b->setShortcut(tasto);
    fila->addWidget(b);
    return b;
}

} // namespace

AnteprimaStampa::AnteprimaStampa(QWidget *proprietario, const QPageLayout &pagina, Disegna disegna)
    : QDialog(proprietario), m_stampante(std::make_unique<QPrinter>(QPrinter::HighResolution)), m_pagina(pagina),
      m_disegna(std::move(disegna)) {
    setObjectName(QStringLiteral("frmAnteprima"));
    setWindowTitle(QStringLiteral(" Anteprima di stampa"));
    auto *colonna = new QVBoxLayout(this);
    auto *fila = new QHBoxLayout;
    colonna->addLayout(fila);
    btnStampa = pulsante(this, fila, "btnStampa", QStringLiteral("Stampa..."), "stampa", QKeySequence::Print);
    fila->addSpacing(16);
    btnRiduci = pulsante(this, fila, "btnRiduci", QStringLiteral("Riduci"), nullptr, QKeySequence::ZoomOut);
    m_zoom = new QLabel(this);
    m_zoom->setFont(Caratteri::Verdana(12, true));
    m_zoom->setMinimumWidth(64);
    m_zoom->setAlignment(Qt::AlignCenter);
    fila->addWidget(m_zoom);
    btnIngrandisci =
        pulsante(this, fila, "btnIngrandisci", QStringLiteral("Ingrandisci"), nullptr, QKeySequence::ZoomIn);
    fila->addSpacing(16);
    btnSchermoIntero =
        pulsante(this, fila, "btnSchermoIntero", QStringLiteral("Schermo intero"), nullptr, QKeySequence(Qt::Key_F11));
    btnSchermoIntero->setCheckable(true);
    fila->addStretch();
    btnChiudi = pulsante(this, fila, "btnChiudi", QStringLiteral("Chiudi"), "esci", QKeySequence(Qt::Key_Escape));

    // The preview paints on a printer laid out as the report's page.
    m_stampante->setPageLayout(pagina);
    m_anteprima = new QPrintPreviewWidget(m_stampante.get(), this);
    m_anteprima->setObjectName(QStringLiteral("prvStampa"));
    colonna->addWidget(m_anteprima, 1);
    connect(m_anteprima, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter *p) { m_disegna(*p); });

    connect(btnStampa, &QPushButton::clicked, this, &AnteprimaStampa::stampa);
    // The two factors are inverses, so one step out undoes one step in, within the limits.
    connect(btnRiduci, &QPushButton::clicked, this, [this] { zoom(1 / 1.25); });
    connect(btnIngrandisci, &QPushButton::clicked, this, [this] { zoom(1.25); });
    connect(btnSchermoIntero, &QPushButton::toggled, this,
            [this](bool intero) { intero ? showFullScreen() : showNormal(); });
    connect(btnChiudi, &QPushButton::clicked, this, &QDialog::accept);

    if (QScreen *schermo = proprietario ? proprietario->screen() : screen())
        resize(schermo->availableSize() * 0.85);
    m_anteprima->setZoomMode(QPrintPreviewWidget::CustomZoom);
    zoom(0); // 100 % at the start
}

// Defined here, where QPrinter is a complete type, as the header only declares it and the
// unique_ptr must delete it.
AnteprimaStampa::~AnteprimaStampa() = default;

// A factor of 0 means back to 100 %; others multiply the present zoom, held between 10 % and 500
// %. Two steps in from 1.0 give 1.25, then 1.5625, shown as "156 %".
void AnteprimaStampa::zoom(qreal fattore) {
    const qreal nuovo = fattore == 0 ? 1.0 : std::clamp(m_anteprima->zoomFactor() * fattore, 0.1, 5.0);
    m_anteprima->setZoomFactor(nuovo);
    m_zoom->setText(QStringLiteral("%1 %").arg(qRound(nuovo * 100)));
}

// A fresh printer takes the choices made in the dialog, so they do not alter the one behind the
// preview. When Scegli returns false nothing is drawn.
void AnteprimaStampa::stampa() {
    QPrinter stampante(QPrinter::HighResolution);
    stampante.setPageLayout(m_pagina);
    if (Stampante::Scegli(stampante, this))
        m_disegna(stampante);
}

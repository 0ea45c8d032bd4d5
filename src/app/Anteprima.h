#pragma once

#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <memory>

class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The print preview: the pages on screen, with print, zoom, full screen and close.
// Printing from it goes through the same print dialog as any print.
class AnteprimaStampa : public QDialog {
    Q_OBJECT

public:
    using Disegna = std::function<void(QPrinter &)>;
    AnteprimaStampa(QWidget *proprietario, const QPageLayout &pagina, Disegna disegna);
    ~AnteprimaStampa() override;

    QPrintPreviewWidget *anteprima() const { return m_anteprima; }
    void stampa();

    QPushButton *btnStampa, *btnRiduci, *btnIngrandisci, *btnSchermoIntero, *btnChiudi;

private:
    void zoom(qreal fattore);
    std::unique_ptr<QPrinter> m_stampante;
    QPageLayout m_pagina;
    QPrintPreviewWidget *m_anteprima;
    QLabel *m_zoom;
    Disegna m_disegna;
};

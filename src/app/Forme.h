#pragma once

#include <QImage>
#include <QWidget>

// A background shape: a plain or vertically graded fill, an optional border, rounded corners.
class Rettangolo : public QWidget {
public:
    Rettangolo(QWidget *genitore, const char *nome, const QRect &area, const QColor &alto,
               const QColor &basso = QColor(), int raggio = 0);
    void impostaBordo(const QColor &colore, qreal spessore = 1.0);

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QColor m_alto, m_basso, m_bordo;
    qreal m_spessore = 0;
    int m_raggio;
};

// A picture shown whole inside its area, scaled to fit with its proportions kept.
class Immagine : public QWidget {
public:
    Immagine(QWidget *genitore, const char *nome, const QRect &area);
    void impostaImmagine(const QImage &immagine);
    // A picture that explains in words: the words are also what a screen reader reads of it.
    void impostaSpiegazione(const QImage &immagine, const QStringList &frasi);
    const QImage &immagine() const { return m_immagine; }
    // The part of the area the picture covers (after scaling).
    QRect areaDisegnata() const;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    QImage m_immagine;
};

// A white heading band: the title picture with an icon at its right (the settings icon
// for the settings' windows).
Rettangolo *FasciaIntestazione(QWidget *genitore, const QRect &area, const QString &titolo,
                               const QString &icona = QStringLiteral("impostazioni"));

class QLabel;

// The light sheet of a small dialog with a border, its icon (48 x 48 at its top left) and
// its title beside it in bold Verdana of punti points.
struct FoglioConIcona {
    Rettangolo *foglio;
    Immagine *icona;
    QLabel *titolo;
};
FoglioConIcona FoglioDialogo(QWidget *pannello, const QRect &area, const char *nomeIcona, const QString &icona,
                             const QString &titolo, const QRect &areaTitolo, int punti);

class QAbstractItemModel;
class QTableView;
class RigaSuggerimenti;

// The frame of a working window in the settings' style, on its 995 x 692 panel: the light
// area, the status bar with its idle text, the heading band with its icon, and a white
// sheet with a border from y 68, altezzaFoglio high. Over each of them, and over the
// window, the status bar goes back to its idle text.
struct Telaio {
    Rettangolo *area, *fascia, *foglio;
    RigaSuggerimenti *suggerimenti;
};
Telaio TelaioLavoro(QWidget *finestra, QWidget *pannello, const QString &titolo, const QString &icona,
                    const QString &testoStato, int altezzaFoglio);

// A read-only list of rows in a working window: whole rows selected one at a time, Tab
// leaves it, alternating rows, Verdana 11.
QTableView *GrigliaElenco(QWidget *genitore, const char *nome, const QRect &area, QAbstractItemModel *modello,
                          const QString &nomeLetto);

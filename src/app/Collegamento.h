#pragma once

#include <QLabel>

// A link text: Tahoma 14 underlined, hand cursor; orange while the mouse button is held
// on it (or on its icon), dark blue at rest and after a click (it turns back before the
// click is reported).
class TestoCollegamento : public QLabel {
    Q_OBJECT

public:
    TestoCollegamento(QWidget *genitore, const char *nome, const QString &testo, const QPoint &posizione);
    // The icon beside the link reacts as the link does.
    void agganciaIcona(QWidget *icona);

    static const QColor ColoreRiposo;
    static const QColor ColorePremuto;

Q_SIGNALS:
    void cliccato();

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    bool gestisci(QWidget *bersaglio, QEvent *evento);
    void impostaColore(const QColor &colore);
};

#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture that acts as a button: hand cursor, acts on click, lights up under the mouse.
// It takes no keyboard focus, so it never breaks a chain of edit boxes.
class PulsanteImmagine : public QAbstractButton {
public:
    PulsanteImmagine(QWidget *genitore, const char *nome, const QRect &area, const QPixmap &immagine,
                     const QString &nomeAccessibile);
    void impostaImmagine(const QPixmap &immagine);

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;

private:
    QPixmap m_immagine;
    bool m_sopra = false;
};

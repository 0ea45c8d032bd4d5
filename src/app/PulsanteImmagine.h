#pragma once

#include <QAbstractButton>
#include <QPixmap>

// A picture that acts as a button: hand cursor, acts on click, lights up under the mouse.
// Tab reaches it (a click does not take the focus from an edit box), a blue frame shows
// the focus, and Space or Return acts as a click. A screen reader reads its command as its
// name and its hint as its description.
class PulsanteImmagine : public QAbstractButton {
public:
    PulsanteImmagine(QWidget *genitore, const char *nome, const QRect &area, const QPixmap &immagine,
                     const QString &nomeAccessibile);
    void impostaImmagine(const QPixmap &immagine);

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    QPixmap m_immagine;
    bool m_sopra = false;
};

#pragma once

#include <QAbstractButton>
#include <QKeySequence>
#include <QPixmap>

// A picture that acts as a button: hand cursor, acts on click, lights up under the mouse.
// Tab reaches it (a click does not take the focus from an edit box), a blue frame shows
// the focus, and Space or Return acts as a click. A screen reader reads its command as its
// name and its hint as its description.
class PulsanteImmagine : public QAbstractButton {
    Q_OBJECT

public:
    PulsanteImmagine(QWidget *genitore, const char *nome, const QRect &area, const QPixmap &immagine,
                     const QString &nomeAccessibile);
    void impostaImmagine(const QPixmap &immagine);
    // The key that also gives this command (a shortcut of its window): a screen reader
    // reads it with the button.
    void impostaScorciatoia(const QKeySequence &scorciatoia) { m_scorciatoia = scorciatoia; }
    const QKeySequence &scorciatoia() const { return m_scorciatoia; }

protected:
    void paintEvent(QPaintEvent *) override;
    void enterEvent(QEnterEvent *) override;
    void leaveEvent(QEvent *) override;
    void keyPressEvent(QKeyEvent *evento) override;
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    QPixmap m_immagine;
    QKeySequence m_scorciatoia;
    bool m_sopra = false;
};

#pragma once

#include <QColor>
#include <QDialog>
#include <QEventLoop>
#include <QWidget>

// A working window: opens maximised, its content on a centred 995 x 692 panel over a
// vertical gradient; an ordinary title bar, so the user may also close it from there.
class FinestraLavoro : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize MisuraPannello{995, 692};

    explicit FinestraLavoro(const QString &titolo, QWidget *proprietario = nullptr);
    QWidget *pannello() const { return m_pannello; }
    void impostaSfondo(const QColor &alto, const QColor &basso);
    void mostra();
    // Shown maximised and modal over every other window; returns when it closes.
    void exec();

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void resizeEvent(QResizeEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;

private:
    QWidget *m_pannello;
    QColor m_alto{Qt::white}, m_basso{Qt::white};
    QEventLoop *m_attesa = nullptr;
};

// A dialog: fixed size, single border, no title-bar buttons, so it closes only through its
// own buttons (the window manager does not close it; Escape presses its close or cancel
// button where the window gives it one, see Scorciatoie::EscCome).
class Dialogo : public QDialog {
    Q_OBJECT

public:
    enum class Collocamento { CentroSchermo, CentroProprietario };

    Dialogo(QWidget *proprietario, const QString &titolo, QSize areaCliente, Collocamento collocamento,
            QSize misuraPannello = QSize());
    QWidget *pannello() const { return m_pannello; }
    void impostaSfondo(const QColor &alto, const QColor &basso);
    void chiudi();

protected:
    virtual void FormShow() {}
    virtual void FormClose() {}
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    void paintEvent(QPaintEvent *evento) override;
    void reject() override;

private:
    QWidget *m_pannello;
    Collocamento m_collocamento;
    QColor m_alto{Qt::white}, m_basso{Qt::white};
    bool m_chiusuraChiesta = false;
};

// Shows the target start-time window, then hides the current one.
void Passa(QWidget *da, QWidget *a);

// A fresh window owned by the caller, shown modally and destroyed when it closes.
template <typename Finestra, typename Prepara> void ApriModale(QWidget *proprietario, Prepara prepara) {
    Finestra finestra(proprietario);
    prepara(finestra);
    finestra.exec();
}
template <typename Finestra> void ApriModale(QWidget *proprietario) {
    ApriModale<Finestra>(proprietario, [](Finestra &) {});
}

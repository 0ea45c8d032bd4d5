#include "Finestre.h"

#include <QCloseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

namespace {

void dipingiSfumatura(QWidget *w, const QColor &alto, const QColor &basso) {
    QPainter p(w);
    QLinearGradient sfumatura(0, 0, 0, w->height());
    sfumatura.setColorAt(0, alto);
    sfumatura.setColorAt(1, basso);
    p.fillRect(w->rect(), sfumatura);
}

QWidget *creaPannello(QWidget *finestra, QSize misura) {
    auto *pannello = new QWidget(finestra);
    pannello->setObjectName(QStringLiteral("panContainer"));
    pannello->resize(misura);
    // The panels are the program's own light pictures: every control on them keeps the
    // light scheme's colours, whatever scheme the desktop has (a dark one would draw
    // white texts on them).
    pannello->setPalette(finestra->style()->standardPalette());
    return pannello;
}

} // namespace

FinestraLavoro::FinestraLavoro(const QString &titolo, QWidget *proprietario)
    : QWidget(proprietario, Qt::Window), m_pannello(creaPannello(this, MisuraPannello)) {
    setWindowTitle(titolo);
    resize(1016, 713);
}

void FinestraLavoro::impostaSfondo(const QColor &alto, const QColor &basso) {
    m_alto = alto;
    m_basso = basso;
    update();
}

void FinestraLavoro::mostra() { showMaximized(); }

void FinestraLavoro::exec() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop attesa;
    m_attesa = &attesa;
    mostra();
    attesa.exec();
    m_attesa = nullptr;
}

void FinestraLavoro::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    // The focus shows from the moment the window opens, not only after a first Tab.
    setAttribute(Qt::WA_KeyboardFocusChange);
    if (!evento->spontaneous()) // not when only restored from the task bar
        FormShow();
}

void FinestraLavoro::closeEvent(QCloseEvent *evento) {
    FormClose();
    evento->accept();
    if (m_attesa)
        m_attesa->quit();
}

void FinestraLavoro::resizeEvent(QResizeEvent *evento) {
    QWidget::resizeEvent(evento);
    m_pannello->move(std::max(0, (width() - m_pannello->width()) / 2),
                     std::max(0, (height() - m_pannello->height()) / 2));
}

void FinestraLavoro::paintEvent(QPaintEvent *) { dipingiSfumatura(this, m_alto, m_basso); }

Dialogo::Dialogo(QWidget *proprietario, const QString &titolo, QSize areaCliente, Collocamento collocamento,
                 QSize misuraPannello)
    : QDialog(proprietario,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      m_pannello(creaPannello(this, misuraPannello.isValid() ? misuraPannello : areaCliente)),
      m_collocamento(collocamento) {
    setWindowTitle(titolo);
    setFixedSize(areaCliente);
    m_pannello->move((areaCliente.width() - m_pannello->width()) / 2,
                     (areaCliente.height() - m_pannello->height()) / 2);
}

void Dialogo::impostaSfondo(const QColor &alto, const QColor &basso) {
    m_alto = alto;
    m_basso = basso;
    update();
}

void Dialogo::showEvent(QShowEvent *evento) {
    setAttribute(Qt::WA_KeyboardFocusChange); // the focus shows from the moment it opens
    if (!evento->spontaneous()) {
        // Return in an edit box must never press a button on its own.
        for (QPushButton *pulsante : findChildren<QPushButton *>())
            pulsante->setAutoDefault(false);
        const QWidget *proprietario = parentWidget() ? parentWidget()->window() : nullptr;
        QRect riferimento;
        if (m_collocamento == Collocamento::CentroProprietario && proprietario && proprietario->isVisible())
            riferimento = proprietario->frameGeometry();
        else if (QScreen *schermo = screen())
            riferimento = schermo->availableGeometry();
        // The client area is placed, not the frame: the frame is known only after the first
        // showing, and placing it would move the window down by its title bar the next time.
        if (riferimento.isValid()) {
            QRect cliente(QPoint(), size());
            cliente.moveCenter(riferimento.center());
            setGeometry(cliente);
        }
    }
    QDialog::showEvent(evento);
    if (!evento->spontaneous())
        FormShow();
}

void Dialogo::chiudi() {
    m_chiusuraChiesta = true;
    close();
}

void Dialogo::closeEvent(QCloseEvent *evento) {
    if (!m_chiusuraChiesta) {
        evento->ignore();
        return;
    }
    m_chiusuraChiesta = false;
    FormClose();
    QDialog::done(QDialog::Accepted);
    evento->accept();
}

void Dialogo::reject() {}

void Dialogo::paintEvent(QPaintEvent *) { dipingiSfumatura(this, m_alto, m_basso); }

void Passa(QWidget *da, QWidget *a) {
    if (auto *lavoro = qobject_cast<FinestraLavoro *>(a))
        lavoro->mostra();
    else
        a->show();
    da->hide();
}

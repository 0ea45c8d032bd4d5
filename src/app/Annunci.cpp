#include "Annunci.h"

#include <QAccessible>
#include <QLabel>
#include <QTimer>

namespace {

// An invisible point of a window that a screen reader reads as an alert when it appears.
class Annuncio : public QWidget {
    Q_OBJECT

public:
    explicit Annuncio(QWidget *finestra) : QWidget(finestra) {
        setObjectName(QStringLiteral("annuncio"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 1, 1);
    }
};

} // namespace

namespace Annunci {

void Annuncia(QWidget *finestra, const QString &testo) {
    QWidget *w = finestra->window();
    // What one action said before is said again with this, not lost under it (a draft
    // kept, then the card browsed to).
    static QString stessoGiro;
    const QString detto = stessoGiro.isEmpty() ? testo : stessoGiro + u' ' + testo;
    if (stessoGiro.isEmpty())
        QTimer::singleShot(0, [] { stessoGiro.clear(); });
    stessoGiro = detto;
    // A new alert each time, as each message box is: a screen reader that keeps what it
    // learned of an object never says an old text again.
    if (auto *prima = w->findChild<Annuncio *>(QStringLiteral("annuncio"), Qt::FindDirectChildrenOnly)) {
        prima->setObjectName(QString());
        prima->hide();
        prima->deleteLater();
    }
    auto *annuncio = new Annuncio(w);
    annuncio->setAccessibleName(detto);
    annuncio->show();
    QAccessibleEvent allarme(annuncio, QAccessible::Alert);
    QAccessible::updateAccessibility(&allarme);
}

void Stato(QLabel *panInfo, const QString &testo) {
    panInfo->setText(testo);
    panInfo->adjustSize();
    Annuncia(panInfo, testo);
}

} // namespace Annunci

#include "Annunci.moc"

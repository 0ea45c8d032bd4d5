/*
 * Tells Qt's accessibility layer which role to report for the program's own widgets. Prepara
 * installs a factory that Qt calls when it needs an object's interface, and the factory picks a
 * plain widget interface with a fixed role or, for picture buttons, one that can also be pressed
 * and names its shortcut.
 */
#include "Accessibilita.h"

#include "Finestre.h"
#include "Forme.h"
#include "PulsanteImmagine.h"

#include <QAccessibleWidget>

#include <utility>

namespace {

// A picture button: pressed like a button, with its window's shortcut for it.
class AccessibilePulsante : public QAccessibleWidget {
public:
    explicit AccessibilePulsante(PulsanteImmagine *pulsante) : QAccessibleWidget(pulsante, QAccessible::Button) {
        addControllingSignal(QStringLiteral("clicked(bool)"));
    }
    QStringList actionNames() const override { return {pressAction()}; }
    // The cast holds because the factory builds this interface only for a PulsanteImmagine.
    void doAction(const QString &azione) override {
        if (azione == pressAction() && widget()->isEnabled())
            static_cast<PulsanteImmagine *>(widget())->click();
    }
    QStringList keyBindingsForAction(const QString &azione) const override {
        const QKeySequence &tasti = static_cast<PulsanteImmagine *>(widget())->scorciatoia();
        if (azione != pressAction() || tasti.isEmpty())
            return {};
        return {tasti.toString(QKeySequence::NativeText)};
    }
};

// Qt asks with the object's own class name, then with those of its base classes. A null answer
// leaves the object to Qt's other factories.
QAccessibleInterface *fabbrica(const QString &classe, QObject *oggetto) {
    auto *w = qobject_cast<QWidget *>(oggetto);
    if (!w)
        return nullptr;
    if (classe == QLatin1String("Annuncio"))
        return new QAccessibleWidget(w, QAccessible::AlertMessage);
    if (classe == QLatin1String("PulsanteImmagine"))
        return new AccessibilePulsante(static_cast<PulsanteImmagine *>(w));
    if (w->isWindow() && qobject_cast<FinestraLavoro *>(w))
        return new QAccessibleWidget(w, QAccessible::Window);
    if (classe == QLatin1String("QWidget") && dynamic_cast<Immagine *>(w))
        return new QAccessibleWidget(w, QAccessible::Graphic);
    return nullptr;
}

} // namespace

namespace Accessibilita {

void Prepara() {
    static bool fatto = false;
    if (!std::exchange(fatto, true))
        QAccessible::installFactory(fabbrica);
}

} // namespace Accessibilita

/*
 * Builds the parts that list windows share: a search strip above a card list, a hint about
 * double-clicking, and a white sheet behind them. All places are worked out from the rectangles or
 * point the caller gives, and the widgets belong to the parent passed in. No signal is connected
 * here.
 */
#include "RicercaInElenco.h"

#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Forme.h"
#include "ListaSchede.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

void RicercaInElenco::creaRicerca(QWidget *p, const QRect &lista) {
    const QColor istruzioni(0x1F3F66);
    // The strip starts 86 above the list, so the list needs that much room over it. For a list at
    // (20, 200), 800 wide: x is 28, larghezza 784 and y 114. The box then ends at 677, the button
    // runs from 693 to 812, and its bottom at 190 leaves 10 before the list.
    const int x = lista.x() + 8, larghezza = lista.width() - 16, y = lista.y() - 86;
    lblRigo01 = Controlli::Etichetta(p, "lblRigo01",
                                     QStringLiteral("Immettere una o più parole consecutive presenti nella scheda "
                                                    "in elenco da cercare e premere il pulsante Trova."),
                                     QRect(x, y, larghezza, 18), Caratteri::Verdana(12), istruzioni);
    lblRigo02 = Controlli::Etichetta(p, "lblRigo02",
                                     QStringLiteral("Per spostarsi sulla voce successiva contenente la stessa "
                                                    "chiave di ricerca, fare di nuovo clic su Trova."),
                                     QRect(x, y + 20, larghezza, 18), Caratteri::Verdana(12), istruzioni);
    txtTrova = Controlli::Casella(p, "txtTrova", QRect(x, y + 48, larghezza - 135, 26), Caratteri::Verdana(12, true),
                                  QStringLiteral("Testo da trovare nell'elenco"));
    btnTrova = Controlli::Pulsante(p, "btnTrova", QStringLiteral("Trova"), QRect(x + larghezza - 119, y + 46, 119, 30),
                                   Caratteri::Verdana(12, true));
    lstRecords = new ListaSchede(p, lista);
}

// The size is fixed at 785 x 20; the caller chooses only the top left corner.
QLabel *RicercaInElenco::aiutoDoppioClic(QWidget *p, const QPoint &posizione) {
    return Controlli::Etichetta(p, "lblRigo03",
                                QStringLiteral("Per richiamare i dati di una scheda, selezionarla con un doppio clic."),
                                QRect(posizione, QSize(785, 20)), Caratteri::Verdana(12), QColor(0xDC143C));
}

void FoglioBianco(QWidget *genitore, const QRect &area) {
    auto *foglio = new Rettangolo(genitore, "shpSfondo", area, Qt::white, QColor(0xF3F7FB), 8);
    foglio->impostaBordo(QColor(0xA9BFD4));
    // A new child lies above its earlier siblings; lowering it lets the sheet be made after the
    // controls without covering them.
    foglio->lower();
}

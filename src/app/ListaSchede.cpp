/*
 * Shows a list of cards and reports which one the user opens. ListaSchede hands each new Elenco to
 * its ModelloRighe, which asks it for a row's text when the view wants to paint or read that row.
 * A search, a key or a double-click works on the view's selection, and opening a row leaves as the
 * signal doppioClic. The last search key stays in the view across refills until dimenticaChiave
 * clears it.
 */
#include "ListaSchede.h"

#include "Caratteri.h"
#include "Messaggi.h"
#include "Testo.h"
#include "TrovaInElenco.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>

void ModelloRighe::imposta(Elenco elenco, QSize misuraRiga) {
    // The reset makes the view drop its selection and current row, so selezionata() answers -1
    // after each fill.
    beginResetModel();
    m_elenco = std::move(elenco);
    m_misura = misuraRiga;
    endResetModel();
}

// A flat list: only the invalid root index has rows, a row itself has no children.
int ModelloRighe::rowCount(const QModelIndex &genitore) const { return genitore.isValid() ? 0 : m_elenco.righe(); }

QVariant ModelloRighe::data(const QModelIndex &indice, int ruolo) const {
    if (!indice.isValid() || indice.row() >= m_elenco.righe())
        return {};
    switch (ruolo) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: // a screen reader reads what is shown
        return m_elenco.riga(indice.row());
    case Qt::SizeHintRole:
        return m_misura;
    default:
        return {};
    }
}

ListaSchede::ListaSchede(QWidget *genitore, const QRect &area) : QListView(genitore) {
    setObjectName(QStringLiteral("lstRecords"));
    setGeometry(area);
    setFont(Caratteri::Font(QStringLiteral("Courier New"), 12));
    QPalette tavolozza = palette();
    tavolozza.setColor(QPalette::Text, Qt::black);
    setPalette(tavolozza);
    setModel(&m_modello);
    setUniformItemSizes(true); // no per-row measuring, whatever the number of rows
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setAccessibleName(QStringLiteral("Elenco delle schede"));
}

void ListaSchede::imposta(Elenco elenco) {
    // One size serves for all rows, as uniform item sizes need: a font 18 high gives rows of 1600
    // x 22, and a narrower window scrolls sideways.
    const int altezza = QFontMetrics(font()).height() + 4;
    m_modello.imposta(std::move(elenco), QSize(LarghezzaRiga, altezza));
}

int ListaSchede::selezionata() const {
    const QModelIndexList scelti = selectionModel()->selectedIndexes();
    return scelti.isEmpty() ? -1 : scelti.front().row();
}

// An index outside the rows, such as -1, becomes an invalid model index: the old selection is
// cleared and nothing takes its place.
void ListaSchede::seleziona(int indice) {
    const QModelIndex i = m_modello.index(indice);
    selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
    scrollTo(i);
}

void ListaSchede::trova(const QString &testo) {
    if (righe() == 0) {
        Messaggi::Semplice(QStringLiteral("Ricerca non applicabile: la lista non contiene nessuna voce."));
        return;
    }
    // A key that differs only in the case of A to Z is the same key.
    const bool stessa = Testo::UgualiSenzaMaiuscoleAZ(testo, m_ultimaChiave);
    // The search gets the selected row (-1 for none) and whether the key is the same as last time,
    // so the key is stored only after the call.
    seleziona(TrovaInElenco(righe(), elenco().cercatore(testo), selezionata(), stessa));
    m_ultimaChiave = testo;
}

void ListaSchede::keyPressEvent(QKeyEvent *evento) {
    // With a row to open, the key stops here; on a list without a current row it goes on to the
    // view's own handling.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // The row the keyboard is on, selected or not (a list of one row never moves).
        if (selezionata() < 0 && currentIndex().isValid())
            seleziona(currentIndex().row());
        if (selezionata() >= 0) {
            Q_EMIT doppioClic(selezionata());
            return;
        }
    }
    QListView::keyPressEvent(evento);
}

void ListaSchede::mouseDoubleClickEvent(QMouseEvent *evento) {
    // The view goes first because its handling may still change the selection, which is read just
    // after.
    QListView::mouseDoubleClickEvent(evento);
    if (evento->button() == Qt::LeftButton)
        Q_EMIT doppioClic(selezionata());
}

// The card window's drafts: typed content kept in the card history whenever the window is
// about to drop it.
#include "Database.h"

#include "Annunci.h"
#include "CartellaProgramma.h"
#include "Programma.h"
#include "Storico.h"
#include "Testo.h"

#include <QDateTime>
#include <QLabel>

// The baseline is read from the controls and not from the record that filled them, so a text the
// controls alter when showing it doesn't pass for typing.
void TfrmDatabase::ricordaMostrata() { m_mostrata = m_scheda.scheda(); }

// Must be called while the controls still hold the old card. A change typed and then undone equals
// the baseline and makes no draft.
QString TfrmDatabase::conservaBozza() {
    const TScheda ora = m_scheda.scheda();
    if (StessoContenuto(ora, m_mostrata) || Programma::SolaLettura())
        return {};
    // An empty position converts to 0, the number under which drafts of new cards are kept.
    const int numero = Testo::Rifila(lblPosizione->text()).toInt();
    QString avviso;
    if (!Storico::AccodaBozza(Programma::Cartella().file(NomiFile::Database), numero, ora,
                              QDateTime::currentMSecsSinceEpoch()))
        avviso = QStringLiteral("Attenzione: le modifiche non salvate non hanno potuto essere conservate come bozza.");
    else if (numero > 0)
        avviso = QStringLiteral("Bozza conservata: le modifiche non salvate della scheda %1 sono in Versioni "
                                "precedenti (Ctrl+H).")
                     .arg(numero);
    else
        avviso = QStringLiteral("Bozza conservata: la scheda nuova non salvata si ritrova con Ctrl+H su una scheda "
                                "nuova.");
    // Without this, a second call with no typing in between would store the same draft again.
    m_mostrata = ora; // kept once
    Annunci::Stato(panInfo, avviso);
    return avviso;
}

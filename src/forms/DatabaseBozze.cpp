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

// Takes the card now in the controls as the baseline conservaBozza compares with. Call it after
// the program itself has changed them, or that change would count as typed content.
void TfrmDatabase::ricordaMostrata() { m_mostrata = m_scheda.scheda(); }

// Returns the notice it also shows in panInfo, or an empty string when nothing differs from the
// baseline or the program is read-only. perduta, if given, becomes true only when the draft could
// not be written.
QString TfrmDatabase::conservaBozza(bool *perduta) {
    const TScheda ora = m_scheda.scheda();
    if (perduta)
        *perduta = false;
    if (StessoContenuto(ora, m_mostrata) || Programma::SolaLettura())
        return {};
    // An empty position converts to 0, which stands for a new card; "12" gives 12 and the notice
    // that names card 12.
    const int numero = Testo::Rifila(lblPosizione->text()).toInt();
    QString avviso;
    if (!Storico::AccodaBozza(Programma::Cartella().file(NomiFile::Database), numero, ora,
                              QDateTime::currentMSecsSinceEpoch())) {
        avviso = QStringLiteral("Attenzione: le modifiche non salvate non hanno potuto essere conservate come bozza.");
        if (perduta)
            *perduta = true;
    }
    else if (numero > 0)
        avviso = QStringLiteral("Bozza conservata: le modifiche non salvate della scheda %1 sono in Versioni "
                                "precedenti (Ctrl+H).")
                     .arg(numero);
    else
        avviso = QStringLiteral("Bozza conservata: la scheda nuova non salvata si ritrova con Ctrl+H su una scheda "
                                "nuova.");
    m_mostrata = ora; // kept once
    Annunci::Stato(panInfo, avviso);
    return avviso;
}

void TfrmDatabase::blocca() {
    bool perduta = false;
    const QString avviso = conservaBozza(&perduta);
    // conservaBozza has just written its notice here; it is wiped and carried on in m_avvisoBozza
    // instead.
    panInfo->clear();
    if (perduta) {
        // Not kept anywhere else: the card waits in the window for the next showing.
        m_tenutaNeiControlli = true;
        m_avvisoBozza = QStringLiteral("Attenzione: le modifiche non salvate non hanno potuto essere conservate come "
                                       "bozza, e la scheda è rimasta nella finestra com'era: salvarla ora.");
        return;
    }
    // With nothing to keep, an earlier notice stays as it was.
    if (!avviso.isEmpty())
        m_avvisoBozza = avviso;
    m_scheda.svuota();
    ricordaMostrata();
}

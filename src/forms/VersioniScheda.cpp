/*
 * Lists the earlier versions and unsaved drafts of the card shown in the card window, compares the
 * chosen one with the card in the archive and hands its values back. The constructor only builds
 * the widgets and their links; FormShow then takes the card number from the card window, reads the
 * archive and the history, and fills the list. Every change of row ends in mostraVersione, which
 * fills the comparison, and btnRiportaClick passes the chosen values to the card window and
 * closes. All of them share m_numero, where 0 stands for a new card, and m_attuale, so FormShow
 * has to run before a choice means anything.
 */
#include "VersioniScheda.h"

#include "Annunci.h"
#include "Archivio.h"
#include "Caratteri.h"
#include "ConfrontoSchede.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Database.h"
#include "Disegni.h"
#include "Forme.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "ModelloVersioni.h"
#include "Programma.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"
#include "Testo.h"

#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {

using Controlli::Istruzioni;

// Stamps are turned into local time before formatting: one kept as 12:30 UTC reads 13:30 during
// the Italian winter. The pattern is fixed and uses 24 hours, so the text does not follow the
// system's settings; an invalid date gives an empty string.
QString quando(const QDateTime &d) { return d.toLocalTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")); }

} // namespace

// Builds the window with fixed positions and leaves the grids without data until FormShow. The
// order matters: the models come before the grids that take them, and the grids before the
// captions, hints and connections that refer to them.
TfrmVersioniScheda::TfrmVersioniScheda(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Versioni precedenti della scheda"), proprietario) {
    setObjectName(QStringLiteral("frmVersioniScheda"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    const Telaio telaio = TelaioLavoro(this, p, QStringLiteral("VERSIONI PRECEDENTI"), QStringLiteral("versioni"),
                                       QStringLiteral("Scegliere una versione per confrontarla con la scheda in "
                                                      "archivio..."),
                                       528);
    RigaSuggerimenti *suggerimenti = telaio.suggerimenti;
    panInfo = suggerimenti->panInfo();
    lblScheda = Controlli::Etichetta(p, "lblScheda", QString(), QRect(24, 76, 947, 24), Caratteri::Verdana(13, true),
                                     Controlli::CianoScuro);
    Controlli::MostraValore(lblScheda, QStringLiteral("Scheda di cui si vedono le versioni"));
    auto *titVersioni = Controlli::Etichetta(p, "titVersioni", QStringLiteral("Versioni, dalla più recente:"),
                                             QRect(24, 104, 480, 20), Caratteri::Verdana(12), Istruzioni);
    auto *titConfronto =
        Controlli::Etichetta(p, "titConfronto", QStringLiteral("La versione scelta e la scheda in archivio:"),
                             QRect(518, 104, 453, 20), Caratteri::Verdana(12), Istruzioni);
    // Both models have the window as parent, so Qt deletes them with it; the grids only use them.
    m_elenco = new ModelloVersioni(this);
    m_confronto = new ModelloTesti(this);
    grdVersioni = GrigliaElenco(p, "grdVersioni", QRect(24, 126, 480, 460), m_elenco,
                          QStringLiteral("Versioni precedenti della scheda, dalla più recente"));
    grdConfronto = GrigliaElenco(p, "grdConfronto", QRect(518, 126, 453, 460), m_confronto,
                           QStringLiteral("Confronto della versione scelta con la scheda in archivio"));
    // The buddy links each caption to its grid for screen readers. The captions hold no "&", so no
    // keyboard shortcut comes from it.
    titVersioni->setBuddy(grdVersioni);
    titConfronto->setBuddy(grdConfronto);

    auto *istruzioni = new Immagine(p, "imgIstruzioni", QRect(28, 600, 560, 46));
    {
        // One list serves twice: the sentences are drawn into the picture and also handed over as
        // text. Changing them here keeps the two alike.
        const QStringList frasi = {QStringLiteral("I campi che cambiano sono evidenziati in giallo."),
         QStringLiteral("Nulla viene scritto finché non si preme Salva nella scheda.")};
        istruzioni->impostaSpiegazione(Disegni::Spiegazione(istruzioni->size(), QStringLiteral("info"), frasi), frasi);
    }
    btnChiudi = Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(612, 606, 170, 32),
                                    Caratteri::Verdana(12));
    btnRiporta = Controlli::Pulsante(p, "btnRiporta", QStringLiteral("Riporta nella scheda"), QRect(796, 606, 170, 32),
                                     Caratteri::Verdana(12, true));
    suggerimenti->suggerisci(grdVersioni, QStringLiteral("Le versioni della scheda prima di ogni salvataggio, con i "
                                                         "campi che il salvataggio ha cambiato."));
    suggerimenti->suggerisci(btnRiporta, QStringLiteral("Mette nella scheda i valori della versione scelta; per "
                                                        "conservarli premere poi Salva."));
    suggerimenti->suggerisci(btnChiudi, QStringLiteral("Torna alla scheda senza cambiare nulla."));
    suggerimenti->azzeraSopra(istruzioni);

    // The selection model belongs to the model the grid holds now. Calling setModel on the grid
    // later would install another one, and this connection would no longer hear the choices. With
    // no current row, row() is -1, which mostraVersione accepts.
    connect(grdVersioni->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &attuale) { mostraVersione(attuale.row()); });
    // A double-click or Return on a version brings it back, as the button does.
    connect(grdVersioni, &QTableView::activated, this, &TfrmVersioniScheda::btnRiportaClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmVersioniScheda::btnChiudiClick);
    connect(btnRiporta, &QPushButton::clicked, this, &TfrmVersioniScheda::btnRiportaClick);
    Scorciatoie::EscCome(this, {btnChiudi});
}

// Loads everything afresh at each showing: card number, field names, the card as archived and its
// history, then the heading, the buttons and the first comparison.
void TfrmVersioniScheda::FormShow() {
    // The label must hold plain digits: "12" gives 12, while an empty text or "1.234" makes toInt
    // return 0, which is treated below as a new card.
    m_numero = Testo::Rifila(frmDatabase()->lblPosizione->text()).toInt();
    m_nomi = ConfrontoSchede::NomiDeiCampi(); // read once: a choice in the list reads no file
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    Storico::Versioni versioni;
    if (m_numero > 0) {
        try {
            TArchivio archivio(carte);
            archivio.Apri();
            // The current card is read first because DellaScheda needs it beside the path and the
            // number; the archive is closed again before the history is asked for.
            m_attuale = archivio.LeggiScheda(m_numero);
            archivio.Chiudi();
            versioni = Storico::DellaScheda(carte, m_numero, m_attuale);
        } catch (const ErroreArchivio &) {
            Messaggi::Errore(Messaggi::AccessoArchivio);
            // After a failed read the number drops to 0, so the block below loads the new cards'
            // drafts and no card is taken as the archived one.
            m_numero = 0;
        }
    }
    // The assignment inside the call also empties m_attuale, so nothing of a card from an earlier
    // showing is left in it.
    if (m_numero <= 0) // a new card: the drafts of new cards
        versioni = Storico::DellaScheda(carte, 0, m_attuale = TScheda{});
    // Both values are taken out before versioni is moved into the model; the heading, the buttons
    // and the focus below depend on them.
    const bool altroArchivio = versioni.altroArchivio;
    const std::size_t quante = versioni.voci.size();
    m_elenco->imposta(carte, std::move(versioni), m_attuale, m_nomi);
    // Of the grid's 480 pixels these two columns take 280, leaving 200 for the rest, the frame and
    // the scroll bar.
    grdVersioni->setColumnWidth(0, 140);
    grdVersioni->setColumnWidth(1, 140);
    // Numbers are written the Italian way whatever the system uses, 12345 as "12.345". Among the
    // headings below, a history of another archive is tested before an empty one, or its card
    // would be described as never changed.
    const QLocale italiano(QLocale::Italian);
    if (m_numero <= 0)
        lblScheda->setText(QStringLiteral("Bozze di schede nuove: %1, dalla più recente.")
                               .arg(italiano.toString(qint64(quante))));
    else if (altroArchivio)
        lblScheda->setText(QStringLiteral("Il file delle versioni (Storico.pro) è di un altro archivio: le sue "
                                          "versioni non sono mostrate."));
    else if (quante == 0)
        lblScheda->setText(QStringLiteral("Scheda numero %1: non è mai stata modificata dopo il primo salvataggio.")
                               .arg(italiano.toString(m_numero)));
    else {
        // "2 versioni precedenti e 1 bozza", in the number each has.
        qint64 bozze = 0;
        for (const Storico::Voce &v : versioni.voci)
            bozze += v.tipo == Storico::Tipo::Bozza ? 1 : 0;
        const qint64 precedenti = qint64(quante) - bozze;
        QStringList parti;
        if (precedenti > 0)
            parti << (precedenti == 1 ? QStringLiteral("1 versione precedente")
                                      : QStringLiteral("%1 versioni precedenti").arg(italiano.toString(precedenti)));
        if (bozze > 0)
            parti << (bozze == 1 ? QStringLiteral("1 bozza") : QStringLiteral("%1 bozze").arg(italiano.toString(bozze)));
        lblScheda->setText(QStringLiteral("Scheda numero %1: %2.")
                               .arg(italiano.toString(m_numero), parti.join(QStringLiteral(" e "))));
    }
    btnRiporta->setEnabled(quante > 0);
    btnRiporta->setDefault(quante > 0);
    // Called directly because an empty list selects no row and sends no signal; -1 then clears the
    // comparison of any version shown before.
    mostraVersione(quante == 0 ? -1 : 0);
    activateWindow();
    if (quante == 0) {
        btnChiudi->setFocus();
    } else {
        // Selecting the row also makes it the current one, which is what btnRiportaClick reads, so
        // Return works at once on the newest entry.
        grdVersioni->selectRow(0);
        grdVersioni->setFocus();
    }
}

// Fills the right-hand grid for one row of the list. An index without a version gives a null
// pointer, and voce is asked for the entry's type only after that pointer has been tested.
void TfrmVersioniScheda::mostraVersione(int indice) {
    const TScheda *versione = m_elenco->scheda(indice);
    // A new card has no counterpart in the archive, so null goes in place of m_attuale when
    // m_numero is 0.
    ConfrontoSchede::Mostra(*m_confronto, m_nomi, versione, m_numero > 0 ? &m_attuale : nullptr,
                            {QStringLiteral("Campo"),
                             versione && m_elenco->voce(indice).tipo == Storico::Tipo::Bozza
                                 ? QStringLiteral("Bozza scelta")
                                 : QStringLiteral("Versione scelta"),
                             QStringLiteral("Scheda in archivio")},
                            QStringLiteral("diverso dalla scheda in archivio"));
    // 130 and 160 of the grid's 453 pixels leave 163 for the third column, the frame and the
    // scroll bar.
    grdConfronto->setColumnWidth(0, 130);
    grdConfronto->setColumnWidth(1, 160);
}

// Reached from the button and from activating a row, so it checks for itself that a version is
// chosen and does nothing otherwise.
void TfrmVersioniScheda::btnRiportaClick() {
    const int indice = grdVersioni->currentIndex().row();
    const TScheda *versione = m_elenco->scheda(indice);
    if (!versione)
        return;
    // The entry and the card are copied, so nothing after this leans on the pointer into the model
    // while the card window changes its contents.
    const Storico::Voce voce = m_elenco->voce(indice);
    const TScheda riportata = *versione;
    TfrmDatabase *scheda = frmDatabase();
    // The number travels with the values, so the card window shows them as that same card; for a
    // new card's draft it is 0.
    scheda->mostraScheda(riportata, m_numero);
    // A card needs its code and date to be saved; an imported card or an old version may
    // lack them: the line says which box to fill.
    QStringList mancanti;
    // The first text field is checked as well. Its title is the user's own, so it is read from the
    // card window's label without the colon: "Cognome:" becomes "Cognome".
    if (Testo::Rifila(TestoDaCampo(riportata, Campo::Campo01)).isEmpty())
        mancanti << scheda->titCampo.front()->text().remove(u':').trimmed();
    if (Testo::Rifila(TestoDaCampo(riportata, Campo::Codice)).isEmpty())
        mancanti << QStringLiteral("Codice");
    if (Testo::Rifila(TestoDaCampo(riportata, Campo::Data)).isEmpty())
        mancanti << QStringLiteral("Data");
    const QString cosa = voce.tipo == Storico::Tipo::Bozza ? QStringLiteral("la bozza del %1").arg(quando(voce.quando()))
                                                           : QStringLiteral("la versione del %1").arg(quando(voce.quando()));
    // The message goes to the card window's line, since this window closes next. Both values are
    // given to one arg call, which fills %1 and %2 in a single pass, so a title that itself
    // contains "%1" stays as typed. With all three boxes empty the end reads "Cognome e Codice e
    // Data".
    Annunci::Stato(scheda->panInfo,
                   mancanti.isEmpty()
                       ? QStringLiteral("Riportata %1: premere Salva per conservarla.").arg(cosa)
                       : QStringLiteral("Riportata %1: prima di salvare compilare %2.")
                             .arg(cosa, mancanti.join(QStringLiteral(" e "))));
    close();
}

void TfrmVersioniScheda::btnChiudiClick() { close(); }

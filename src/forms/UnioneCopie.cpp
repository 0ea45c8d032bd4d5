/*
 * Shows how another copy of the archive would be merged into this one and lets the user settle the
 * cards changed on both sides. m_confronto holds the comparison, and choices are written straight
 * into its conflicts. mostraRiepilogo and mostraConflitto redraw the two tables from it, and both
 * end in aggiornaComandi, which works out the buttons from m_confrontato, m_unito and m_conflitto.
 * m_conflitto is the index of the conflict on show, or -1 for none; it is set through
 * mostraConflitto, so that must run again whenever the list of conflicts changes.
 */
#include "UnioneCopie.h"

#include "Annunci.h"
#include "Caratteri.h"
#include "ConfrontoSchede.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "CartellaProgramma.h"
#include "Disegni.h"
#include "Forme.h"
#include "ModelloTesti.h"
#include "Programma.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"

#include <QCheckBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

using Controlli::Istruzioni;

// Gives the buttons of the right-hand column one font size; Annulla and Unisci are made directly,
// one size larger.
QPushButton *comando(QWidget *p, const char *nome, const QString &testo, const QRect &area) {
    return Controlli::Pulsante(p, nome, testo, area, Caratteri::Verdana(11));
}

// The words finish a sentence begun elsewhere, as in "Scheda numero 12: si tengono entrambe.", so
// they start in lower case and carry no full stop. DaDecidere leaves the switch and shares the
// final return, which also covers a value outside the list.
QString sceltaInParole(Unione::Scelta s) {
    switch (s) {
    case Unione::Scelta::TieniQuesta:
        return QStringLiteral("si tiene questa scheda");
    case Unione::Scelta::PrendiLAltra:
        return QStringLiteral("si prende la scheda dell'altra copia");
    case Unione::Scelta::TieniEntrambe:
        return QStringLiteral("si tengono entrambe");
    case Unione::Scelta::DaDecidere:
        break;
    }
    return QStringLiteral("da decidere");
}

} // namespace

// Only builds and connects the controls. The tables stay empty and the buttons keep their initial
// state until FormShow.
TfrmUnione::TfrmUnione(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Unisci da un'altra copia"), proprietario) {
    setObjectName(QStringLiteral("frmUnione"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    const Telaio telaio = TelaioLavoro(this, p, QStringLiteral("UNISCI DA UN'ALTRA COPIA"), QStringLiteral("copie"),
                                       QStringLiteral("Le schede di un'altra copia di questo archivio, scheda per "
                                                      "scheda: nulla va perso."),
                                       528);
    RigaSuggerimenti *suggerimenti = telaio.suggerimenti;
    // The panel that shows the suggestions is also where scegli announces each decision.
    panInfo = suggerimenti->panInfo();

    Controlli::Etichetta(p, "titSorgente", QStringLiteral("Copia da unire:"), QRect(24, 76, 700, 20),
                         Caratteri::Verdana(12), Istruzioni);
    lblSorgente = Controlli::Etichetta(p, "lblSorgente", QStringLiteral("Nessuna copia scelta."),
                                       QRect(24, 98, 700, 24), Caratteri::Verdana(11, true), Controlli::CianoScuro);
    Controlli::MostraValore(lblSorgente, QStringLiteral("Copia da unire"));
    btnScegliCartella = comando(p, "btnScegliCartella", QStringLiteral("Scegli cartella..."), QRect(740, 76, 230, 32));
    btnScegliFile = comando(p, "btnScegliFile", QStringLiteral("Scegli file..."), QRect(740, 114, 230, 32));

    auto *titRiepilogo = Controlli::Etichetta(p, "titRiepilogo", QStringLiteral("Che cosa succede alle schede:"),
                                              QRect(24, 132, 700, 20), Caratteri::Verdana(12), Istruzioni);
    // The window is the model's parent, so the model lasts as long as the window and is destroyed
    // with it. mostraRiepilogo refills this same model each time and does not make a new one.
    m_riepilogo = new ModelloTesti(this);
    grdRiepilogo = GrigliaElenco(p, "grdRiepilogo", QRect(24, 154, 700, 150), m_riepilogo,
                                 QStringLiteral("Che cosa succede alle schede"));
    titRiepilogo->setBuddy(grdRiepilogo);

    // Starts empty; mostraConflitto writes the position, the card number and the current choice
    // here.
    lblConflitto = Controlli::Etichetta(p, "lblConflitto", QString(), QRect(24, 316, 700, 20),
                                        Caratteri::Verdana(12, true), Istruzioni);
    Controlli::MostraValore(lblConflitto, QStringLiteral("Conflitto mostrato"));
    m_modelloConfronto = new ModelloTesti(this);
    grdConfronto = GrigliaElenco(p, "grdConfronto", QRect(24, 340, 700, 246), m_modelloConfronto,
                                 QStringLiteral("La scheda in conflitto: questa e quella dell'altra copia"));
    lblConflitto->setBuddy(grdConfronto);
    btnTieniQuesta = comando(p, "btnTieniQuesta", QStringLiteral("Tieni questa"), QRect(740, 340, 230, 32));
    btnPrendiAltra = comando(p, "btnPrendiAltra", QStringLiteral("Prendi l'altra"), QRect(740, 382, 230, 32));
    btnTieniEntrambe = comando(p, "btnTieniEntrambe", QStringLiteral("Tieni entrambe"), QRect(740, 424, 230, 32));
    // The line break makes the text fit the 230-wide column; the accessible name below repeats it
    // in one line for screen readers.
    chkTutti = new QCheckBox(QStringLiteral("Anche per tutti i conflitti\nrimanenti"), p);
    chkTutti->setObjectName(QStringLiteral("chkTutti"));
    chkTutti->setAccessibleName(QStringLiteral("Anche per tutti i conflitti rimanenti"));
    chkTutti->setGeometry(740, 462, 230, 40);
    chkTutti->setFont(Caratteri::Verdana(11));
    QPalette scuro = chkTutti->palette(); // dark on the white sheet, whatever the desktop's colours
    scuro.setColor(QPalette::WindowText, Istruzioni);
    chkTutti->setPalette(scuro);
    // The two half-width buttons fill the column exactly: 740 + 112 = 852, a gap of 6, then 858 +
    // 112 = 970, the right edge of the buttons above.
    btnPrecedente = comando(p, "btnPrecedente", QStringLiteral("‹ Precedente"), QRect(740, 554, 112, 32));
    btnSuccessivo = comando(p, "btnSuccessivo", QStringLiteral("Successivo ›"), QRect(858, 554, 112, 32));
    btnPrecedente->setAccessibleName(QStringLiteral("Conflitto precedente"));
    btnSuccessivo->setAccessibleName(QStringLiteral("Conflitto successivo"));

    auto *istruzioni = new Immagine(p, "imgIstruzioni", QRect(28, 600, 560, 46));
    {
        // The same sentences are used twice: drawn into the picture, and passed along as text,
        // since the words in a picture cannot be read out.
        const QStringList frasi = {QStringLiteral("Prima di unire viene creata una copia di sicurezza."),
                                   QStringLiteral("Nulla cambia finché non si preme Unisci.")};
        istruzioni->impostaSpiegazione(Disegni::Spiegazione(istruzioni->size(), QStringLiteral("info"), frasi), frasi);
    }
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(612, 606, 170, 32),
                                     Caratteri::Verdana(12));
    btnUnisci = Controlli::Pulsante(p, "btnUnisci", QStringLiteral("Unisci"), QRect(796, 606, 170, 32),
                                    Caratteri::Verdana(12, true));

    suggerimenti->suggerisci(btnScegliCartella, QStringLiteral("Sceglie la cartella di un'altra copia di questo "
                                                               "archivio, per esempio su un altro computer."));
    suggerimenti->suggerisci(btnScegliFile, QStringLiteral("Sceglie una copia di sicurezza (ZIP) o un secondo file "
                                                           "delle schede (.pro)."));
    suggerimenti->suggerisci(grdRiepilogo, QStringLiteral("Quante schede restano, vengono prese, aggiunte o sono in "
                                                          "conflitto, con i loro numeri."));
    suggerimenti->suggerisci(grdConfronto, QStringLiteral("La scheda cambiata da entrambe le parti: i campi diversi "
                                                          "sono evidenziati in giallo."));
    suggerimenti->suggerisci(btnTieniQuesta, QStringLiteral("Lascia la scheda di questo archivio com'è."));
    suggerimenti->suggerisci(btnPrendiAltra, QStringLiteral("Mette al suo posto la scheda dell'altra copia; questa "
                                                            "resta tra le versioni precedenti."));
    suggerimenti->suggerisci(btnTieniEntrambe, QStringLiteral("Lascia questa scheda e aggiunge in fondo quella "
                                                              "dell'altra copia."));
    suggerimenti->suggerisci(chkTutti, QStringLiteral("La scelta vale anche per tutti i conflitti non ancora "
                                                      "decisi."));
    suggerimenti->suggerisci(btnPrecedente, QStringLiteral("Mostra il conflitto precedente."));
    suggerimenti->suggerisci(btnSuccessivo, QStringLiteral("Mostra il conflitto successivo."));
    suggerimenti->suggerisci(btnUnisci, QStringLiteral("Crea una copia di sicurezza, poi scrive l'unione tutta "
                                                       "insieme."));
    suggerimenti->suggerisci(btnAnnulla, QStringLiteral("Chiude la finestra senza cambiare nulla."));
    suggerimenti->azzeraSopra(istruzioni);

    connect(btnScegliCartella, &QPushButton::clicked, this, &TfrmUnione::btnScegliCartellaClick);
    connect(btnScegliFile, &QPushButton::clicked, this, &TfrmUnione::btnScegliFileClick);
    connect(btnTieniQuesta, &QPushButton::clicked, this, &TfrmUnione::btnTieniQuestaClick);
    connect(btnPrendiAltra, &QPushButton::clicked, this, &TfrmUnione::btnPrendiAltraClick);
    connect(btnTieniEntrambe, &QPushButton::clicked, this, &TfrmUnione::btnTieniEntrambeClick);
    connect(btnPrecedente, &QPushButton::clicked, this, &TfrmUnione::btnPrecedenteClick);
    connect(btnSuccessivo, &QPushButton::clicked, this, &TfrmUnione::btnSuccessivoClick);
    connect(btnUnisci, &QPushButton::clicked, this, &TfrmUnione::btnUnisciClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmUnione::btnAnnullaClick);
    // Tied to the button and not to its wording, so Esc goes on working when aggiornaComandi
    // renames it "Chiudi".
    Scorciatoie::EscCome(this, {btnAnnulla});
    // Each control is chained to the one before it, so the loop starts at 1 and twelve controls
    // make eleven pairs. All of them must exist by now, and a new control has to be put in this
    // list at its place to be reached in order.
    QWidget *ordine[] = {btnScegliCartella, btnScegliFile, grdRiepilogo,  grdConfronto,  btnTieniQuesta, btnPrendiAltra,
                         btnTieniEntrambe,  chkTutti,      btnPrecedente, btnSuccessivo, btnAnnulla,     btnUnisci};
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// The field names are loaded first because mostraConflitto passes them to the comparison table.
// mostraRiepilogo then draws the summary, headings only if nothing has been compared yet, and sets
// the buttons through aggiornaComandi.
void TfrmUnione::FormShow() {
    m_nomi = ConfrontoSchede::NomiDeiCampi();
    mostraRiepilogo();
    activateWindow();
    btnScegliCartella->setFocus();
    // With this as its context the call is dropped if the window is destroyed first. std::exchange
    // empties m_daAprire as it hands the path over, so showing the window again does not open the
    // same copy a second time.
    if (!m_daAprire.isEmpty()) // once the window is on the screen, under its questions
        QTimer::singleShot(0, this, [this] { apri(std::exchange(m_daAprire, QString())); });
}

// Rebuilds the whole summary from m_confronto, so it can be called after any change. Before a
// comparison the rows stay empty and only the headings appear.
void TfrmUnione::mostraRiepilogo() {
    const QLocale italiano(QLocale::Italian);
    const Unione::Confronto &c = m_confronto;
    // conflitti gathers every conflict and daDecidere only the open ones. With five conflicts and
    // two undecided, the last row reads "In conflitto: 2 da decidere", then 5, then all five
    // numbers: a decision changes the wording, not the count.
    std::vector<int> conflitti, daDecidere;
    for (const Unione::Conflitto &k : c.conflitti) {
        conflitti.push_back(k.numero);
        if (k.scelta == Unione::Scelta::DaDecidere)
            daDecidere.push_back(k.numero);
    }
    std::vector<QStringList> righe;
    if (m_confrontato) {
        // Counts are written the Italian way, 12345 as "12.345". The sizes are cast to qint64 to
        // pick one overload of toString, which std::size_t would leave ambiguous on some
        // platforms.
        righe = {
            {QStringLiteral("Uguali nelle due copie"), italiano.toString(c.uguali), QString()},
            {QStringLiteral("Più recenti qui: restano"), italiano.toString(qint64(c.tenute.size())),
             Messaggi::NumeriDiSchede(c.tenute, 200)},
            {QStringLiteral("Più recenti nell'altra: prese"), italiano.toString(qint64(c.prese.size())),
             Messaggi::NumeriDiSchede(c.prese, 200)},
            {QStringLiteral("Solo nell'altra: aggiunte in fondo"), italiano.toString(qint64(c.aggiunte.size())),
             Messaggi::NumeriDiSchede(c.aggiunte, 200)},
            {QStringLiteral("Aggiunte da entrambe: quelle dell'altra in fondo"),
             italiano.toString(qint64(c.entrambe.size())), Messaggi::NumeriDiSchede(c.entrambe, 200)},
            {daDecidere.empty()
                 ? QStringLiteral("In conflitto: decisi")
                 : QStringLiteral("In conflitto: %1 da decidere").arg(italiano.toString(qint64(daDecidere.size()))),
             italiano.toString(qint64(conflitti.size())), Messaggi::NumeriDiSchede(conflitti, 200)},
        };
    }
    m_riepilogo->imposta({QStringLiteral("Schede"), QStringLiteral("Quante"), QStringLiteral("Numeri")},
                         std::move(righe));
    // 330 and 70 leave about 300 of the table's 700 for the card numbers, the longest text in a
    // row.
    grdRiepilogo->setColumnWidth(0, 330);
    grdRiepilogo->setColumnWidth(1, 70);
    aggiornaComandi();
}

// Takes any index and brings it into range, so callers can pass m_conflitto plus or minus 1
// unchecked: with three conflicts, 7 becomes 2 and -1 becomes 0. No conflicts, or a merge already
// done, gives -1. The empty case has to be ruled out before std::clamp, whose upper bound would
// otherwise be -1, below the lower one.
void TfrmUnione::mostraConflitto(int indice) {
    const int quanti = int(m_confronto.conflitti.size());
    m_conflitto = quanti == 0 || m_unito ? -1 : std::clamp(indice, 0, quanti - 1);
    TScheda qui{}, la{};
    bool lette = false;
    if (m_conflitto >= 0) {
        const Unione::Conflitto &k = m_confronto.conflitti[std::size_t(m_conflitto)];
        // The same number is looked up in both files. Unless both cards can be read, neither is
        // shown: the table gets two null pointers and not one half of a comparison. m_sorgente
        // must be set whenever there are conflicts.
        lette = Unione::LeggiScheda(Programma::Cartella().file(NomiFile::Database), k.numero, qui)
                && Unione::LeggiScheda(m_sorgente->carte, k.numero, la);
        const QLocale italiano(QLocale::Italian);
        // The index counts from 0 and the text from 1, so index 0 of three reads "Conflitto 1 di
        // 3".
        lblConflitto->setText(QStringLiteral("Conflitto %1 di %2, scheda numero %3: %4.")
                                  .arg(italiano.toString(m_conflitto + 1), italiano.toString(quanti),
                                       italiano.toString(k.numero), sceltaInParole(k.scelta)));
    } else {
        // The absence of conflicts is stated only after a comparison and before the merge;
        // otherwise the label stays blank.
        lblConflitto->setText(m_confrontato && !m_unito ? QStringLiteral("Nessuna scheda è in conflitto.") : QString());
    }
    const int diverso = ConfrontoSchede::Mostra(
        *m_modelloConfronto, m_nomi, lette ? &qui : nullptr, lette ? &la : nullptr,
        {QStringLiteral("Campo"), QStringLiteral("Questa scheda"), QStringLiteral("L'altra copia")},
        QStringLiteral("diverso nelle due copie"));
    // The first difference in sight, with a row of context above; the rows just set are
    // laid out first, else the scroll bar still has the old range and the view stays put.
    grdConfronto->doItemsLayout();
    // diverso is the row of the first difference, negative when there is none, and the view is
    // then left where it is. Row 5 scrolls to row 4, while row 0 stays at 0 thanks to std::max.
    if (diverso >= 0)
        grdConfronto->scrollTo(m_modelloConfronto->index(std::max(0, diverso - 1), 0),
                               QAbstractItemView::PositionAtTop);
    grdConfronto->setColumnWidth(0, 170);
    grdConfronto->setColumnWidth(1, 255);
    aggiornaComandi();
}

// Derives every button from the current state and remembers nothing itself, so it must run after
// each change to m_confronto, m_conflitto, m_confrontato or m_unito.
void TfrmUnione::aggiornaComandi() {
    const bool conflitto = m_conflitto >= 0;
    for (QWidget *w : std::initializer_list<QWidget *>{btnTieniQuesta, btnPrendiAltra, btnTieniEntrambe, chkTutti})
        w->setEnabled(conflitto);
    // Each arrow goes off at its end of the list: of three conflicts, index 0 has no previous one,
    // and index 2 has no next one because 2 + 1 is not below 3.
    btnPrecedente->setEnabled(conflitto && m_conflitto > 0);
    btnSuccessivo->setEnabled(conflitto && m_conflitto + 1 < int(m_confronto.conflitti.size()));
    const Unione::Confronto &c = m_confronto;
    // Equal cards and those in tenute do not count, since they leave this archive as it is.
    // Conflicts count whatever their choice, so Unisci can be enabled while some are still
    // undecided.
    const bool daFare = !c.prese.empty() || !c.aggiunte.empty() || !c.entrambe.empty() || !c.conflitti.empty();
    btnUnisci->setEnabled(m_confrontato && !m_unito && daFare);
    // Enter triggers Unisci only while it can be pressed.
    btnUnisci->setDefault(btnUnisci->isEnabled());
    btnAnnulla->setText(m_unito ? QStringLiteral("Chiudi") : QStringLiteral("Annulla"));
    // Once merged, no other source can be chosen: a further merge needs a fresh comparison in a
    // new window.
    btnScegliCartella->setEnabled(!m_unito);
    btnScegliFile->setEnabled(!m_unito);
}

// Records the choice for the conflict on show, looks for the next one still open and redraws both
// tables. It also works on a conflict already decided, which simply gets the new choice.
void TfrmUnione::scegli(Unione::Scelta scelta) {
    // Without a conflict on show the index is -1, which as a std::size_t would point far outside
    // the vector.
    if (m_conflitto < 0)
        return;
    std::vector<Unione::Conflitto> &conflitti = m_confronto.conflitti;
    // Written before the search, so that the current conflict no longer counts as undecided and is
    // not offered again.
    conflitti[std::size_t(m_conflitto)].scelta = scelta;
    int prossimo = -1;
    for (std::size_t k = 0; k < conflitti.size(); ++k)
        if (conflitti[k].scelta == Unione::Scelta::DaDecidere) {
            // With the box ticked, every conflict still open takes the same choice, those already
            // decided keep theirs, and prossimo stays -1. Otherwise the first open conflict after
            // the current one wins, or failing that the first from the start. With 0, 3 and 4 open
            // and 2 on show, prossimo becomes 0, then 3, and 4 no longer replaces it; with only 0
            // open, the search wraps back to it.
            if (chkTutti->isChecked())
                conflitti[k].scelta = scelta;
            else if (prossimo < 0 || (prossimo<m_conflitto &&int(k)> m_conflitto))
                prossimo = int(k);
        }
    // Announced before mostraConflitto moves on, while m_conflitto still points to the card just
    // decided.
    Annunci::Stato(panInfo, QStringLiteral("Scheda numero %1: %2.")
                                .arg(QLocale(QLocale::Italian).toString(conflitti[std::size_t(m_conflitto)].numero),
                                     sceltaInParole(scelta)));
    mostraRiepilogo();
    // With nothing left to decide the same conflict is drawn again, so that its heading shows the
    // new choice.
    mostraConflitto(prossimo >= 0 ? prossimo : m_conflitto);
    // Must follow the redraw, whose aggiornaComandi settles whether Unisci is enabled: a disabled
    // button would not take the focus.
    if (prossimo < 0)
        btnUnisci->setFocus();
}

void TfrmUnione::btnTieniQuestaClick() { scegli(Unione::Scelta::TieniQuesta); }
void TfrmUnione::btnPrendiAltraClick() { scegli(Unione::Scelta::PrendiLAltra); }
void TfrmUnione::btnTieniEntrambeClick() { scegli(Unione::Scelta::TieniEntrambe); }
// No range check here or in the next handler, because mostraConflitto keeps the index within the
// list.
void TfrmUnione::btnPrecedenteClick() { mostraConflitto(m_conflitto - 1); }
void TfrmUnione::btnSuccessivoClick() { mostraConflitto(m_conflitto + 1); }
// The choices live only in m_confronto, so closing before the merge discards them and writes
// nothing.
void TfrmUnione::btnAnnullaClick() { close(); }

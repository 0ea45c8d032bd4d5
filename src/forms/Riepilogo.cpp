/*
 * Builds, shows and prints a list of the cards that match a code and a date interval. On each
 * show, FormShow takes the criteria from the labels and boxes of the criteria window, reads the
 * index of the file named there, and fills the list and the labels above and below it. Printing
 * works from what those labels and the list hold at that moment, so it follows the screen and
 * reads no file. Closing empties the list, and the next show builds it again.
 */
#include "Riepilogo.h"

#include "Archivio.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Forme.h"
#include "Guida.h"
#include "Intervallo.h"
#include "ListaSchede.h"
#include "MenuRiepilogo.h"
#include "IndiceInAttesa.h"
#include "Messaggi.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "RicercaInElenco.h"
#include "Scorciatoie.h"
#include "StampaElenco.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
// Opaque dark red: red is 0x80, or 128, with green and blue at 0. QColor ignores the alpha byte
// when built from a plain RGB number, so leaving it out does not make the colour transparent.
const QColor Marrone(0x800000);
}

TfrmRiepilogo::TfrmRiepilogo(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Ricerca schede per intervallo di tempo"), proprietario) {
    setObjectName(QStringLiteral("frmRiepilogo"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    FoglioBianco(p, QRect(4, 4, 987, 684));
    // The code: a white caption on a dark tab, the code itself in maroon on a light strip.
    auto *striscia = new Rettangolo(p, "bkgTipologia", QRect(17, 14, 905, 40), Qt::white, QColor(0xDCE6F0), 6);
    striscia->impostaBordo(QColor(0x8FA9C2));
    // Covers the left 120 pixels of the strip. Both are children of the same panel, so the tab
    // must be created after the strip to lie on top of it. It ends at x = 137, which leaves 15
    // pixels before the code text at 152.
    auto *linguetta = new Rettangolo(p, "bkgCodice", QRect(17, 14, 120, 40), QColor(0x3E6A8A), QColor(0x24465F), 6);
    lblTipologia = Controlli::Etichetta(linguetta, "lblTipologia", QStringLiteral("Codice:"), QRect(0, 0, 120, 40),
                                        Caratteri::Verdana(12, true), Qt::white, Qt::AlignCenter);
    titTipologia = Controlli::Etichetta(p, "titTipologia", QStringLiteral("- - -"), QRect(152, 14, 760, 40),
                                        Caratteri::Verdana(12, true), Marrone);
    imgGuida = new PulsanteImmagine(p, "imgGuida", QRect(936, 14, 40, 40),
                                    Disegni::Icona(QStringLiteral("guida"), QSize(40, 40)),
                                    QStringLiteral("Guida all'utilizzo del software"));
    // Tooltip and accessible name are kept as one text, so a change of wording is made in one
    // place.
    imgGuida->setToolTip(imgGuida->accessibleName());

    // Prepares the inherited search controls and the list. It has to come before the connection to
    // btnTrova further down.
    creaRicerca(p, QRect(17, 152, 961, 385));

    const QFont grassetto = Caratteri::Verdana(12, true);
    infIntervallo = Controlli::Etichetta(p, "infIntervallo", QStringLiteral("Intervallo selezionato:"),
                                         QRect(25, 550, 220, 22), grassetto, QColor(0x1F3F66));
    // Only a placeholder: FormShow replaces it with the real interval after a successful read.
    lblIntervallo =
        Controlli::Etichetta(p, "lblIntervallo", QStringLiteral("Dal gg/mm/aaaa al gg/mm/aaaa"),
                             QRect(250, 550, 720, 22), grassetto, Marrone, Qt::AlignRight | Qt::AlignVCenter);
    infTotKmPercorsi = Controlli::Etichetta(p, "infTotKmPercorsi", QStringLiteral("Totale schede:"),
                                            QRect(25, 578, 220, 22), grassetto, QColor(0x1F3F66));
    lblTotCosti = Controlli::Etichetta(p, "lblTotCosti", QStringLiteral("0"), QRect(250, 578, 720, 22), grassetto,
                                       Marrone, Qt::AlignRight | Qt::AlignVCenter);
    // Each value label is paired with the text of its caption, so the captions must already exist
    // and hold their final wording here.
    Controlli::MostraValore(titTipologia, lblTipologia->text());
    Controlli::MostraValore(lblIntervallo, infIntervallo->text());
    Controlli::MostraValore(lblTotCosti, infTotKmPercorsi->text());
    btnStampa = Controlli::Pulsante(p, "btnStampa", QStringLiteral("Stampa riepilogo"), QRect(17, 626, 190, 40),
                                    Caratteri::Verdana(12));
    btnEsci =
        Controlli::Pulsante(p, "btnEsci", QStringLiteral("Esci"), QRect(788, 626, 190, 40), Caratteri::Verdana(12));
    connect(btnTrova, &QPushButton::clicked, this, &TfrmRiepilogo::btnTrovaClick);
    connect(btnStampa, &QPushButton::clicked, this, &TfrmRiepilogo::btnStampaClick);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmRiepilogo::btnEsciClick);
    Scorciatoie::EscCome(this, {btnEsci});
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmRiepilogo::imgGuidaClick);
}

// Runs at every show and depends on the criteria window being filled in beforehand. Rows and total
// are set even when the read fails; the interval text and the focus are set only after a good one.
void TfrmRiepilogo::FormShow() {
    lstRecords->dimenticaChiave();
    txtTrova->clear();
    const TfrmMenuRiepilogo *criteri = frmMenuRiepilogo();
    const QString inizio = criteri->lblDataInizio->text(), fine = criteri->lblDataFine->text();
    const QString codice = criteri->txtTipologia->text();
    // The trimmed code serves the title only; the criteria below receive the text as typed.
    const QString codiceRifilato = Testo::Rifila(codice);
    // Silent on a failure: the rows read before it stay, the total reads 0.
    lstRecords->svuota();
    const TArchivio::Indicizzato lettura = IndiceInAttesa::Leggi(this, Testo::Rifila(criteri->lblFile->text())).indice;
    // An empty error text is the sign of a complete read.
    const bool letto = lettura.errore.empty();
    Riepilogo riepilogo = Riepiloga(lettura.indice, CriteriIntervallo(codice, LeggiData(inizio), LeggiData(fine)));
    // The title changes only when the summary asks for it. A code made of blanks trims to nothing
    // and is shown as "Tutti i codici".
    if (riepilogo.titolo)
        titTipologia->setText(codiceRifilato.isEmpty() ? QStringLiteral("Tutti i codici") : codiceRifilato);
    // The count has to be taken before the next statement, which moves the rows into the list and
    // leaves nothing dependable to count.
    lblTotCosti->setText(letto ? QString::number(riepilogo.righe.righe()) : QStringLiteral("0"));
    lstRecords->imposta(std::move(riepilogo.righe));
    if (!letto)
        return;
    // Shows the criteria as typed, trimmed, and not the parsed dates: "01/02/2026 " and
    // "28/02/2026" give "Dal   01/02/2026   al   28/02/2026".
    lblIntervallo->setText(QStringLiteral("Dal   ") + Testo::Rifila(inizio) + QStringLiteral("   al   ")
                           + Testo::Rifila(fine));
    activateWindow();
    txtTrova->setFocus();
}

// Also hides the wait text of the criteria window, which this window leaves alone until it closes.
void TfrmRiepilogo::FormClose() {
    lstRecords->svuota();
    frmMenuRiepilogo()->lblAttendere->hide();
}

void TfrmRiepilogo::btnEsciClick() { close(); }
void TfrmRiepilogo::btnTrovaClick() { lstRecords->trova(txtTrova->text()); }
void TfrmRiepilogo::imgGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Riepilogo); }

// The check for an empty list comes before the question, so the user is never asked to confirm a
// printout with no rows.
void TfrmRiepilogo::btnStampaClick() {
    if (lstRecords->righe() == 0) {
        Messaggi::Avviso(
            QStringLiteral("Operazione di stampa non applicabile: il riepilogo non contiene nessuna voce."));
        return;
    }
    if (!Messaggi::Conferma(QStringLiteral("Si vuole stampare il presente riepilogo?")))
        return;
    // Built from the labels, so the paper repeats what the window shows: with "12" in the total
    // label the last line reads "TOTALE SCHEDE:  12".
    const QStringList totali = {QStringLiteral("- - - - - - - - - - - - - - - -"),
                                QStringLiteral("INTERVALLO SELEZIONATO:    ") + Testo::Rifila(lblIntervallo->text()),
                                QStringLiteral("TOTALE SCHEDE:  ") + Testo::Rifila(lblTotCosti->text())};
    StampaElenco(this,
                 QStringLiteral("Riepilogo schede con codice identificativo: ") + Testo::Rifila(titTipologia->text()),
                 RigheDellElenco(lstRecords->elenco(), totali));
}

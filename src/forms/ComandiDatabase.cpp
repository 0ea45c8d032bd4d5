/*
 * Lays out the command bar of the card window from a constant table. CreaComandi walks the groups
 * of the table from left to right, draws a white tile wide enough for each group, then places the
 * buttons on it and ties both the click and the shortcut to the same method of the window. Adding
 * a command means adding a row to the table and checking that the bar still fits, since the
 * positions are worked out from the widths.
 */
#include "ComandiDatabase.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Database.h"
#include "Disegni.h"
#include "Forme.h"
#include "PulsanteImmagine.h"
#include "Suggerimenti.h"

#include <QLabel>
#include <QShortcut>

namespace {

// One row of the table. The button and the action are pointers to members, so the table can be
// built without a window and is applied to the one passed to CreaComandi.
struct Comando {
    // Says which field of the window receives the new button. It also serves as the command's
    // identity in the comparisons below.
    PulsanteImmagine *TfrmDatabase::*pulsante;
    const char *nome;
    const char *icona;
    const char *breve; // what a screen reader names it by; the hint is its description
    const char *suggerimento;
    void (TfrmDatabase::*azione)();
    QKeySequence scorciatoia;
};

// The button row, left to right, in its eight white tiles; the versions command, ours,
// closes the first.
const QList<QList<Comando>> Gruppi = {
    {{&TfrmDatabase::cmdNuovo, "cmdNuovo", "nuovo", "Nuova scheda", "Prepara la schermata per la registrazione di una nuova scheda.",
      &TfrmDatabase::cmdNuovoClick, QKeySequence(Qt::CTRL | Qt::Key_N)},
     {&TfrmDatabase::cmdDuplica, "cmdDuplica", "duplica", "Duplica",
      "Prepara la schermata per la registrazione di una nuova scheda duplicando i dati correnti.",
      &TfrmDatabase::cmdDuplicaClick, QKeySequence(Qt::CTRL | Qt::Key_D)},
     {&TfrmDatabase::cmdSalva, "cmdSalva", "salva", "Salva", "Salva la scheda corrente in archivio.",
      &TfrmDatabase::cmdSalvaClick, QKeySequence(Qt::CTRL | Qt::Key_S)},
     {&TfrmDatabase::cmdTrova, "cmdTrova", "trova", "Trova", "Trova una scheda in archivio.", &TfrmDatabase::cmdTrovaClick,
      QKeySequence(Qt::CTRL | Qt::Key_F)},
     {&TfrmDatabase::cmdVersioni, "cmdVersioni", "versioni", "Versioni precedenti",
      "Visualizza le versioni precedenti della scheda corrente e permette di riportarle nella scheda.",
      &TfrmDatabase::cmdVersioniClick, QKeySequence(Qt::CTRL | Qt::Key_H)}},
    {{&TfrmDatabase::cmdFile, "cmdFile", "allega", "Allegati", "Allega file alla scheda corrente.", &TfrmDatabase::cmdFileClick,
      QKeySequence(Qt::CTRL | Qt::Key_L)}},
    {{&TfrmDatabase::cmdAnteprima, "cmdAnteprima", "anteprima", "Anteprima di stampa", "Visualizza l'anteprima di stampa.",
      &TfrmDatabase::cmdAnteprimaClick, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P)}},
    {{&TfrmDatabase::cmdStampa, "cmdStampa", "stampa", "Stampa", "Stampa la scheda corrente.", &TfrmDatabase::cmdStampaClick,
      QKeySequence(Qt::CTRL | Qt::Key_P)}},
    {{&TfrmDatabase::cmdSegnalati, "cmdSegnalati", "bandiera", "Segnalati", "Visualizza il riepilogo dei record segnalati.",
      &TfrmDatabase::cmdSegnalatiClick, QKeySequence(Qt::CTRL | Qt::Key_G)}},
    {{&TfrmDatabase::cmdPrimo, "cmdPrimo", "primo", "Prima scheda", "Visualizza la prima scheda in archivio.",
      &TfrmDatabase::cmdPrimoClick, QKeySequence(Qt::ALT | Qt::Key_Home)},
     {&TfrmDatabase::cmdIndietro, "cmdIndietro", "indietro", "Scheda precedente", "Visualizza la scheda precedente in archivio.",
      &TfrmDatabase::cmdIndietroClick, QKeySequence(Qt::ALT | Qt::Key_Left)},
     {&TfrmDatabase::cmdAvanti, "cmdAvanti", "avanti", "Scheda successiva", "Visualizza la scheda successiva in archivio.",
      &TfrmDatabase::cmdAvantiClick, QKeySequence(Qt::ALT | Qt::Key_Right)},
     {&TfrmDatabase::cmdUltimo, "cmdUltimo", "ultimo", "Ultima scheda", "Visualizza l'ultima scheda in archivio.",
      &TfrmDatabase::cmdUltimoClick, QKeySequence(Qt::ALT | Qt::Key_End)}},
    {{&TfrmDatabase::cmdEsporta, "cmdEsporta", "esporta", "Esporta",
      "Esporta le schede in archivio in un file di Microsoft Excel.", &TfrmDatabase::cmdEsportaClick,
      QKeySequence(Qt::CTRL | Qt::Key_E)}},
    {{&TfrmDatabase::cmdGuida, "cmdGuida", "guida", "Guida", "Visualizza la guida in linea.", &TfrmDatabase::cmdGuidaClick,
      QKeySequence(Qt::Key_F1)},
     {&TfrmDatabase::cmdEsci, "cmdEsci", "esci", "Chiudi", "Esci dalla schermata di lavoro corrente.",
      &TfrmDatabase::cmdEsciClick, QKeySequence(Qt::CTRL | Qt::Key_W)}},
};

constexpr int LatoPulsante = 37;
constexpr int AltezzaPulsante = 39;
// Wider than the other buttons because this one carries a caption beside its picture.
constexpr QSize MisuraSegnalati(148, 32);
// Room for the card number in the browse tile. The tile's width and the buttons' positions both
// count it, so they must use the same value.
constexpr int LarghezzaPosizione = 60;

} // namespace

// Fills in the window's button fields and lblPosizione, so code that uses them must run after this
// call.
void CreaComandi(TfrmDatabase &finestra, QWidget *p, RigaSuggerimenti *suggerimenti) {
    // The tiles stand a little closer than they did before the versions command joined the
    // first one, so that the row still fits the panel.
    constexpr int margine = 8, spazio = 3, distanza = 8, yTessera = 4, altezzaTessera = 49;
    // Left edge of the next tile. The first is 213 wide, so the second starts at 10 + 213 + 8 =
    // 231; with the present table the last one ends at 984.
    int x = 10;
    for (const QList<Comando> &gruppo : Gruppi) {
        // The loop adds a gap after each button, the last included, so one gap is taken off
        // beforehand. The first tile gives 16 - 3 + 5 * (37 + 3) = 213, that is two margins of 8,
        // five buttons and four gaps.
        int larghezza = 2 * margine - spazio;
        for (const Comando &c : gruppo)
            larghezza += (c.pulsante == &TfrmDatabase::cmdSegnalati ? MisuraSegnalati.width() : LatoPulsante) + spazio;
        // The browse tile also holds the card number: 13 + 4 * 40 + 63 = 236. This must agree with
        // the step that moves xp past the label below, or the last buttons would run off the tile.
        if (gruppo.size() == 4 && gruppo.front().pulsante == &TfrmDatabase::cmdPrimo)
            larghezza += LarghezzaPosizione + spazio;
        auto *tessera = new Rettangolo(p, "shpTessera", QRect(x, yTessera, larghezza, altezzaTessera), Qt::white,
                                       QColor(0xF1F5F9), 6);
        tessera->impostaBordo(QColor(0xA9BFD4));
        suggerimenti->azzeraSopra(tessera);
        int xp = x + margine;
        for (const Comando &c : gruppo) {
            const bool segnalati = c.pulsante == &TfrmDatabase::cmdSegnalati;
            const QSize misura = segnalati ? MisuraSegnalati : QSize(LatoPulsante, AltezzaPulsante);
            const QPixmap immagine =
                segnalati ? Disegni::PulsanteConTesto(misura, QString::fromLatin1(c.icona), QStringLiteral("Segnalati"))
                          : Disegni::Icona(QString::fromLatin1(c.icona), QSize(32, 32));
            const QString suggerimento = QString::fromUtf8(c.suggerimento);
            // The button is centred in the height of the tile: one 39 high starts at 4 + (49 - 39)
            // / 2 = 9, while the one with a caption, 32 high, starts at 12 because the halving
            // drops the remainder.
            auto *pulsante = new PulsanteImmagine(
                p, c.nome, QRect(QPoint(xp, yTessera + (altezzaTessera - misura.height()) / 2), misura), immagine,
                QString::fromUtf8(c.breve));
            pulsante->impostaScorciatoia(c.scorciatoia);
            // The pointer to member picks the field of this window that the row names.
            finestra.*c.pulsante = pulsante;
            pulsante->setToolTip(suggerimento + QStringLiteral("  (") + c.scorciatoia.toString(QKeySequence::NativeText)
                                 + u')');
            suggerimenti->suggerisci(pulsante, suggerimento);
            QObject::connect(pulsante, &QAbstractButton::clicked, &finestra, c.azione);
            // Owned by the window and so destroyed with it. It calls the action directly instead
            // of clicking the button.
            auto *scorciatoia = new QShortcut(c.scorciatoia, &finestra);
            QObject::connect(scorciatoia, &QShortcut::activated, &finestra, c.azione);
            xp += misura.width() + spazio;
            // The card number goes right after the "back" button, and xp moves on so that the
            // "forward" button lands to its right.
            if (c.pulsante == &TfrmDatabase::cmdIndietro) {
                finestra.lblPosizione =
                    Controlli::Etichetta(p, "lblPosizione", QString(), QRect(xp, yTessera + 12, LarghezzaPosizione, 25),
                                         Caratteri::Verdana(14, true), QColor(0x1C3D63), Qt::AlignCenter);
                Controlli::MostraValore(finestra.lblPosizione, QStringLiteral("Numero della scheda"));
                xp += LarghezzaPosizione + spazio;
            }
        }
        x += larghezza + distanza;
    }
}

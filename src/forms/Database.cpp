/*
 * Runs the window that shows one card at a time, carrying cards between the card file, the
 * controls and the modal windows opened from it. The constructor builds the controls and ties
 * those of the card together in m_scheda, through which a card is shown or emptied. Each time a
 * card is shown, typed changes are first kept as a draft, then the controls are filled, and then
 * their content is recorded in m_mostrata as the new point of comparison. That order matters,
 * because the controls themselves hold the only copy of what the user typed.
 */
#include "Database.h"

#include "AllegaCartella.h"
#include "Annunci.h"
#include "AnteprimaPrev.h"
#include "Archivio.h"
#include "Avvio.h"
#include "Blocco.h"
#include "Calendario.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "ComandiDatabase.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "ExpDatabase.h"
#include "FiltroCodifica.h"
#include "Forme.h"
#include "Guida.h"
#include "Messaggi.h"
#include "PostiCampi.h"
#include "Profilo.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "RigaScheda.h"
#include "Scorciatoie.h"
#include "Segnalati.h"
#include "StampaDatabase.h"
#include "Storico.h"
#include "Suggerimenti.h"
#include "Testo.h"
#include "TrovaDatabase.h"
#include "VersioniScheda.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QShortcut>

#include <utility>

namespace {

// The number is padded to two digits, so ("txtCampo", 7) gives "txtCampo07" and 20 gives
// "txtCampo20".
QString nomeCampo(const char *prefisso, int n) { return QString::asprintf("%s%02d", prefisso, n); }

// A label used as a store for text, not for display. The plain text format keeps a name containing
// characters such as "<" from being treated as markup. The parent p owns the label and deletes it.
QLabel *nascosta(QWidget *p, const QString &nome) {
    auto *etichetta = new QLabel(p);
    etichetta->setObjectName(nome);
    etichetta->setTextFormat(Qt::PlainText);
    etichetta->hide();
    return etichetta;
}

} // namespace

TfrmDatabase::TfrmDatabase(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Gestione Database"), proprietario) {
    setObjectName(QStringLiteral("frmDatabase"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    auto *piastrella = new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);

    // Status line first, so that every hint can go to it.
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(10, 652, 975, 32), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per archiviare una nuova scheda..."));
    // Has to be set before creaCampi, which hands panInfo to the character filter of the boxes.
    panInfo = suggerimenti->panInfo();

    CreaComandi(*this, p, suggerimenti);

    auto *fascia = new Rettangolo(p, "bkgTitolo", QRect(10, 68, 975, 40), Qt::white, QColor(0x8FB0CF), 4);
    // The title is a child of the band, so its rectangle starts at 0,0. The lock button below is a
    // child of the panel and uses panel coordinates: the band covers y 68 to 108 and the button 72
    // to 104, which leaves 4 pixels above and below.
    titNomeArchivio = Controlli::Etichetta(fascia, "titNomeArchivio", QString(), QRect(0, 0, 975, 40),
                                           Caratteri::Arial(22, true), QColor(0x1E90FF), Qt::AlignCenter);
    // The lock, at the right end of the title band: the row of commands above is full.
    const QString blocca = QStringLiteral("Blocca l'archivio: chiude le finestre e chiede di nuovo la password.");
    cmdBlocca = new PulsanteImmagine(p, "cmdBlocca", QRect(947, 72, 32, 32),
                                     Disegni::Icona(QStringLiteral("lucchetto"), QSize(28, 28)), QStringLiteral("Blocca"));
    cmdBlocca->impostaScorciatoia(QKeySequence(Qt::CTRL | Qt::Key_B));
    // The key shown in the tooltip and the one that triggers the shortcut below are both read back
    // from the button, so changing the sequence in impostaScorciatoia changes all of them
    // together.
    cmdBlocca->setToolTip(blocca + QStringLiteral("  (") + cmdBlocca->scorciatoia().toString(QKeySequence::NativeText)
                          + u')');
    suggerimenti->suggerisci(cmdBlocca, blocca);
    connect(cmdBlocca, &QAbstractButton::clicked, this, &TfrmDatabase::cmdBloccaClick);
    connect(new QShortcut(cmdBlocca->scorciatoia(), this), &QShortcut::activated, this, &TfrmDatabase::cmdBloccaClick);
    auto *sezione1 = new Rettangolo(p, "shpSezione01", QRect(10, 120, 975, 281), Qt::white, Qt::white, 6);
    auto *sezione2 = new Rettangolo(p, "shpSezione02", QRect(10, 408, 975, 220), Qt::white, Qt::white, 6);
    sezione1->impostaBordo(QColor(0x9DB7D1));
    sezione2->impostaBordo(QColor(0x9DB7D1));

    creaCampi(p);

    suggerimenti->suggerisci(chkSegnala,
                             QStringLiteral("Aggiungi la scheda corrente all'elenco dei record segnalati."));
    suggerimenti->suggerisci(txtData,
                             QStringLiteral("Premi un tasto qualsiasi per importare una data dal calendario."));
    // The casts give every element the same type; without them the compiler could not deduce a
    // type for the braced list.
    for (QWidget *sfondo :
         {static_cast<QWidget *>(this), p, static_cast<QWidget *>(piastrella), static_cast<QWidget *>(fascia),
          static_cast<QWidget *>(titNomeArchivio), static_cast<QWidget *>(sezione1), static_cast<QWidget *>(sezione2)})
        suggerimenti->azzeraSopra(sfondo);
    Scorciatoie::PrimaDelleCaselle(this);
}

// Creates the boxes of the card, then the flag and the hidden labels, and at the end binds them in
// m_scheda. It needs panInfo and lblPosizione to be set already, as it creates neither.
void TfrmDatabase::creaCampi(QWidget *p) {
    const QFont titoli = Caratteri::Verdana(12);
    const QFont caselle = Caratteri::Verdana(12, true);
    const QColor coloreTitoli(0x1F3F66);
    // Field names and campoTesto count from 1, while PostiCampi and the two lists count from 0:
    // field 1 takes its place from PostiCampi[0] and ends up as txtCampo[0]. The lists must be
    // filled in this order, as other methods find a field by its position.
    for (int n = 1; n <= NumeroCampiTesto; ++n) {
        const PostoCampo &posto = PostiCampi[n - 1];
        // The title sits 22 pixels above its box and is 20 high, which leaves a gap of 2.
        titCampo.append(Controlli::Etichetta(p, qPrintable(nomeCampo("titCampo", n)), QString(),
                                             QRect(posto.x, posto.y - 22, posto.larghezza, 20), titoli, coloreTitoli));
        QLineEdit *casella =
            Controlli::Casella(p, qPrintable(nomeCampo("txtCampo", n)), QRect(posto.x, posto.y, posto.larghezza, 22),
                               caselle, QStringLiteral("Campo %1").arg(n));
        // The limit is the capacity of the field in the card record, so the box follows the record
        // layout and no length is repeated here.
        casella->setMaxLength(collocazione(campoTesto(n)).capacita);
        Evidenziazione::per(casella);
        txtCampo.append(casella);
    }
    auto titoloInLinea = [&](const char *nome, const QString &testo, int x) {
        QLabel *titolo = Controlli::Etichetta(p, nome, testo, QRect(x, 598, 0, 22), titoli, coloreTitoli);
        titolo->setFixedHeight(22);
        return titolo;
    };
    titCodice = titoloInLinea("titCodice", QStringLiteral("Codice:"), 28);
    txtCodice = Controlli::Casella(p, "txtCodice", QRect(82, 598, 212, 22), caselle, QStringLiteral("Codice"));
    titData = titoloInLinea("titData", QStringLiteral("Data:"), 307);
    txtData = Controlli::Casella(p, "txtData", QRect(350, 598, 120, 22), caselle, QStringLiteral("Data"));
    titNote = titoloInLinea("titNote", QStringLiteral("Note:"), 488);
    txtNote = Controlli::Casella(p, "txtNote", QRect(530, 598, 435, 22), caselle, QStringLiteral("Note"));
    txtCodice->setMaxLength(collocazione(Campo::Codice).capacita);
    txtData->setMaxLength(collocazione(Campo::Data).capacita);
    txtNote->setMaxLength(collocazione(Campo::Note).capacita);
    // Read-only stops the user's typing but not setText() or clear() from code. The key presses
    // are taken by eventFilter, which clears the box or opens the calendar.
    txtData->setReadOnly(true);
    txtData->setAlignment(Qt::AlignCenter);
    txtData->installEventFilter(this);
    for (QLineEdit *casella : {txtCodice, txtData, txtNote})
        Evidenziazione::per(casella);
    // The date box is left out, since no typed character ever reaches it.
    for (QLineEdit *casella : txtCampo + QList<QLineEdit *>{txtCodice, txtNote})
        FiltroCodifica::applica(casella, panInfo);

    auto *icoSegnala = new Immagine(p, "icoSegnala", QRect(851, 374, 26, 22));
    icoSegnala->impostaImmagine(Disegni::Icona(QStringLiteral("bandiera"), QSize(26, 22)).toImage());
    chkSegnala = new QCheckBox(QStringLiteral("Segnala"), p);
    chkSegnala->setObjectName(QStringLiteral("chkSegnala"));
    chkSegnala->setGeometry(882, 374, 89, 22);
    chkSegnala->setFont(Caratteri::Verdana(12, true));
    chkSegnala->setCursor(Qt::PointingHandCursor);

    auto *faldoni = new Immagine(p, "icoFaldoni", QRect(25, 147, 94, 83));
    faldoni->impostaImmagine(Disegni::Icona(QStringLiteral("faldoni"), faldoni->size()).toImage());
    auto *ragazza = new Immagine(p, "imgGirl", QRect(28, 424, 49, 52));
    ragazza->impostaImmagine(Disegni::Icona(QStringLiteral("persona"), ragazza->size()).toImage());

    // A card has room for three attachments, each with a file name and a description at the same
    // position in the two lists.
    for (int n = 1; n <= 3; ++n) {
        lblFile.append(nascosta(p, nomeCampo("lblFile", n)));
        lblDesc.append(nascosta(p, nomeCampo("lblDesc", n)));
    }

    // The order of this list must match the members of SchedaNeiControlli. The pointers are copied
    // at this moment, so each control has to exist before this line.
    m_scheda = {txtCampo, txtCodice, txtData, txtNote, chkSegnala, lblFile, lblDesc, lblPosizione};
    // The empty controls are what is shown until the window is: nothing typed to keep.
    ricordaMostrata();
    m_vuota = m_mostrata;

    QList<QWidget *> catena(txtCampo.begin(), txtCampo.end());
    catena << txtCodice << txtData;
    CatenaInvio::collega(catena, false);
    CatenaInvio::collega(txtNote, txtCampo.front());
}

// Runs at every showing, not just the first: the archive name and the field titles are read again
// each time, so changes made to them in the meantime appear here.
void TfrmDatabase::FormShow() {
    {
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        titNomeArchivio->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")));
        for (int n = 1; n <= NumeroCampiTesto; ++n) {
            const QString titolo = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", n));
            titCampo[n - 1]->setText(titolo);
            // A field without a title is still announced as "Campo 7" or the like, so that
            // assistive tools have a name for the box.
            txtCampo[n - 1]->setAccessibleName(titolo.isEmpty() ? QStringLiteral("Campo %1").arg(n) : titolo);
        }
    }
    // Reads the flag and resets it in one step. When a lock left typed text in the controls, this
    // showing leaves them alone, and the next one empties them as usual.
    if (!std::exchange(m_tenutaNeiControlli, false)) {
        m_scheda.svuota();
        // The record of the emptied controls is taken again after svuota(), so that the cleared
        // card counts as having nothing typed. The same record serves as the model of an empty new
        // card.
        ricordaMostrata();
        m_vuota = m_mostrata;
    }
    activateWindow();
    txtCampo.front()->setFocus();
    // The exchange empties the stored text, so the notice about a draft is given once and not at
    // each later showing.
    if (!m_avvisoBozza.isEmpty())
        Annunci::Stato(panInfo, std::exchange(m_avvisoBozza, QString()));
}

void TfrmDatabase::FormClose() {
    // The draft is made before passing to the other window, while the controls still hold the
    // typed text. Its notice is stored because the status line disappears with this window;
    // FormShow says it next time.
    m_avvisoBozza = conservaBozza();
    Passa(this, frmAvvio());
}

void TfrmDatabase::mostraScheda(const TScheda &scheda, int numero) {
    // Must come before the controls are filled, since it reads the typed text from them; after
    // mostra() that text would be gone.
    conservaBozza();
    m_scheda.mostra(scheda, numero);
    if (numero <= 0)
        lblPosizione->clear(); // a draft of a new card comes back as a new card
    // Must come last. If the new content were not recorded, the next conservaBozza would take the
    // card just shown for something the user had typed.
    ricordaMostrata();
}

// The card is read before mostraScheda is entered, so if the reading throws, the controls and any
// typed text stay as they were. The open archive belongs to the caller, which also closes it.
void TfrmDatabase::mostraNumero(TArchivio &archivio, int numero) {
    mostraScheda(archivio.LeggiScheda(numero), numero);
    // The numbers are grouped in the Italian way whatever the system language: 12345 is written
    // 12.345.
    const QLocale italiano(QLocale::Italian);
    Annunci::Annuncia(this, QStringLiteral("Scheda numero %1 di %2").arg(italiano.toString(numero),
                                                                        italiano.toString(archivio.NumeroSchede())));
}

// A row is only text, so the card is recognised by building its row again and comparing. The
// number is tried first, because that costs one read; the whole file is gone through only when the
// number is out of range or its card now gives another row.
void TfrmDatabase::richiamaScheda(const QString &riga, int numero) {
    // Both sides of the comparison go through Rifila; trimming only one could make equal rows look
    // different.
    const QString cercata = Testo::Rifila(riga);
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        // One read: the card the row was made from, if it still makes that row.
        if (numero >= 1 && numero <= archivio.NumeroSchede()) {
            const TScheda scheda = archivio.LeggiScheda(numero);
            if (Testo::Rifila(RigaScheda(scheda)) == cercata) {
                mostraScheda(scheda, numero);
                archivio.Chiudi();
                return;
            }
        }
        // The file changed meanwhile: the row decides, and of equal rows the last stays.
        archivio.Apri();
        // The loop does not stop at a match. If cards 3 and 8 both give the row, card 3 is shown
        // first and then replaced by card 8. No second draft comes of it, since card 3 was
        // recorded as shown and nothing was typed in between. Without a match the window keeps its
        // present card.
        while (!archivio.Fine()) {
            int letta = 0;
            const TScheda &scheda = archivio.LeggiSuccessiva(letta);
            if (Testo::Rifila(RigaScheda(scheda)) == cercata)
                mostraScheda(scheda, letta);
        }
        archivio.Chiudi();
    } catch (const SchedaDanneggiata &e) {
        // Handlers are tried in the order they are written, so this one has to stay ahead of the
        // silent one below.
        mostraDanneggiata(e.numero()); // an encrypted card that does not open says so
    } catch (const ErroreArchivio &) {
        // A recall that fails says nothing; what was already shown stays.
    }
}

// The rows follow the order of the report: the text fields, then code, date, notes and flag. The
// values come from the controls and not from m_mostrata, so the print matches what is on the
// screen. Attachments and the card number are not among the rows.
QList<RigaReport> TfrmDatabase::righePerLaStampa() const {
    QList<RigaReport> righe;
    for (int n = 0; n < NumeroCampiTesto; ++n)
        righe.append({titCampo[n]->text(), txtCampo[n]->text()});
    righe.append({titCodice->text(), txtCodice->text()});
    righe.append({titData->text(), txtData->text()});
    righe.append({titNote->text(), txtNote->text()});
    righe.append({QStringLiteral("Segnalato:"), chkSegnala->isChecked() ? TestoSegnalato : TestoNonSegnalato});
    return righe;
}

// --- the other windows ---------------------------------------------------------------------------

void TfrmDatabase::cmdTrovaClick() {
    // lblMemory carries the word "database" into the search window, as it does into the
    // attachments window and the calendar opened from here.
    ApriModale<TfrmTrovaDatabase>(this, [](TfrmTrovaDatabase &f) { f.lblMemory->setText(QStringLiteral("database")); });
}

// A new card is recognised by the empty lblPosizione, and its drafts are looked up under number 0.
// The history is read here only in that case, because && stops at the first false condition; a
// saved card opens the window directly, even if it has no earlier versions.
void TfrmDatabase::cmdVersioniClick() {
    // A new card has no versions: the drafts of new cards, when there are any.
    if (Testo::Rifila(lblPosizione->text()).isEmpty()
        && Storico::DellaScheda(Programma::Cartella().file(NomiFile::Database), 0, TScheda{}).voci.empty()) {
        Messaggi::Informazione(QStringLiteral("La scheda non è ancora stata salvata in archivio: non ha versioni "
                                              "precedenti, e non ci sono bozze di schede nuove."));
        return;
    }
    ApriModale<TfrmVersioniScheda>(this);
}

void TfrmDatabase::cmdFileClick() {
    ApriModale<TfrmAllegaCartella>(this, [](TfrmAllegaCartella &f) {
        f.lblMemory->setText(QStringLiteral("database"));
        f.caricaDallaScheda();
    });
}

void TfrmDatabase::cmdAnteprimaClick() { ApriModale<TfrmAnteprimaPrev>(this); }
void TfrmDatabase::cmdStampaClick() { ApriModale<TfrmStampaDatabase>(this); }
void TfrmDatabase::cmdSegnalatiClick() { ApriModale<TfrmSegnalati>(this); }
void TfrmDatabase::cmdEsportaClick() { ApriModale<TfrmExpDatabase>(this); }
void TfrmDatabase::cmdGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Database); }
// No question about unsaved text is needed here, because FormClose keeps it as a draft.
void TfrmDatabase::cmdEsciClick() { close(); }
void TfrmDatabase::cmdBloccaClick() { BloccaArchivio(); }

// --- the date box --------------------------------------------------------------------------------

bool TfrmDatabase::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == txtData && evento->type() == QEvent::KeyPress) {
        auto *tasto = static_cast<QKeyEvent *>(evento);
        const int k = tasto->key();
        // Moving on with Tab, a modifier on its own, or a command such as Ctrl+C is not a
        // request for a date: the box handles those as any read-only box does.
        const bool soloModificatore =
            k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt || k == Qt::Key_Meta || k == Qt::Key_AltGr;
        // Shift is deliberately not in the mask: Shift with a letter counts as ordinary typing and
        // opens the calendar.
        const bool comando = tasto->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        const bool cancella = k == Qt::Key_Backspace || k == Qt::Key_Delete;
        // The deleting keys are tested first, so Ctrl+Backspace clears the date although it is
        // also a command. Ctrl+C and Tab return false and go on to the box, while a plain "5"
        // falls through and opens the calendar.
        if (!cancella && (k == Qt::Key_Tab || k == Qt::Key_Backtab || soloModificatore || comando))
            return false;
        txtDataKeyDown(k);
        return true; // the box never shows the typed character
    }
    return FinestraLavoro::eventFilter(oggetto, evento);
}

// Receives only the keys that eventFilter has let through: the two deleting keys empty the date,
// and whatever else arrives opens the calendar. Which key it was makes no further difference.
void TfrmDatabase::txtDataKeyDown(int tasto) {
    if (tasto == Qt::Key_Backspace || tasto == Qt::Key_Delete) {
        txtData->clear();
        return;
    }
    ApriModale<TfrmCalendario>(this, [](TfrmCalendario &f) { f.lblMemory->setText(QStringLiteral("database")); });
}

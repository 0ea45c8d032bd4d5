/*
 * Collects and checks the criteria for a summary of cards over an interval of time, then opens the
 * result window on top. The year is typed once and copied into a label beside each end of the
 * interval; day and month come from drop-down lists. An event filter limits the keys that the year
 * box and the lists accept. On the button's click the checks run from the year to the order of the
 * two dates and stop at the first failure. The dates that pass are left in hidden labels, together
 * with the archive's path, for the result window to read.
 */
#include "MenuRiepilogo.h"

#include "Attesa.h"
#include "Avvio.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "Forme.h"
#include "Intervallo.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Registro.h"
#include "Riepilogo.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

using Controlli::Istruzioni;
// Second half of the message for a date that does not exist; it brings its own blank line, so
// costruisciData appends it straight after the sentence.
const QString DataValidaRichiesta =
    QStringLiteral("\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare una data valida.");

// Makes one drop-down list with nothing chosen. The box is not editable, so its current text is
// one of voci or empty, and empty is what btnVisualizzaClick takes as a missing choice.
QComboBox *elenco(QWidget *p, const char *nome, const QRect &area, const QStringList &voci,
                  const QString &accessibile) {
    auto *scelta = new QComboBox(p);
    scelta->setObjectName(QString::fromLatin1(nome));
    scelta->setGeometry(area);
    scelta->setFont(Caratteri::Verdana(12, true));
    scelta->addItems(voci);
    scelta->setMaxVisibleItems(12);
    // Must follow addItems: Qt selects the first entry when items enter an empty list, so without
    // this the first day or month would look chosen.
    scelta->setCurrentIndex(-1);
    scelta->setAccessibleName(accessibile);
    scelta->setCursor(Qt::PointingHandCursor);
    // Light inside the light panel, whatever the desktop's colours.
    QPalette chiara = scelta->palette();
    for (QPalette::ColorRole fondo : {QPalette::Base, QPalette::Button, QPalette::Window})
        chiara.setColor(fondo, Qt::white);
    for (QPalette::ColorRole testo : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        chiara.setColor(testo, Qt::black);
    scelta->setPalette(chiara);
    return scelta;
}

// True for a day written as the lists write it, in two characters. "07" passes; "7" fails on its
// length, "32" on its range, and "" or "ab" because toInt() gives 0.
bool eUnGiorno(const QString &testo) {
    const QString t = Testo::Rifila(testo);
    const int giorno = t.toInt();
    return t.size() == 2 && giorno >= 1 && giorno <= 31;
}

} // namespace

TfrmMenuRiepilogo::TfrmMenuRiepilogo(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Ricerca schede per intervallo di tempo"), proprietario) {
    setObjectName(QStringLiteral("frmMenuRiepilogo"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", QRect(4, 4, 987, 684), Qt::white, QColor(0xF3F7FB), 8);
    auto *fascia = new Rettangolo(p, "bkgTitolo", QRect(16, 16, 963, 56), Qt::white, QColor(0x8FB0CF), 6);
    auto *icona = new Immagine(fascia, "icoCalendario", QRect(14, 6, 44, 44));
    icona->impostaImmagine(Disegni::Icona(QStringLiteral("calendario"), QSize(44, 44)).toImage());
    Controlli::Etichetta(fascia, "titRicerca", QStringLiteral("Ricerca schede per intervallo di tempo"),
                         QRect(0, 0, 963, 56), Caratteri::Arial(24, true), QColor(0x1E90FF), Qt::AlignCenter);

    const QFont testo = Caratteri::Verdana(12), caselle = Caratteri::Verdana(12, true);
    lblCampo01 = Controlli::Etichetta(p, "lblCampo01",
                                      QStringLiteral("Indicare l'anno solare di interesse e il codice identificativo."),
                                      QRect(60, 100, 870, 20), Caratteri::Verdana(13, true), Istruzioni);
    titAnno = Controlli::Etichetta(p, "titAnno", QStringLiteral("Anno:"), QRect(60, 140, 100, 20), testo, Istruzioni);
    txtAnno = Controlli::Casella(p, "txtAnno", QRect(60, 162, 90, 26), caselle, QStringLiteral("Anno"));
    // The length limit and the validator still let through a short or empty year, since the
    // pattern allows zero to four digits; btnVisualizzaClick therefore asks for exactly four.
    txtAnno->setMaxLength(4);
    txtAnno->setAlignment(Qt::AlignCenter);
    // Only digits, also when pasted.
    txtAnno->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,4}")), txtAnno));
    titTipologia = Controlli::Etichetta(p, "titTipologia", QStringLiteral("Codice identificativo:"),
                                        QRect(190, 140, 340, 20), testo, Istruzioni);
    txtTipologia = Controlli::Casella(p, "txtTipologia", QRect(190, 162, 340, 26), caselle,
                                      QStringLiteral("Codice identificativo"));
    txtTipologia->setMaxLength(30);
    lblCampo02 = Controlli::Etichetta(p, "lblCampo02",
                                      QStringLiteral("Per ottenere il riepilogo di tutte le schede a prescindere dal "
                                                     "codice, lasciare in bianco il relativo campo."),
                                      QRect(60, 202, 870, 20), testo, QColor(0x4E6378));

    lblCampo03 = Controlli::Etichetta(p, "lblCampo03",
                                      QStringLiteral("Indicare l'intervallo di tempo relativo al periodo da "
                                                     "riepilogare."),
                                      QRect(60, 262, 870, 20), Caratteri::Verdana(13, true), Istruzioni);
    // The two groups differ in name, caption and position. Each is 420 wide, so the first covers
    // 60 to 480 and the second 515 to 935.
    grpDataInizio = gruppoData("grpDataInizio", QStringLiteral(" Data inizio intervallo: "), 60, "Inizio",
                               txtGiornoInizio, txtMeseInizio, titGiornoInizio, titMeseInizio, lblAnnoInizio);
    grpDataFine = gruppoData("grpDataFine", QStringLiteral(" Data fine intervallo: "), 515, "Fine", txtGiornoFine,
                             txtMeseFine, titGiornoFine, titMeseFine, lblAnnoFine);

    lblDataInizio = Controlli::Etichetta(p, "lblDataInizio", QString(), QRect(), testo);
    lblDataFine = Controlli::Etichetta(p, "lblDataFine", QString(), QRect(), testo);
    lblFile = Controlli::Etichetta(p, "lblFile", QString(), QRect(), testo);
    // Children appear together with their parent unless they are hidden explicitly.
    for (QLabel *nascosta : {lblDataInizio, lblDataFine, lblFile})
        nascosta->hide();

    lblAttendere =
        Controlli::Etichetta(p, "lblAttendere", QStringLiteral("Caricamento riepilogo in corso. Attendere..."),
                             QRect(60, 560, 870, 26), Caratteri::Verdana(14, true), Controlli::CianoScuro, Qt::AlignCenter);
    lblAttendere->hide();
    btnEsci =
        Controlli::Pulsante(p, "btnEsci", QStringLiteral("Esci"), QRect(24, 624, 190, 40), Caratteri::Verdana(12));
    btnVisualizza = Controlli::Pulsante(p, "btnVisualizza", QStringLiteral("Visualizza riepilogo"),
                                        QRect(781, 624, 190, 40), Caratteri::Verdana(12, true));
    // The wait text is up from the press of the button, before any check has run. Each way out of
    // btnVisualizzaClick that opens no result window must therefore take it down again, through
    // rifiuta or directly.
    Attesa::mostraAlPremere(btnVisualizza, lblAttendere);

    // The casts give the braced list a single element type; the compiler cannot deduce one from a
    // mix of QLineEdit and QComboBox pointers.
    for (QWidget *casella : {static_cast<QWidget *>(txtAnno), static_cast<QWidget *>(txtTipologia),
                             static_cast<QWidget *>(txtGiornoInizio), static_cast<QWidget *>(txtMeseInizio),
                             static_cast<QWidget *>(txtGiornoFine), static_cast<QWidget *>(txtMeseFine)})
        Evidenziazione::per(casella);
    CatenaInvio::collega(
        {txtAnno, txtTipologia, txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine, btnVisualizza}, false);
    // Qt runs the filter installed last first, so this window sees a key before any filter the
    // calls above may have put on the same box. txtTipologia gets none from here: a code may hold
    // any characters.
    txtAnno->installEventFilter(this);
    for (QComboBox *scelta : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine})
        scelta->installEventFilter(this);
    // Keeps the year labels in step while typing, because the dates are built from the labels and
    // not from the box.
    connect(txtAnno, &QLineEdit::textChanged, this, &TfrmMenuRiepilogo::copiaAnno);
    connect(btnEsci, &QPushButton::clicked, this, &TfrmMenuRiepilogo::btnEsciClick);
    Scorciatoie::EscCome(this, {btnEsci});
    connect(btnVisualizza, &QPushButton::clicked, this, &TfrmMenuRiepilogo::btnVisualizzaClick);
}

// Builds the controls for one end of the interval and hands them back through the reference
// parameters, so one body fills the members of both ends. The suffix completes the object names:
// "txtGiorno" and "Inizio" give "txtGiornoInizio".
QGroupBox *TfrmMenuRiepilogo::gruppoData(const char *nome, const QString &titolo, int x, const char *suffisso,
                                         QComboBox *&giorno, QComboBox *&mese, QLabel *&titGiorno, QLabel *&titMese,
                                         QLabel *&anno) {
    auto *gruppo = new QGroupBox(titolo, pannello());
    gruppo->setObjectName(QString::fromLatin1(nome));
    gruppo->setGeometry(x, 298, 420, 150);
    gruppo->setFont(Caratteri::Verdana(12, true));
    // The caption on the frame's top line, as a group box draws it.
    gruppo->setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid #8FA9C2; border-radius: 4px; margin-top: 9px; }"
                                         "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
                                         " left: 12px; padding: 0 2px; color: #1F3F66; }"));
    // Returns the QByteArray by value; the temporary lasts until the end of the call it is used
    // in, which keeps its constData() valid for the callee.
    auto nomeCon = [suffisso](const char *prefisso) { return QByteArray(prefisso) + suffisso; };
    QStringList giorni;
    // Padded to two digits, 7 becoming "07": eUnGiorno insists on two characters, and the text
    // goes unchanged into the date.
    for (int g = 1; g <= 31; ++g)
        giorni << QStringLiteral("%1").arg(g, 2, 10, QLatin1Char('0'));
    // The group box's own children, so that its title and frame surround them.
    titGiorno = Controlli::Etichetta(gruppo, nomeCon("titGiorno").constData(), QStringLiteral("Giorno:"),
                                     QRect(24, 44, 80, 20), Caratteri::Verdana(12), Istruzioni);
    const QString quale = Testo::Rifila(titolo).chopped(1); // "Data inizio intervallo"
    giorno = elenco(gruppo, nomeCon("txtGiorno").constData(), QRect(24, 66, 80, 30), giorni,
                    QStringLiteral("Giorno, %1").arg(quale));
    titGiorno->setBuddy(giorno);
    titGiorno->setAccessibleName(giorno->accessibleName()); // a screen reader names the list by its label
    titMese = Controlli::Etichetta(gruppo, nomeCon("titMese").constData(), QStringLiteral("Mese:"),
                                   QRect(124, 44, 170, 20), Caratteri::Verdana(12), Istruzioni);
    mese = elenco(gruppo, nomeCon("txtMese").constData(), QRect(124, 66, 170, 30), NomiMesi,
                  QStringLiteral("Mese, %1").arg(quale));
    titMese->setBuddy(mese);
    titMese->setAccessibleName(mese->accessibleName());
    anno = Controlli::Etichetta(gruppo, nomeCon("lblAnno").constData(), QStringLiteral("ANNO"), QRect(310, 62, 90, 36),
                                Caratteri::Verdana(18, true), QColor(0x1C3D63), Qt::AlignCenter);
    Controlli::MostraValore(anno, QStringLiteral("Anno, %1").arg(quale));
    return gruppo;
}

// Starts with no day or month chosen and the current year filled in. The text of txtTipologia is
// left as it is.
void TfrmMenuRiepilogo::FormShow() {
    for (QComboBox *scelta : {txtGiornoInizio, txtMeseInizio, txtGiornoFine, txtMeseFine})
        scelta->setCurrentIndex(-1);
    txtAnno->setText(QDate::currentDate().toString(QStringLiteral("yyyy")));
    // setText signals a change only when the text differs; the direct call sets the labels in
    // either case.
    copiaAnno();
    activateWindow();
    txtTipologia->setFocus();
}

void TfrmMenuRiepilogo::FormClose() { Passa(this, frmAvvio()); }

void TfrmMenuRiepilogo::btnEsciClick() { close(); }

void TfrmMenuRiepilogo::copiaAnno() {
    const QString anno = Testo::Rifila(txtAnno->text());
    lblAnnoInizio->setText(anno);
    lblAnnoFine->setText(anno);
}

// Returning true swallows the event. Keys that pass, and events of other types, go on to the base
// class or to the widget itself. Apart from txtAnno, whatever reaches the focus branch is cast to
// QComboBox, so installing this filter on another kind of widget needs a branch of its own.
bool TfrmMenuRiepilogo::eventFilter(QObject *oggetto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        auto *tasto = static_cast<QKeyEvent *>(evento);
        const int k = tasto->key();
        const bool invio = k == Qt::Key_Return || k == Qt::Key_Enter;
        const bool spostamento = k == Qt::Key_Tab || k == Qt::Key_Backtab;
        if (oggetto == txtAnno) {
            const bool modifica =
                k == Qt::Key_Backspace || k == Qt::Key_Delete || k == Qt::Key_Left || k == Qt::Key_Right;
            // isDigit() also accepts the digits of other scripts, which the limit of 128 keeps
            // out: "5" passes, an Arabic-Indic five does not.
            const bool cifra =
                tasto->text().size() == 1 && tasto->text().front().isDigit() && tasto->text().front().unicode() < 128;
            // Whatever is not listed stops here, Home, End and Ctrl+V included. A paste from the
            // context menu does not come through as a key and is left to the validator.
            return !(invio || spostamento || modifica || cifra);
        }
        // Day and month are chosen from their lists, never typed; the list itself still
        // opens from the keyboard.
        const bool apreElenco = k == Qt::Key_F4 || (k == Qt::Key_Down && (tasto->modifiers() & Qt::AltModifier));
        // A plain Down or a letter would change the choice of a closed list, so both stop here.
        // Once the list is open, its popup receives the keys itself.
        return !(invio || spostamento || apreElenco);
    }
    if (evento->type() == QEvent::FocusOut) {
        if (oggetto == txtAnno) {
            copiaAnno();
        } else {
            auto *scelta = static_cast<QComboBox *>(oggetto);
            const bool giorno = scelta == txtGiornoInizio || scelta == txtGiornoFine;
            // A text that is no day or no known month is turned back into "nothing chosen", so
            // that the click reports it as missing. Whether day and month go together, as 31 and
            // February do not, is checked later in costruisciData.
            if (giorno ? !eUnGiorno(scelta->currentText()) : ParteMese(scelta->currentText()).isEmpty())
                scelta->setCurrentIndex(-1);
        }
    }
    return FinestraLavoro::eventFilter(oggetto, evento);
}

// Common end of a refused attempt: takes down the wait text and moves the focus to the field to
// correct. With nullptr the focus stays where it is.
void TfrmMenuRiepilogo::rifiuta(QWidget *fuoco) {
    if (fuoco)
        fuoco->setFocus();
    lblAttendere->hide();
}

// Joins day, month part and year with nothing in between, so the separators have to come with what
// ParteMese returns. The text stays in the hidden label even when the date is refused, because the
// message quotes it from there.
bool TfrmMenuRiepilogo::costruisciData(QComboBox *giorno, QComboBox *mese, QLabel *anno, QLabel *data,
                                       const char *quale) {
    const QString parte = ParteMese(mese->currentText());
    data->setText(parte.isEmpty() ? QString()
                                  : Testo::Rifila(giorno->currentText()) + parte + Testo::Rifila(anno->text()));
    if (DataValida(data->text()))
        return true;
    // arg() binds to the middle literal alone, before the pieces are joined, so the date text is
    // not searched for placeholders. With "inizio" that piece reads " di inizio intervallo non
    // esiste."
    Messaggi::Semplice(QStringLiteral("Attenzione: la data ") + Testo::Rifila(data->text())
                       + QStringLiteral(" di %1 intervallo non esiste.").arg(QLatin1String(quale))
                       + DataValidaRichiesta);
    rifiuta(giorno);
    return false;
}

void TfrmMenuRiepilogo::btnVisualizzaClick() {
    // Emptied first, so that an attempt refused before the dates are built does not leave those of
    // an earlier one behind.
    lblDataInizio->clear();
    lblDataFine->clear();
    if (txtAnno->text().size() != 4) {
        Messaggi::Avviso(QStringLiteral("Attenzione: indicare l'anno solare utilizzando quattro cifre."));
        // rifiuta returns void, so this form is legal and reports the refusal and leaves in one
        // statement.
        return rifiuta(txtAnno);
    }
    const struct {
        QComboBox *scelta;
        const char *avviso;
    } richieste[] = {
        {txtGiornoInizio, "Attenzione: indicare il giorno di inizio intervallo selezionandolo dall'elenco a cascata."},
        {txtMeseInizio, "Attenzione: indicare il mese di inizio intervallo selezionandolo dall'elenco a cascata."},
        {txtGiornoFine, "Attenzione: indicare il giorno di fine intervallo selezionandolo dall'elenco a cascata."},
        {txtMeseFine, "Attenzione: indicare il mese di fine intervallo selezionandolo dall'elenco a cascata."},
    };
    // Goes through the lists in the order of the form and stops at the first empty one, so the
    // user gets one message at a time with the focus on the list it names.
    for (const auto &r : richieste)
        if (Testo::Rifila(r.scelta->currentText()).isEmpty()) {
            Messaggi::Avviso(QString::fromUtf8(r.avviso));
            return rifiuta(r.scelta);
        }
    // costruisciData has already shown its message and moved the focus, hence the bare return. The
    // || skips the end date when the start is wrong, which avoids a second message.
    if (!costruisciData(txtGiornoInizio, txtMeseInizio, lblAnnoInizio, lblDataInizio, "inizio")
        || !costruisciData(txtGiornoFine, txtMeseFine, lblAnnoFine, lblDataFine, "fine"))
        return;
    const QString inizio = Testo::Rifila(lblDataInizio->text()), fine = Testo::Rifila(lblDataFine->text());
    // Compared as dates, because as text the day would weigh more than the month. Equal dates pass
    // and give an interval of one day. Both ends share one year, so 10 December to 20 January
    // counts as reversed and is refused.
    if (LeggiData(inizio) > LeggiData(fine)) {
        Messaggi::Semplice(QStringLiteral("Attenzione: la data di fine intervallo (") + fine
                           + QStringLiteral(") non può essere anteriore a quella di inizio intervallo (") + inizio
                           + QStringLiteral(").\n\r\n\rPer poter visualizzare il riepilogo è necessario indicare un "
                                            "intervallo di tempo valido."));
        // No single field is at fault here, so the focus is not moved.
        return rifiuta(nullptr);
    }
    // Set before the result window is opened, since that window takes the path from this label.
    lblFile->setText(Programma::Cartella().file(NomiFile::Database));
    try {
        ApriModale<TfrmRiepilogo>(this); // its closing hides the wait text
    } catch (const std::exception &) {
        // An exception means the result window did not run to its normal closing, so the wait text
        // is taken down here.
        Messaggi::Semplice(QStringLiteral("Attenzione: il file di archivio non risulta accessibile."));
        lblAttendere->hide();
    }
}

/*
 * Runs the dialog that ties up to three files to the card shown in the card window.
 * caricaDallaScheda copies six texts from the card window's labels into the boxes, and
 * btnApplicaClick writes them back to the same labels. In between, btnSfogliaClick copies a chosen
 * file into the attachment store straight away and puts its name in the slot, while btnApriClick
 * opens the file a slot names. A file copied with Sfoglia is therefore already in the store before
 * Applica, and btnAnnullaClick does not take it out. Handlers and widget names count slots from 1,
 * the widget lists from 0.
 */
#include "AllegaCartella.h"
#include "AllegatiAperti.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Database.h"
#include "DepositoAllegati.h"
#include "DialogoFile.h"
#include "Disegni.h"
#include "FiltroCodifica.h"
#include "Forme.h"
#include "Messaggi.h"
#include "NomeAllegato.h"
#include "OpenURL.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

using Controlli::Istruzioni;
// Indexed by slot minus one. The degree sign is not ASCII, so the constructor reads these with
// fromUtf8.
const char *const Ordinali[] = {"1°", "2°", "3°"};

} // namespace

// Builds the three slots in one loop, then the two closing buttons. The boxes are filled later by
// caricaDallaScheda, which needs the card window.
TfrmAllegaCartella::TfrmAllegaCartella(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Allega file"), QSize(634, 534), Collocamento::CentroSchermo,
              QSize(609, 503)) {
    setObjectName(QStringLiteral("frmAllegaCartella"));
    impostaSfondo(QColor(0xEBE9E9), QColor(0xFFFFFF));
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", QRect(8, 8, 593, 433), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(20, 20, 543, 49));
    {
        const QStringList frasi = {QStringLiteral("Scegliere con il pulsante Sfoglia... il file da allegare alla scheda corrente."),
         QStringLiteral("Premere Applica e chiudi, poi Salva nella finestra della scheda per salvare le modifiche."),
         QStringLiteral("Per aprire un file allegato premere il pulsante Apri.")};
        imgLogo->impostaSpiegazione(Disegni::Spiegazione(imgLogo->size(), QStringLiteral("allega"), frasi), frasi);
    }
    lblAvviso = Controlli::Etichetta(p, "lblAvviso", QString(), QRect(12, 446, 292, 50), Caratteri::Verdana(10),
                                     QColor(0xB22222), Qt::AlignLeft | Qt::AlignVCenter);
    lblAvviso->setWordWrap(true);
    QWidget *precedente = nullptr;
    for (int n = 1; n <= 3; ++n) {
        // Top of the slot's frame: 80, 200 and 320 for n = 1, 2 and 3. A frame is 113 high, which
        // leaves a gap of 7; the last one ends at 433, inside the white background that ends at
        // 441.
        const int t = 80 + 120 * (n - 1);
        new Rettangolo(p, qPrintable(QString::asprintf("shpFile%02d", n)), QRect(16, t, 577, 113), QColor(0xA8CAE5),
                       Qt::white, 6);
        const QString ordinale = QString::fromUtf8(Ordinali[n - 1]);
        // A slot owns two labels, an odd and an even one: slot 2 gets lblCampo03 for the name and,
        // further down, lblCampo04 for the description.
        Controlli::Etichetta(p, qPrintable(QString::asprintf("lblCampo%02d", 2 * n - 1)),
                             QStringLiteral("Nome %1 file allegato:").arg(ordinale), QRect(28, t + 10, 0, 0),
                             Caratteri::Verdana(12), Istruzioni);
        QLineEdit *nome =
            Controlli::Casella(p, qPrintable(QString::asprintf("txtFile%02d", n)), QRect(28, t + 28, 338, 22),
                               Caratteri::Verdana(12, true), QStringLiteral("Nome %1 file allegato").arg(ordinale));
        // The name can't be typed: it comes from the card or from Sfoglia, and the cancel icon
        // empties it. setText and clear still work on a read-only box and still emit textChanged.
        nome->setReadOnly(true);
        QPalette grigio = nome->palette();
        grigio.setColor(QPalette::Text, QColor(0x6B6B6B));
        nome->setPalette(grigio);
        auto *cancella =
            new PulsanteImmagine(p, qPrintable(QString::asprintf("imgCancella%02d", n)), QRect(370, t + 28, 22, 22),
                                 Disegni::Icona(QStringLiteral("cancella"), QSize(22, 22)),
                                 QStringLiteral("Togli allegato %1").arg(n));
        cancella->setToolTip(cancella->accessibleName());
        QPushButton *sfoglia =
            Controlli::Pulsante(p, qPrintable(QString::asprintf("btnSfoglia%02d", n)), QStringLiteral("Sfoglia..."),
                                QRect(400, t + 24, 86, 28), Caratteri::Verdana(12));
        QPushButton *apri =
            Controlli::Pulsante(p, qPrintable(QString::asprintf("btnApri%02d", n)), QStringLiteral("Apri"),
                                QRect(494, t + 24, 86, 28), Caratteri::Verdana(12));
        // Must start disabled by hand. Loading an empty name into an empty box changes nothing, so
        // textChanged stays silent and txtFileChange would not run to set the button.
        apri->setEnabled(false);
        // Three of each: a screen reader tells them apart by the attachment they act on.
        sfoglia->setAccessibleName(QStringLiteral("Sfoglia... allegato %1").arg(n));
        apri->setAccessibleName(QStringLiteral("Apri allegato %1").arg(n));
        Controlli::Etichetta(p, qPrintable(QString::asprintf("lblCampo%02d", 2 * n)),
                             QStringLiteral("Descrizione %1 file allegato:").arg(ordinale), QRect(28, t + 60, 0, 0),
                             Caratteri::Verdana(12), Istruzioni);
        QLineEdit *descrizione = Controlli::Casella(p, qPrintable(QString::asprintf("txtDesc%02d", n)),
                                                    QRect(28, t + 78, 552, 22), Caratteri::Verdana(12, true),
                                                    QStringLiteral("Descrizione %1 file allegato").arg(ordinale));
        // The card keeps 250 characters: the box takes no more than it can store.
        descrizione->setMaxLength(NomeAllegato::LunghezzaMassima);
        FiltroCodifica::applica(descrizione, lblAvviso);
        // The lists grow by one entry per pass, in slot order; the handlers rely on slot n being
        // at index n - 1 in them.
        txtFile.append(nome);
        txtDesc.append(descrizione);
        imgCancella.append(cancella);
        btnSfoglia.append(sfoglia);
        btnApri.append(apri);
        for (QWidget *w : {static_cast<QWidget *>(nome), static_cast<QWidget *>(sfoglia), static_cast<QWidget *>(apri),
                           static_cast<QWidget *>(descrizione)}) {
            // Chains name, Sfoglia, Apri and description, then goes on to the next slot, because
            // precedente outlives the pass. It is null just for the first box, which has nothing
            // before it.
            if (precedente)
                setTabOrder(precedente, w);
            precedente = w;
        }
        // n is captured by value: the loop variable no longer exists when the signals fire.
        connect(nome, &QLineEdit::textChanged, this, [this, n] { txtFileChange(n); });
        connect(sfoglia, &QPushButton::clicked, this, [this, n] { btnSfogliaClick(n); });
        connect(apri, &QPushButton::clicked, this, [this, n] { btnApriClick(n); });
        connect(cancella, &QAbstractButton::clicked, this, [this, n] { imgCancellaClick(n); });
    }
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(312, 456, 126, 32),
                                     Caratteri::Verdana(12));
    btnApplica = Controlli::Pulsante(p, "btnApplica", QStringLiteral("Applica e chiudi"), QRect(447, 456, 154, 32),
                                     Caratteri::Verdana(12));
    // From the last description Tab goes to Applica first, although Annulla stands to its left.
    setTabOrder(precedente, btnApplica);
    setTabOrder(btnApplica, btnAnnulla);
    lblMemory = Controlli::Memoria(this);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmAllegaCartella::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    connect(btnApplica, &QPushButton::clicked, this, &TfrmAllegaCartella::btnApplicaClick);
}

// btnApriClick joins the file name directly to this text and adds no separator of its own.
QString TfrmAllegaCartella::CartellaAllegati() { return Programma::Cartella().file(NomiFile::Allegati); }

// Expects lblMemory to be set by whoever opens the dialog, since it does not touch it. The
// description boxes have a maximum length, so setText cuts a longer text here as well.
void TfrmAllegaCartella::caricaDallaScheda() {
    const TfrmDatabase *scheda = frmDatabase();
    for (int n = 0; n < 3; ++n) {
        txtFile[n]->setText(Testo::Rifila(scheda->lblFile[n]->text()));
        txtDesc[n]->setText(Testo::Rifila(scheda->lblDesc[n]->text()));
        // Back to the start, so that a text wider than its box shows its beginning and not its
        // end.
        txtFile[n]->setCursorPosition(0);
        txtDesc[n]->setCursorPosition(0);
    }
}

// Runs at each change of the name box, also when the program itself sets or clears it, so no
// handler has to update Apri.
void TfrmAllegaCartella::txtFileChange(int slot) {
    // A name that could point outside the folder is never opened.
    btnApri[slot - 1]->setEnabled(NomeAllegato::Sicuro(txtFile[slot - 1]->text()));
}

// The slot keeps its old name until the copy has succeeded or the user has chosen to keep the file
// already there. Closing the file dialog without a choice, or a failed copy, leaves it as it was.
void TfrmAllegaCartella::btnSfogliaClick(int slot) {
    if (Messaggi::SolaLettura())
        return;
    const QString scelto =
        DialogoFile::Apri(this, QStringLiteral("Selezionare il file da allegare:"),
                          {QStringLiteral("Tutti i file (*.*) (*)")}, true); // every file, also without a dot
    if (scelto.isEmpty())
        return;
    // Copied under a name the card holds unchanged, so that "Apri" finds it again; sealed,
    // in an encrypted archive.
    const QString nome = NomeAllegato::Conservabile(QFileInfo(scelto).fileName());
    const DepositoAllegati deposito(Programma::Cartella().file(NomiFile::Database));
    QString errore;
    // mkpath creates the folder when it is missing and also succeeds when it exists. A failure
    // here skips the overwrite question and the copy, and ends in the same error message as a
    // failed copy.
    bool copiato = deposito.usabile() && QDir().mkpath(deposito.cartella());
    // Asked for the name the copy will be stored under, which may differ from that of the chosen
    // file.
    if (copiato && deposito.esiste(nome)) {
        if (!Messaggi::Conferma(QStringLiteral("Attenzione: nella cartella dei documenti allegati è presente un file "
                                               "con lo stesso nome.\r\n\r\nSi vuole sovrascrivere il file "
                                               "esistente?"))) {
            txtFile[slot - 1]->setText(nome); // it names the file already there
            return;
        }
    }
    copiato = copiato && deposito.metti(scelto, nome, &errore);
    if (!copiato) {
        Messaggi::Errore(QStringLiteral("Attenzione: non è stato possibile copiare il file nella cartella dei "
                                        "documenti allegati.\n\nAccertarsi che il file sia leggibile e che la cartella "
                                        "del programma sia scrivibile. L'allegato non è stato modificato."));
        return;
    }
    // Setting the text also sets off txtFileChange, which decides whether Apri can be pressed.
    txtFile[slot - 1]->setText(nome);
    txtFile[slot - 1]->setCursorPosition(0);
}

void TfrmAllegaCartella::btnApriClick(int slot) {
    const QString nome = Testo::Rifila(txtFile[slot - 1]->text());
    // Checked again because the button was enabled on the text as it stands in the box, while the
    // name used here has gone through Rifila.
    if (!NomeAllegato::Sicuro(nome))
        return;
    const DepositoAllegati deposito(Programma::Cartella().file(NomiFile::Database));
    if (!deposito.sigillato()) {
        TMisc::Open(u'"' + CartellaAllegati() + nome + u'"');
        return;
    }
    // Sealed: the program that opens it gets a copy in the clear, which goes when this
    // program closes or is locked.
    QString errore;
    // An empty result has two causes: the file is not in the store, and then no copy is tried, or
    // the copy could not be made.
    const QString copia = deposito.esiste(nome) ? AllegatiAperti::Apri(deposito, nome, &errore) : QString();
    if (copia.isEmpty()) {
        // Asks the store again to tell the two causes apart. The two-argument arg fills both
        // places in one pass, so a file called "a%2.pdf" is shown as it is and its "%2" is not
        // replaced by the reason.
        Messaggi::Errore(deposito.esiste(nome)
                             ? QStringLiteral("Attenzione: il file allegato «%1» non può essere aperto: è danneggiato "
                                              "oppure non è stato possibile prepararne una copia leggibile.\n\n%2")
                                   .arg(nome, errore)
                             : QStringLiteral("Attenzione: il file allegato «%1» non si trova nella cartella dei "
                                              "documenti allegati.")
                                   .arg(nome));
        return;
    }
    TMisc::Open(u'"' + copia + u'"');
}

// Empties the name alone: the description stays in its box and the file in the store.
void TfrmAllegaCartella::imgCancellaClick(int slot) { txtFile[slot - 1]->clear(); }

void TfrmAllegaCartella::btnApplicaClick() {
    // The opener must have put "database" in lblMemory. With another text the button does nothing
    // and the dialog stays open.
    if (Testo::Rifila(lblMemory->text()) != QLatin1String("database"))
        return;
    TfrmDatabase *scheda = frmDatabase();
    // The reverse of caricaDallaScheda, on the same labels. An emptied name is written too, which
    // is how an attachment is taken off the card.
    for (int n = 0; n < 3; ++n) {
        scheda->lblFile[n]->setText(Testo::Rifila(txtFile[n]->text()));
        scheda->lblDesc[n]->setText(Testo::Rifila(txtDesc[n]->text()));
    }
    chiudi();
}

void TfrmAllegaCartella::btnAnnullaClick() { chiudi(); }

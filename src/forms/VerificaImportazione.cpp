/*
 * Shows what checking an import file has found and asks whether to go on: how many cards will be
 * added and under which numbers, which values cannot be stored unchanged, and how many cards would
 * lack a code or a date. The constructor builds the fixed widgets; mostra must then fill them and
 * hand over the function that writes the list to a file. btnSalvaClick calls that function, while
 * btnImportaClick checks the two fill-in boxes, emits confermata and closes. A receiver of
 * confermata can read codiceMancante and dataMancante, which answer from the live widgets and so
 * need the window still visible.
 */
#include "VerificaImportazione.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "DialogoFile.h"
#include "FiltroCodifica.h"
#include "Intervallo.h"
#include "Disegni.h"
#include "Forme.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "Scorciatoie.h"

#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {
using Controlli::Istruzioni;
// Groups thousands the Italian way whatever the system language, so 12345 reads 12.345.
QString numero(qint64 n) { return QLocale(QLocale::Italian).toString(n); }
} // namespace

TfrmVerificaImportazione::TfrmVerificaImportazione(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Verifica dell'importazione"), QSize(862, 640), Collocamento::CentroSchermo,
              QSize(837, 613)) {
    setObjectName(QStringLiteral("frmVerificaImportazione"));
    // The import window's look: its gradient, a tinted plate, a white rounded sheet.
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);
    FasciaIntestazione(p, QRect(8, 8, 821, 52), QStringLiteral("VERIFICA DEL FILE"));
    auto *foglio = new Rettangolo(p, "shpFoglio", QRect(8, 68, 821, 494), Qt::white, Qt::white, 6);
    foglio->impostaBordo(QColor(0x9DB7D1));
    lblSchede = Controlli::Etichetta(p, "lblSchede", QString(), QRect(20, 78, 797, 22), Caratteri::Verdana(13, true),
                                     Controlli::CianoScuro);
    lblVuote =
        Controlli::Etichetta(p, "lblVuote", QString(), QRect(20, 102, 797, 20), Caratteri::Verdana(12), Istruzioni);
    lblAvvisi = Controlli::Etichetta(p, "lblAvvisi", QString(), QRect(20, 126, 797, 20), Caratteri::Verdana(12, true),
                                     Istruzioni);
    Controlli::MostraValore(lblSchede, QStringLiteral("Schede che verranno aggiunte"));
    // The window owns the model as its parent; setModel below takes no ownership.
    m_avvisi = new ModelloTesti(this);
    grdAvvisi = new QTableView(p);
    grdAvvisi->setObjectName(QStringLiteral("grdAvvisi"));
    grdAvvisi->setGeometry(16, 152, 805, 262);
    grdAvvisi->setModel(m_avvisi);
    grdAvvisi->setAccessibleName(QStringLiteral("Valori che non possono essere memorizzati così come sono"));
    grdAvvisi->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAvvisi->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdAvvisi->setTabKeyNavigation(false); // Tab goes on to the buttons
    grdAvvisi->setAlternatingRowColors(true);
    grdAvvisi->setWordWrap(true);
    grdAvvisi->setFont(Caratteri::Verdana(11));
    grdAvvisi->verticalHeader()->hide();
    // Two lines a row: what will happen is read whole, never cut at its key words.
    grdAvvisi->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAvvisi->verticalHeader()->setDefaultSectionSize(34);
    // The last column takes the width left by the three that mostra sizes: 64 + 140 + 220 = 424 of
    // the grid's 805, so about 380 before borders and scroll bar.
    grdAvvisi->horizontalHeader()->setStretchLastSection(true);
    // Must exist before the two fill-in rows, because riempimento passes this label to
    // FiltroCodifica::applica.
    lblMancanti = Controlli::Etichetta(p, "lblMancanti", QString(), QRect(20, 424, 797, 20),
                                       Caratteri::Verdana(12, true), Istruzioni);
    // Builds one tick box with its text box. The last two parameters are references to pointers,
    // so each call sets the window's own members; capturing by reference is fine because the
    // lambda is used only inside this constructor.
    const auto riempimento = [&](const char *nomeScelta, const QString &testo, const char *nomeCasella, int y,
                                 int larghezza, int massimo, QCheckBox *&scelta, QLineEdit *&casella) {
        scelta = new QCheckBox(testo, p);
        scelta->setObjectName(QString::fromLatin1(nomeScelta));
        scelta->setGeometry(20, y, 340, 26);
        scelta->setFont(Caratteri::Verdana(12));
        scelta->setChecked(true);
        QPalette scuro = scelta->palette(); // dark on the white sheet, whatever the desktop's colours
        scuro.setColor(QPalette::WindowText, Istruzioni);
        scelta->setPalette(scuro);
        casella = Controlli::Casella(p, nomeCasella, QRect(366, y, larghezza, 26), Caratteri::Verdana(12), testo);
        casella->setMaxLength(massimo);
        FiltroCodifica::applica(casella, lblMancanti);
        // The tick is set before this connection, so no signal is missed: a ticked choice and an
        // enabled box already agree. Unticking later disables the box but keeps its text.
        connect(scelta, &QCheckBox::toggled, casella, &QWidget::setEnabled);
    };
    riempimento("chkCodiceMancante", QStringLiteral("Codice per le schede senza codice:"), "txtCodiceMancante", 452,
                240, 50, chkCodiceMancante, txtCodiceMancante);
    // Ten characters are exactly one date in the form mostra writes here, such as 05/03/2014.
    riempimento("chkDataMancante", QStringLiteral("Data per le schede senza data:"), "txtDataMancante", 486, 120, 10,
                chkDataMancante, txtDataMancante);
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(8, 571, 150, 34),
                                     Caratteri::Verdana(12));
    btnSalva = Controlli::Pulsante(p, "btnSalva", QStringLiteral("Salva elenco..."), QRect(343, 571, 150, 34),
                                   Caratteri::Verdana(12));
    btnImporta = Controlli::Pulsante(p, "btnImporta", QStringLiteral("Importa"), QRect(679, 571, 150, 34),
                                     Caratteri::Verdana(12, true));
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmVerificaImportazione::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    connect(btnSalva, &QPushButton::clicked, this, &TfrmVerificaImportazione::btnSalvaClick);
    connect(btnImporta, &QPushButton::clicked, this, &TfrmVerificaImportazione::btnImportaClick);
}

// Fills the window for one check. It has to run before btnSalvaClick can, since calling an empty
// m_salva would throw; whatever salva refers to must live as long as the list can still be saved.
void TfrmVerificaImportazione::mostra(const Importazione::Esame &esame, int prossima,
                                      const std::vector<Importazione::Avviso> &avvisi, const QStringList &intestazioni,
                                      std::function<bool(const QString &)> salva) {
    m_salva = std::move(salva);
    // The last number counts the first card too: 3 cards starting from 101 take 101 to 103, hence
    // the minus one.
    lblSchede->setText(esame.schede == 1
                           ? QStringLiteral("Verrà aggiunta 1 scheda, con il numero %1.").arg(numero(prossima))
                           : QStringLiteral("Verranno aggiunte %1 schede, dalla numero %2 alla numero %3.")
                                 .arg(numero(esame.schede), numero(prossima), numero(prossima + esame.schede - 1)));
    lblVuote->setText(
        esame.righeVuote == 0
            ? QString()
            : QStringLiteral("Righe senza alcun valore nelle colonne scelte, che non diventano schede: %1.")
                  .arg(numero(esame.righeVuote)));
    QString testo =
        esame.avvisi == 0
            ? QStringLiteral("Tutti i valori possono essere memorizzati così come sono.")
            : QStringLiteral("Valori che non possono essere memorizzati così come sono: %1.").arg(numero(esame.avvisi));
    // avvisi may be shorter than the total in esame.avvisi. With 1200 problems and 500 passed in,
    // the label gives the full count and adds that only the first 500 are listed here.
    if (esame.avvisi > qint64(avvisi.size()))
        testo += QStringLiteral(" Qui sono elencati i primi %1; l'elenco salvato li contiene tutti.")
                     .arg(numero(qint64(avvisi.size())));
    lblAvvisi->setText(testo);
    std::vector<QStringList> righe;
    righe.reserve(avvisi.size());
    // A length of zero or more marks a value passed in shortened form, shown with an ellipsis and
    // that length, as in "abc… (300 caratteri)"; a negative one means the value is shown as it is.
    // Both arguments go into one arg call, so a %2 inside the value itself is not replaced.
    for (const Importazione::Avviso &a : avvisi)
        righe.push_back({numero(a.riga), Importazione::Colonna(a.colonna, intestazioni),
                         a.lunghezza >= 0 ? QStringLiteral("%1… (%2 caratteri)").arg(a.valore, numero(a.lunghezza))
                                          : a.valore,
                         a.esito});
    m_avvisi->imposta({QStringLiteral("Riga"), QStringLiteral("Colonna"), QStringLiteral("Valore"),
                       QStringLiteral("Che cosa succederà")},
                      std::move(righe));
    // Set after imposta, because a header can size only the columns its model already has.
    grdAvvisi->setColumnWidth(0, 64);
    grdAvvisi->setColumnWidth(1, 140);
    grdAvvisi->setColumnWidth(2, 220);
    btnSalva->setEnabled(esame.avvisi > 0);
    btnImporta->setDefault(true);
    // A card without code or date cannot be saved after an edit until both are given.
    QStringList senza;
    if (esame.senzaCodice > 0)
        senza << QStringLiteral("senza codice: %1").arg(numero(esame.senzaCodice));
    if (esame.senzaData > 0)
        senza << QStringLiteral("senza data: %1").arg(numero(esame.senzaData));
    lblMancanti->setText(senza.isEmpty() ? QString()
                                         : QStringLiteral("Schede %1 (per salvarle dopo una modifica servono codice e "
                                                          "data).")
                                               .arg(senza.join(QStringLiteral("; "))));
    // Visibility is more than looks: codiceMancante, dataMancante and btnImportaClick ignore a row
    // that is hidden. The casts give the list a single element type, which the loop needs.
    for (QWidget *w : {static_cast<QWidget *>(chkCodiceMancante), static_cast<QWidget *>(txtCodiceMancante)})
        w->setVisible(esame.senzaCodice > 0);
    for (QWidget *w : {static_cast<QWidget *>(chkDataMancante), static_cast<QWidget *>(txtDataMancante)})
        w->setVisible(esame.senzaData > 0);
    txtCodiceMancante->setText(QStringLiteral("IMPORTATE"));
    txtDataMancante->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
}

// isVisible is also false when the window itself is hidden, so this must be read before the window
// closes; afterwards the answer is empty whatever was typed.
QString TfrmVerificaImportazione::codiceMancante() const {
    return chkCodiceMancante->isVisible() && chkCodiceMancante->isChecked() ? txtCodiceMancante->text().trimmed()
                                                                           : QString();
}

QString TfrmVerificaImportazione::dataMancante() const {
    return chkDataMancante->isVisible() && chkDataMancante->isChecked() ? txtDataMancante->text().trimmed() : QString();
}

void TfrmVerificaImportazione::FormShow() {
    // The main action first: Return imports, Tab reaches the list and the other buttons.
    btnImporta->setFocus();
}

// Checks the code first, then the date, and stops at the first problem with the focus in the box
// to correct and the window still open.
void TfrmVerificaImportazione::btnImportaClick() {
    // Visibility and tick are tested again because codiceMancante returns an empty text both for a
    // choice not in use and for a box left blank, and only the second is an error.
    if (chkCodiceMancante->isVisible() && chkCodiceMancante->isChecked() && codiceMancante().isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: indicare il codice per le schede senza codice, oppure togliere "
                                        "la spunta."));
        txtCodiceMancante->setFocus();
        return;
    }
    if (chkDataMancante->isVisible() && chkDataMancante->isChecked() && !DataValida(dataMancante())) {
        Messaggi::Avviso(QStringLiteral("Attenzione: la data per le schede senza data deve essere una data valida "
                                        "nella forma gg/mm/aaaa, oppure togliere la spunta."));
        txtDataMancante->setFocus();
        return;
    }
    // Emitted before closing, so that a directly connected slot still finds the boxes visible and
    // gets their values.
    Q_EMIT confermata();
    chiudi();
}

// Closes without emitting confermata, which is what tells a refusal from a confirmation.
void TfrmVerificaImportazione::btnAnnullaClick() { chiudi(); }

// Saves the list and leaves the window open, so the user can still import or cancel afterwards.
void TfrmVerificaImportazione::btnSalvaClick() {
    const QString destinazione = DialogoFile::Salva(this, QStringLiteral("Salvare l'elenco dei valori"),
                                                    QDir::home().filePath(QStringLiteral("Verifica importazione.txt")),
                                                    {QStringLiteral("File di testo (*.txt)")});
    // An empty path means no file was chosen, so there is nothing to report.
    if (destinazione.isEmpty())
        return;
    if (m_salva(destinazione))
        Messaggi::Informazione(QStringLiteral("L'elenco dei valori è stato salvato."));
    else
        Messaggi::Avviso(QStringLiteral("Attenzione: non è stato possibile salvare l'elenco in «%1».")
                             .arg(QDir::toNativeSeparators(destinazione)));
}

/*
 * Builds the import window and translates between its controls and the values the import works
 * with. The constructor lays out the file options and one drop-down for each part of a card;
 * FormShow clears what an earlier import left and starts the choice of a file. formato() and
 * mappatura() read the controls, while offriColonne() and mostraMappatura() fill them, in that
 * order, because a column can be selected only once it is offered. m_aggiornando is raised while
 * the program changes the options, so that their signals do not start another reading of the file.
 */
#include "ImportaSchede.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Forme.h"
#include "ModelloTesti.h"
#include "Profilo.h"
#include "Programma.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {
using Controlli::Istruzioni;
} // namespace

TfrmImportaSchede::TfrmImportaSchede(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Importa schede"), proprietario) {
    setObjectName(QStringLiteral("frmImportaSchede"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
    QWidget *p = pannello();
    // Among widgets of one parent, those created later lie on top. The rectangles are therefore
    // created before the controls that appear over them.
    auto *area = new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(10, 652, 975, 32), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per importare le schede di un file..."));
    panInfo = suggerimenti->panInfo();
    auto *fascia = FasciaIntestazione(p, QRect(10, 8, 975, 52), QStringLiteral("IMPORTA SCHEDE"));
    auto *sezioneFile = new Rettangolo(p, "shpSezione01", QRect(10, 68, 975, 262), Qt::white, Qt::white, 6);
    auto *sezioneCampi = new Rettangolo(p, "shpSezione02", QRect(10, 338, 975, 258), Qt::white, Qt::white, 6);
    for (Rettangolo *s : {sezioneFile, sezioneCampi})
        s->impostaBordo(QColor(0x9DB7D1));
    // These two calls create the buttons and drop-downs whose pointers are used further down for
    // the hints and connections, so they must stay above them.
    creaOpzioni(p);
    creaCorrispondenze(p);

    auto *istruzioni = new Immagine(p, "imgIstruzioni", QRect(28, 600, 560, 46));
    const QStringList frasi{QStringLiteral("Controllare nell'anteprima che le lettere e le colonne siano giuste."),
                            QStringLiteral("Nulla viene scritto prima della conferma, dopo la verifica del file.")};
    istruzioni->impostaSpiegazione(Disegni::Spiegazione(istruzioni->size(), QStringLiteral("info"), frasi), frasi);
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(612, 606, 170, 32),
                                     Caratteri::Verdana(12));
    btnVerifica = Controlli::Pulsante(p, "btnVerifica", QStringLiteral("Verifica e importa"), QRect(796, 606, 170, 32),
                                      Caratteri::Verdana(12));

    suggerimenti->suggerisci(btnSfoglia, QStringLiteral("Scegli il file delle schede: cartella di lavoro .xlsx o .ods, "
                                                        "CSV, testo delimitato o Database.xls esportato da Varnelio."));
    suggerimenti->suggerisci(cmbCodifica, QStringLiteral("La codifica dei caratteri del file: da cambiare se "
                                                         "l'anteprima mostra lettere sbagliate."));
    suggerimenti->suggerisci(cmbSeparatore, QStringLiteral("Il carattere che separa i valori di una riga."));
    suggerimenti->suggerisci(cmbVirgolette, QStringLiteral("Come nei fogli di calcolo, un valore tra virgolette può "
                                                           "contenere separatori e righe; «nessuna» legge le "
                                                           "virgolette come testo."));
    suggerimenti->suggerisci(chkIntestazioni, QStringLiteral("Da spuntare se la prima riga del file contiene i nomi "
                                                             "delle colonne: non diventa una scheda."));
    suggerimenti->suggerisci(btnVerifica, QStringLiteral("Verifica il file e mostra che cosa verrà importato, prima "
                                                         "di scrivere nell'archivio."));
    suggerimenti->suggerisci(btnAnnulla, QStringLiteral("Esci senza importare nulla."));
    for (QWidget *sfondo : {static_cast<QWidget *>(this), p, static_cast<QWidget *>(area),
                            static_cast<QWidget *>(fascia), static_cast<QWidget *>(sezioneFile),
                            static_cast<QWidget *>(sezioneCampi), static_cast<QWidget *>(istruzioni)})
        suggerimenti->azzeraSopra(sfondo);

    connect(btnSfoglia, &QPushButton::clicked, this, &TfrmImportaSchede::btnSfogliaClick);
    connect(btnVerifica, &QPushButton::clicked, this, &TfrmImportaSchede::btnVerificaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImportaSchede::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
}

void TfrmImportaSchede::creaOpzioni(QWidget *p) {
    const QFont titoli = Caratteri::Verdana(12);
    auto *titFile = Controlli::Etichetta(p, "titFile", QStringLiteral("File da importare:"), QRect(24, 78, 400, 20),
                                         titoli, Istruzioni);
    txtFile = Controlli::Casella(p, "txtFile", QRect(24, 100, 770, 26), Caratteri::Verdana(12, true),
                                 QStringLiteral("File da importare"));
    // The box only displays the path. Every reading uses m_file, which is set when a file is
    // chosen.
    txtFile->setReadOnly(true);
    titFile->setBuddy(txtFile);
    btnSfoglia = Controlli::Pulsante(p, "btnSfoglia", QStringLiteral("Scegli file..."), QRect(806, 99, 165, 28),
                                     Caratteri::Verdana(12));
    // A drop-down under its title, named by it for a screen reader.
    auto scelta = [&](const char *nome, const char *titolo, const QString &testo, int x, int larghezza) {
        auto *t = Controlli::Etichetta(p, titolo, testo, QRect(x, 134, larghezza, 18), titoli, Istruzioni);
        auto *c = new QComboBox(p);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(x, 153, larghezza, 26);
        c->setFont(Caratteri::Verdana(12));
        // Drops the colon at the end, so "Codifica:" is announced as "Codifica".
        c->setAccessibleName(testo.chopped(1));
        t->setBuddy(c);
        // The signal also fires while the window is being built, when the first entry added to an
        // empty list becomes the current one. That has no effect, because caricaAnteprima returns
        // at once while m_file is empty.
        connect(c, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_aggiornando)
                caricaAnteprima();
        });
        return c;
    };
    cmbCodifica = scelta("cmbCodifica", "titCodifica", QStringLiteral("Codifica:"), 24, 262);
    // Each entry carries its enum value as an int. formato() casts it back, and the detected
    // encoding is found again by the same number, so the order of the entries is free.
    for (FileImportato::Codifica c : FileImportato::Codifiche)
        cmbCodifica->addItem(FileImportato::NomeCodifica(c), int(c));
    cmbSeparatore = scelta("cmbSeparatore", "titSeparatore", QStringLiteral("Separatore:"), 300, 196);
    // The character is stored as an int, the same type later used to look it up with findData and
    // to read it back in formato().
    for (char s : FileImportato::Separatori)
        cmbSeparatore->addItem(FileImportato::NomeSeparatore(s), int(s));
    cmbVirgolette = scelta("cmbVirgolette", "titVirgolette", QStringLiteral("Virgolette:"), 510, 196);
    // The entry with quoting on must stay first: choosing a new file selects index 0 to go back to
    // it.
    cmbVirgolette->addItem(QStringLiteral("come nei fogli di calcolo"), true);
    cmbVirgolette->addItem(QStringLiteral("nessuna"), false);
    // A workbook has sheets to choose from, in the place of the text's settings.
    cmbFoglio = scelta("cmbFoglio", "titFoglio", QStringLiteral("Foglio:"), 24, 472);
    // Needs all the drop-downs above to exist, since it finds some of them by name and reads the
    // sheet's directly. The sheet's list runs from x 24 to 496, over the encoding and the
    // separator, so the two groups must never be visible together.
    mostraSceltePerTesto(true);
    chkIntestazioni = new QCheckBox(QStringLiteral("La prima riga contiene le intestazioni"), p);
    chkIntestazioni->setObjectName(QStringLiteral("chkIntestazioni"));
    chkIntestazioni->setGeometry(720, 155, 256, 22);
    chkIntestazioni->setFont(Caratteri::Verdana(11, true));

    m_anteprima = new ModelloTesti(this);
    grdAnteprima = new QTableView(p);
    grdAnteprima->setObjectName(QStringLiteral("grdAnteprima"));
    grdAnteprima->setGeometry(24, 190, 947, 130);
    grdAnteprima->setModel(m_anteprima);
    grdAnteprima->setAccessibleName(QStringLiteral("Anteprima delle prime righe del file"));
    grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnteprima->setTabKeyNavigation(false); // Tab leaves the grid for the column choices
    grdAnteprima->setAlternatingRowColors(true);
    grdAnteprima->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAnteprima->verticalHeader()->setDefaultSectionSize(21);
    grdAnteprima->horizontalHeader()->setDefaultSectionSize(150);

    // Runs for the user's own clicks; changes made by the program are filtered out by
    // m_aggiornando.
    connect(chkIntestazioni, &QCheckBox::toggled, this, [this](bool intestazioni) {
        if (m_aggiornando)
            return;
        // The user's word holds. Named columns are matched to the titles again; plain ones
        // keep their places.
        const Importazione::Mappatura scelta = mappatura();
        // The answer is recorded before the reading, because caricaAnteprima prefers it to its own
        // guess. The column choices were copied just above since that reading replaces them with
        // the automatic mapping. After the box is cleared they are put back, so a field set to
        // column 3 still takes column 3.
        m_intestazioniScelte = intestazioni;
        caricaAnteprima();
        if (!intestazioni)
            mostraMappatura(scelta);
    });
}

void TfrmImportaSchede::creaCorrispondenze(QWidget *p) {
    Controlli::Etichetta(p, "titCorrispondenze", QStringLiteral("Colonna del file per ogni campo della scheda:"),
                         QRect(24, 341, 600, 20), Caratteri::Verdana(12, true), Istruzioni);
    // Six rows of four: each title with room for its descenders above its drop-down.
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        // Fills each column from top to bottom before moving right: d = 7 gives x = 24 + 238 = 262
        // and y = 363 + 38 = 401. In the sixth row y is 553 and the drop-down ends at 590, just
        // inside the section, which ends at 596. A seventh row would not fit.
        const int x = 24 + 238 * (d / 6), y = 363 + 38 * (d % 6);
        // Object names count from 1, while the lists and the mapping count from 0: d = 0 is
        // "cmbDestinazione01".
        const QString n = QString::asprintf("%02d", d + 1);
        auto *titolo = Controlli::Etichetta(p, qPrintable(QStringLiteral("titDestinazione") + n),
                                            Importazione::NomeDi(d), QRect(x, y, 226, 15), Caratteri::Verdana(11),
                                            Istruzioni);
        auto *scelta = new QComboBox(p);
        scelta->setObjectName(QStringLiteral("cmbDestinazione") + n);
        scelta->setGeometry(x, y + 16, 226, 21);
        scelta->setFont(Caratteri::Verdana(11));
        titolo->setBuddy(scelta);
        // Both lists grow together, so index d in either one means destination d. FormShow,
        // mappatura and mostraMappatura depend on this.
        titDestinazione.append(titolo);
        cmbDestinazione.append(scelta);
    }
}

// Puts the window back to its state without a file each time it is shown, then asks for a file.
// The request goes through a zero timer, so the dialog opens only after this method has returned
// to the event loop.
void TfrmImportaSchede::FormShow() {
    FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        QString titolo = Importazione::NomeDi(d);
        // Only the first NumeroCampiTesto parts can have a title of the user's own, read from
        // "Campo 01" for d = 0. An empty entry and the remaining parts keep the built-in name.
        if (d < NumeroCampiTesto) {
            const QString scelto = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", d + 1));
            if (!scelto.isEmpty())
                titolo = scelto;
        }
        // These labels are more than decoration: caricaAnteprima reads their text to match the
        // file's column names with the fields.
        titDestinazione[d]->setText(titolo);
        cmbDestinazione[d]->setAccessibleName(QStringLiteral("Colonna per il campo %1").arg(titolo));
    }
    // An empty m_file means that no file is chosen. caricaAnteprima then does nothing and
    // btnVerificaClick asks for a file.
    m_file.clear();
    txtFile->clear();
    m_primaRiga.clear();
    m_anteprima->imposta({}, {});
    // With no columns, each list is left with "(nessuna)" alone.
    offriColonne(0);
    activateWindow();
    btnSfoglia->setFocus();
    // Coming here is choosing a file: the dialog opens at once.
    QTimer::singleShot(0, this, &TfrmImportaSchede::btnSfogliaClick);
}

void TfrmImportaSchede::btnAnnullaClick() { close(); }

// Collects the settings into a plain value that can be handed to a reading of the file. All
// members are filled whatever the type of file, including those whose controls are hidden at the
// moment.
FileImportato::Formato TfrmImportaSchede::formato() const {
    FileImportato::Formato f;
    f.tipo = m_tipo;
    f.codifica = FileImportato::Codifica(cmbCodifica->currentData().toInt());
    f.separatore = char(cmbSeparatore->currentData().toInt());
    f.virgolette = cmbVirgolette->currentData().toBool();
    // A sheet list without entries has the current index -1, which becomes 0.
    f.foglio = std::max(0, cmbFoglio->currentIndex());
    return f;
}

void TfrmImportaSchede::mostraSceltePerTesto(bool testo) {
    const QWidget *p = cmbFoglio->parentWidget();
    // These names must match the ones given in creaOpzioni. The titles are not kept as members,
    // and findChild returns null for an unknown name, which would be used at once.
    for (const char *nome : {"cmbCodifica", "titCodifica", "cmbSeparatore", "titSeparatore", "cmbVirgolette",
                             "titVirgolette"})
        p->findChild<QWidget *>(QLatin1String(nome))->setVisible(testo);
    // The sheet's choice only when there is one to make.
    const bool fogli = !testo && cmbFoglio->count() > 1;
    cmbFoglio->setVisible(fogli);
    p->findChild<QWidget *>(QStringLiteral("titFoglio"))->setVisible(fogli);
}

// Rebuilds every list with "(nessuna)" at index 0 and data -1, then column c at index c + 1 with
// data c. The captions come from m_primaRiga and the check box, so both must be up to date before
// the call.
void TfrmImportaSchede::offriColonne(int quante) {
    const bool nomi = chkIntestazioni->isChecked();
    for (QComboBox *scelta : cmbDestinazione) {
        const int prima = scelta->currentIndex();
        scelta->clear();
        scelta->addItem(QStringLiteral("(nessuna)"), -1);
        for (int c = 0; c < quante; ++c) {
            // value() gives an empty string past the end of a short first row. With names on,
            // column 1 called "Titolo" is shown as "2 · Titolo"; a blank name falls back to
            // "Colonna 2".
            const QString nome = m_primaRiga.value(c).trimmed();
            scelta->addItem(nomi && !nome.isEmpty() ? QStringLiteral("%1 · %2").arg(c + 1).arg(nome)
                                                    : QStringLiteral("Colonna %1").arg(c + 1),
                            c);
        }
        // Keeps the earlier position as far as it still exists. A list that was empty had index -1
        // and goes to "(nessuna)"; when the check finds more columns, every choice stays where it
        // was. Index 5 with only 3 columns becomes 3, but after a new preview mostraMappatura
        // replaces this selection anyway.
        scelta->setCurrentIndex(std::min(std::max(prima, 0), quante));
    }
}

// Reads the choices back as column indexes from 0, with -1 for a part that takes no column.
Importazione::Mappatura TfrmImportaSchede::mappatura() const {
    Importazione::Mappatura m;
    for (int d = 0; d < Importazione::Destinazioni; ++d)
        m.colonna[std::size_t(d)] = cmbDestinazione[d]->currentData().toInt();
    m.intestazioni = chkIntestazioni->isChecked();
    // No drop-down shows the column of the cards' numbers. It was recognised by its name in the
    // first row, so it counts only while that row is treated as names.
    m.colonnaNumero = m.intestazioni ? m_colonnaNumero : -1;
    return m;
}

void TfrmImportaSchede::mostraMappatura(const Importazione::Mappatura &m) {
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        // findData gives -1 for a column that is not offered, such as column 7 in a file of five,
        // and the part then falls back to "(nessuna)". Only the columns are shown again; the check
        // box is left alone.
        const int i = cmbDestinazione[d]->findData(m.colonna[std::size_t(d)]);
        cmbDestinazione[d]->setCurrentIndex(std::max(i, 0));
    }
}

#include "CopieSicurezza.h"

#include "Annunci.h"
#include "Caratteri.h"
#include "CartellaProgramma.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "CopieDelProgramma.h"
#include "DialogoFile.h"
#include "Disegni.h"
#include "Forme.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "OpenURL.h"
#include "Programma.h"
#include "Scorciatoie.h"
#include "Storico.h"
#include "Suggerimenti.h"
#include "UnioneCopie.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

namespace {

using Controlli::Istruzioni;
using CopieDelProgramma::Quando;

// One decimal, in Italian form. The traditional format counts in steps of 1024, so 1536 bytes come
// out as 1,5 kB.
QString misura(qint64 byte) {
    return QLocale(QLocale::Italian).formattedDataSize(byte, 1, QLocale::DataSizeTraditionalFormat);
}

QString fattaDa(Copie::Motivo m) {
    switch (m) {
    case Copie::Motivo::AMano:
        return QStringLiteral("a mano");
    case Copie::Motivo::AllaChiusura:
        return QStringLiteral("automatica, alla chiusura");
    case Copie::Motivo::PrimaDelRipristino:
        return QStringLiteral("automatica, prima di un ripristino");
    case Copie::Motivo::DallaRigaDiComando:
        return QStringLiteral("dalla riga di comando");
    case Copie::Motivo::PrimaDellUnione:
        return QStringLiteral("automatica, prima di un'unione");
    case Copie::Motivo::PrimaDellaCifratura:
        return QStringLiteral("automatica, prima della cifratura");
    case Copie::Motivo::PrimaDellaDecifratura:
        return QStringLiteral("automatica, prima di togliere la cifratura");
    }
    return {};
}

// Shapes the column of commands on the right. It starts 16 pixels after the table, which ends at
// 724, and stops at 970, the same right edge as the separating line and the close button.
QPushButton *comando(QWidget *p, const char *nome, const QString &testo, int y) {
    return Controlli::Pulsante(p, nome, testo, QRect(740, y, 230, 32), Caratteri::Verdana(11));
}

} // namespace

// Places the controls at fixed positions and connects them, but loads no data: the table, the
// folder and the history figures stay empty until FormShow calls aggiorna.
TfrmCopieSicurezza::TfrmCopieSicurezza(QWidget *proprietario) : FinestraLavoro(QStringLiteral(" ") + CopieDelProgramma::Titolo, proprietario) {
    setObjectName(QStringLiteral("frmCopieSicurezza"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    // The frame comes first because it supplies the hint line, which the rest of the constructor
    // needs to register its hints.
    const Telaio telaio = TelaioLavoro(this, p, QStringLiteral("COPIE DI SICUREZZA"), QStringLiteral("copie"),
                                       QStringLiteral("Le copie di sicurezza dell'archivio: ognuna è un file ZIP che "
                                                      "contiene tutto l'archivio."),
                                       530);
    RigaSuggerimenti *suggerimenti = telaio.suggerimenti;
    // Kept as a field because btnCreaCopiaClick announces its result there.
    panInfo = suggerimenti->panInfo();

    auto *titCopie = Controlli::Etichetta(p, "titCopie", QStringLiteral("Copie trovate nella cartella, dalla più "
                                                                        "recente:"),
                                          QRect(24, 76, 700, 20), Caratteri::Verdana(12), Istruzioni);
    // Owned by the window and kept for its whole life; aggiorna replaces the contents, not the
    // model.
    m_elenco = new ModelloTesti(this);
    grdCopie = GrigliaElenco(p, "grdCopie", QRect(24, 98, 700, 226), m_elenco,
                             QStringLiteral("Copie di sicurezza, dalla più recente"));
    // The buddy link lets assistive tools take this label as the name of the table.
    titCopie->setBuddy(grdCopie);
    chkAltriArchivi = new QCheckBox(QStringLiteral("Mostra anche le copie di altri archivi"), p);
    chkAltriArchivi->setObjectName(QStringLiteral("chkAltriArchivi"));
    chkAltriArchivi->setGeometry(24, 330, 700, 24);
    chkAltriArchivi->setFont(Caratteri::Verdana(11));
    btnCreaCopia = comando(p, "btnCreaCopia", QStringLiteral("Crea copia ora"), 98);
    btnCreaCopia->setFont(Caratteri::Verdana(11, true));
    btnRipristina = comando(p, "btnRipristina", QStringLiteral("Ripristina..."), 140);
    btnRipristinaAltrove =
        comando(p, "btnRipristinaAltrove", QStringLiteral("Ripristina in un'altra cartella..."), 182);
    btnApriCartella = comando(p, "btnApriCartella", QStringLiteral("Apri cartella"), 224);
    btnUnisci = comando(p, "btnUnisci", QStringLiteral("Unisci da un'altra copia..."), 266);

    Controlli::Etichetta(p, "titCartella", QStringLiteral("Cartella delle copie:"), QRect(24, 362, 700, 20),
                         Caratteri::Verdana(12), Istruzioni);
    lblCartella = Controlli::Etichetta(p, "lblCartella", QString(), QRect(24, 384, 700, 24),
                                       Caratteri::Verdana(11, true), Controlli::CianoScuro);
    Controlli::MostraValore(lblCartella, QStringLiteral("Cartella delle copie"));
    btnCambiaCartella = comando(p, "btnCambiaCartella", QStringLiteral("Cambia cartella..."), 380);
    Controlli::Etichetta(p, "lblDisco",
                         QStringLiteral("Una cartella su un altro disco o su una chiavetta USB protegge l'archivio "
                                        "anche dalla rottura del disco del computer."),
                         QRect(24, 412, 946, 20), Caratteri::Verdana(10), Istruzioni);

    chkAutomatica = new QCheckBox(QStringLiteral("Crea una copia automatica alla chiusura, se l'archivio è cambiato"), p);
    chkAutomatica->setObjectName(QStringLiteral("chkAutomatica"));
    chkAutomatica->setGeometry(24, 444, 700, 24);
    chkAutomatica->setFont(Caratteri::Verdana(11, true));
    QPalette scuro = chkAutomatica->palette(); // dark on the white sheet, whatever the desktop's colours
    scuro.setColor(QPalette::WindowText, Istruzioni);
    chkAutomatica->setPalette(scuro);
    // This box stands on the same white sheet, so it takes the same dark text.
    chkAltriArchivi->setPalette(scuro);
    auto *conservazione = Controlli::Etichetta(
        p, "lblConservazione",
        QStringLiteral("Delle copie automatiche si conservano tutte quelle degli ultimi 7 giorni, poi una alla "
                       "settimana per 4 settimane e una al mese per 12 mesi; le copie fatte a mano e gli altri file "
                       "della cartella non vengono mai eliminati."),
        QRect(46, 470, 924, 36), Caratteri::Verdana(10), Istruzioni);
    // The text is far longer than one line of 924 pixels, so without wrapping its end would be cut
    // off.
    conservazione->setWordWrap(true);

    auto *linea = new Rettangolo(p, "shpLinea", QRect(24, 518, 946, 1), QColor(0xC9DAEA));
    Controlli::Etichetta(p, "titStorico", QStringLiteral("Versioni precedenti delle schede (file Storico.pro):"),
                         QRect(24, 530, 700, 20), Caratteri::Verdana(12), Istruzioni);
    lblStorico = Controlli::Etichetta(p, "lblStorico", QString(), QRect(24, 552, 700, 24),
                                      Caratteri::Verdana(11, true), Controlli::CianoScuro);
    Controlli::MostraValore(lblStorico, QStringLiteral("Versioni precedenti conservate"));
    btnSvuotaStorico = comando(p, "btnSvuotaStorico", QStringLiteral("Svuota storico..."), 548);

    btnChiudi = Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(800, 608, 170, 32),
                                    Caratteri::Verdana(12, true));
    suggerimenti->suggerisci(grdCopie, QStringLiteral("Le copie nella cartella delle copie: data e ora, archivio, "
                                                      "schede, dimensione e chi l'ha fatta."));
    suggerimenti->suggerisci(chkAltriArchivi, QStringLiteral("Elenca anche le copie degli altri archivi che usano "
                                                             "la stessa cartella delle copie."));
    suggerimenti->suggerisci(btnCreaCopia, QStringLiteral("Crea subito una copia di tutto l'archivio e la verifica."));
    suggerimenti->suggerisci(btnRipristina, QStringLiteral("Riporta l'archivio allo stato della copia scelta, dopo "
                                                           "averne salvato lo stato attuale."));
    suggerimenti->suggerisci(btnRipristinaAltrove, QStringLiteral("Crea un nuovo archivio da una copia, per esempio "
                                                                  "su un nuovo computer."));
    suggerimenti->suggerisci(btnApriCartella, QStringLiteral("Apre la cartella delle copie nel gestore dei file."));
    suggerimenti->suggerisci(btnUnisci, QStringLiteral("Porta in questo archivio le schede cambiate o aggiunte in "
                                                       "un'altra sua copia, per esempio su un altro computer."));
    suggerimenti->suggerisci(btnCambiaCartella, QStringLiteral("Sceglie la cartella in cui vengono create le copie."));
    suggerimenti->suggerisci(chkAutomatica, QStringLiteral("Alla chiusura del programma crea una copia, se "
                                                           "l'archivio è cambiato dall'ultima."));
    suggerimenti->suggerisci(btnSvuotaStorico, QStringLiteral("Elimina tutte le versioni precedenti delle schede."));
    suggerimenti->suggerisci(btnChiudi, QStringLiteral("Torna alle impostazioni."));
    suggerimenti->azzeraSopra(linea);

    connect(btnCreaCopia, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnCreaCopiaClick);
    connect(btnRipristina, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnRipristinaClick);
    connect(btnRipristinaAltrove, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnRipristinaAltroveClick);
    connect(btnApriCartella, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnApriCartellaClick);
    connect(btnUnisci, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnUnisciClick);
    connect(btnCambiaCartella, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnCambiaCartellaClick);
    // The check boxes use clicked and not toggled: setChecked does not fire clicked, so aggiorna
    // and chkAutomaticaClick can set a box without starting its handler again.
    connect(chkAutomatica, &QCheckBox::clicked, this, &TfrmCopieSicurezza::chkAutomaticaClick);
    connect(chkAltriArchivi, &QCheckBox::clicked, this, &TfrmCopieSicurezza::chkAltriArchiviClick);
    connect(btnSvuotaStorico, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnSvuotaStoricoClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmCopieSicurezza::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
    // The list first, then what acts on it, in the order they stand.
    QWidget *ordine[] = {grdCopie,        btnCreaCopia,      btnRipristina, btnRipristinaAltrove,
                         btnApriCartella, btnUnisci,         chkAltriArchivi, btnCambiaCartella,
                         chkAutomatica,   btnSvuotaStorico, btnChiudi};
    // setTabOrder links two controls at a time, so the chain is built from neighbouring pairs,
    // starting at the second entry. A new control has to be put in the array to get its place.
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// Reads everything again at each showing, since the folder may have changed while the window was
// closed.
void TfrmCopieSicurezza::FormShow() {
    aggiorna();
    activateWindow();
    btnCreaCopia->setFocus();
}

// Rebuilds the whole view from the settings, the folder and the history. The rows, the altrui
// flags and m_copie are filled side by side, so the number of a table row is also the index of its
// copy in m_copie.
void TfrmCopieSicurezza::aggiorna() {
    const CopieDelProgramma::Impostazioni i = CopieDelProgramma::Leggi();
    lblCartella->setText(QDir::toNativeSeparators(i.cartella));
    chkAutomatica->setChecked(i.automatica);
    m_copie.clear();
    std::vector<QStringList> righe;
    std::vector<bool> altrui;
    const QLocale italiano(QLocale::Italian);
    // The reference is not const because an accepted copy is moved into m_copie at the end of the
    // turn.
    for (Copie::CopiaTrovata &c : Copie::Elenca(i.cartella)) {
        const bool nostra = CopieDelProgramma::DiQuestoArchivio(c.manifesto);
        // Skipped before anything is added, so the three lists stay in step.
        if (!nostra && !chkAltriArchivi->isChecked())
            continue;
        // A copy whose manifest has no archive name goes by the name of its folder.
        const QString nome = c.manifesto.archivio.isEmpty() ? c.manifesto.cartella : c.manifesto.archivio;
        righe.push_back({Quando(c.manifesto.creata),
                         nostra ? nome : QStringLiteral("%1 (altro archivio, cartella %2)").arg(nome, c.manifesto.cartella),
                         italiano.toString(c.manifesto.schede), misura(c.byte), fattaDa(c.manifesto.motivo)});
        altrui.push_back(!nostra);
        // Must stay the last use of c in the loop: the row above still reads its manifest and its
        // size.
        m_copie.push_back(std::move(c));
    }
    m_elenco->imposta({QStringLiteral("Data e ora"), QStringLiteral("Archivio"), QStringLiteral("Schede"),
                       QStringLiteral("Dimensione"), QStringLiteral("Fatta")},
                      std::move(righe));
    // Passed without a move, unlike the rows, because altrui is searched again below to choose the
    // selected row.
    m_elenco->evidenzia(altrui, QStringLiteral("copia di un altro archivio"));
    grdCopie->setColumnWidth(0, 130);
    grdCopie->setColumnWidth(1, 250);
    grdCopie->setColumnWidth(2, 60);
    grdCopie->setColumnWidth(3, 85);
    // This archive's newest copy is the one a restore most likely wants.
    const auto nostra = std::find_if(altrui.begin(), altrui.end(), [](bool a) { return !a; });
    // With flags true, true, false the third row, index 2, is selected. When the copies shown are
    // all from other archives the first row is taken, and an empty table gets no selection.
    if (!m_copie.empty())
        grdCopie->selectRow(nostra == altrui.end() ? 0 : int(nostra - altrui.begin()));
    // The history is asked for by the path of the card file, not by its own.
    const Storico::Misura storico = Storico::Dimensione(Programma::Cartella().file(NomiFile::Database));
    lblStorico->setText(QStringLiteral("%1 versioni precedenti, %2")
                            .arg(italiano.toString(storico.versioni), misura(storico.byte)));
    // With no earlier versions there is nothing to empty, so the button is closed.
    btnSvuotaStorico->setEnabled(storico.versioni > 0);
}

// A failed copy is explained and leaves the list as it was. On success the list is refreshed
// before the announcement, so the new copy is looked up in the folder by the time its name is read
// out.
void TfrmCopieSicurezza::btnCreaCopiaClick() {
    const Copie::Esito esito = CopieDelProgramma::Crea(this, Copie::Motivo::AMano);
    if (!esito.riuscito()) {
        Messaggi::Avviso(CopieDelProgramma::Spiega(esito, QStringLiteral("la copia di sicurezza")));
        return;
    }
    aggiorna();
    Annunci::Stato(panInfo, QStringLiteral("Copia creata e verificata: %1").arg(QFileInfo(esito.percorso).fileName()));
    // Attachments that were left out do not make the copy a failure: it is already listed, and
    // this warning names them one to a line.
    if (!esito.tralasciati.isEmpty())
        Messaggi::Avviso(QStringLiteral("La copia è stata creata e verificata, ma questi allegati sono collegamenti a "
                                        "file che si trovano altrove e non sono nella copia:\n\n%1\n\nPer averli "
                                        "nelle copie, allegare di nuovo i file stessi.")
                             .arg(esito.tralasciati.join(u'\n')));
}

// The folder may not exist before the first copy is made. mkpath creates it with its parents, and
// does nothing if it is already there.
void TfrmCopieSicurezza::btnApriCartellaClick() {
    const QString cartella = CopieDelProgramma::Leggi().cartella;
    QDir().mkpath(cartella);
    TMisc::Open(cartella);
}

void TfrmCopieSicurezza::btnUnisciClick() {
    if (Messaggi::SolaLettura())
        return;
    // The refresh below waits for the merge window to close and runs whatever its outcome.
    ApriModale<TfrmUnione>(this);
    aggiorna(); // the copy made before the merge is listed
}

// The settings are read, changed in one field and written back whole, so the choice about
// automatic copies survives a change of folder.
void TfrmCopieSicurezza::btnCambiaCartellaClick() {
    if (Messaggi::SolaLettura())
        return;
    CopieDelProgramma::Impostazioni i = CopieDelProgramma::Leggi();
    const QString scelta = DialogoFile::Cartella(this, QStringLiteral("Scegliere la cartella delle copie"), i.cartella);
    // An empty path means the dialog was cancelled, and the settings stay as they are.
    if (scelta.isEmpty())
        return;
    // Checked before saving, so a refused folder leaves the stored one in use.
    if (Copie::DentroLArchivio(scelta, Programma::Cartella().percorso())) {
        Messaggi::Avviso(QStringLiteral("Attenzione: la cartella scelta si trova dentro la cartella dell'archivio, e "
                                        "ogni copia conterrebbe tutte le precedenti.\n\nScegliere una cartella "
                                        "fuori dall'archivio, meglio se su un altro disco o su una chiavetta USB."));
        return;
    }
    i.cartella = scelta;
    if (!CopieDelProgramma::Scrivi(i))
        Messaggi::Errore(QStringLiteral("Attenzione: l'impostazione non può essere salvata nel file Archivio.ini."));
    // Runs after a failed write too: the label is filled from the settings as read back, not from
    // the choice just made.
    aggiorna();
}

// The click has already turned the box when this runs, so i.automatica holds the wanted state. If
// the archive is read-only, or the write fails, the box is turned back to the opposite state; the
// read-only test comes first, so in that case no write is tried.
void TfrmCopieSicurezza::chkAutomaticaClick() {
    CopieDelProgramma::Impostazioni i = CopieDelProgramma::Leggi();
    i.automatica = chkAutomatica->isChecked();
    if (Messaggi::SolaLettura() || !CopieDelProgramma::Scrivi(i))
        chkAutomatica->setChecked(!i.automatica);
}

// The choice is not stored: aggiorna reads the box itself as its filter while it goes through the
// folder again.
void TfrmCopieSicurezza::chkAltriArchiviClick() { aggiorna(); }

void TfrmCopieSicurezza::btnSvuotaStoricoClick() {
    if (Messaggi::SolaLettura())
        return;
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    // Measured now and not taken from the label, so the question states the number of versions
    // present at this moment.
    const Storico::Misura m = Storico::Dimensione(carte);
    if (!Messaggi::Conferma(QStringLiteral("Eliminare tutte le %1 versioni precedenti delle schede?\n\nLe schede "
                                           "attuali non cambiano, ma le loro versioni precedenti non si potranno più "
                                           "vedere né riportare.")
                                .arg(QLocale(QLocale::Italian).toString(m.versioni))))
        return;
    if (!Storico::Svuota(carte))
        Messaggi::Errore(QStringLiteral("Attenzione: il file Storico.pro non può essere eliminato."));
    // Reached after a failure as well, so the count and the button reflect what is still on disk.
    aggiorna();
}

void TfrmCopieSicurezza::btnChiudiClick() { close(); }

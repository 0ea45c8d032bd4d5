/*
 * Shows whether the cards of the archive are encrypted, what that covers, and which readable
 * copies or files are left, and sets the idle time before the lock. The constructor lays out the
 * fixed parts once; aggiorna fills in all that depends on the archive and runs at each showing, so
 * nothing shown relies on a remembered state. copieDellArchivio supplies the count of readable
 * copies. The idle time is saved as soon as the box changes, and m_aggiornando tells a change by
 * the user from the value aggiorna puts there.
 */
#include "ProtezioneDati.h"

#include "Annunci.h"
#include "Caratteri.h"
#include "CartellaProgramma.h"
#include "ChiaviArchivio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "CopieDelProgramma.h"
#include "Disegni.h"
#include "Forme.h"
#include "Inattivita.h"
#include "Messaggi.h"
#include "Profilo.h"
#include "Programma.h"
#include "Protezione.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

using Controlli::Istruzioni;

namespace {

// The action buttons share the column at x 740 and the size 230 by 32, so a caller chooses only
// the height. The texts to their left must end before 740: lblCopie, for one, starts at 28 and is
// 700 wide, so it stops at 728.
QPushButton *comando(QWidget *p, const char *nome, const QString &testo, int y) {
    return Controlli::Pulsante(p, nome, testo, QRect(740, y, 230, 32), Caratteri::Verdana(11, true));
}

// The text wraps inside a fixed area and starts at its top, so a short one stays close to what
// stands above it. The area does not grow with the text: a longer wording needs a taller rectangle
// from the caller.
QLabel *elenco(QWidget *p, const char *nome, const QRect &area) {
    QLabel *l = Controlli::Etichetta(p, nome, QString(), area, Caratteri::Verdana(11), Istruzioni,
                                     Qt::AlignLeft | Qt::AlignTop);
    l->setWordWrap(true);
    return l;
}

} // namespace

TfrmProtezioneDati::TfrmProtezioneDati(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Protezione dei dati"), proprietario) {
    setObjectName(QStringLiteral("frmProtezioneDati"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    const Telaio telaio = TelaioLavoro(this, p, QStringLiteral("PROTEZIONE DEI DATI"), QStringLiteral("lucchetto"),
                                       QStringLiteral("La cifratura dell'archivio: le schede si leggono soltanto con "
                                                      "la password."),
                                       530);
    m_suggerimenti = telaio.suggerimenti;
    // Taken from the hints object of the frame, so the frame has to be built first.
    // spnBloccaDopoChange writes its result in this panel.
    panInfo = m_suggerimenti->panInfo();

    icoStato = new Immagine(p, "icoStato", QRect(28, 84, 88, 88));
    lblStato = Controlli::Etichetta(p, "lblStato", QString(), QRect(132, 84, 590, 26), Caratteri::Verdana(15, true),
                                    Istruzioni);
    lblSpiegazione = elenco(p, "lblSpiegazione", QRect(132, 114, 590, 92));
    // This button and the next stand in the same place, at height 84, because aggiorna shows just
    // one of them at a time.
    btnCifra = comando(p, "btnCifra", QStringLiteral("Cifra l'archivio..."), 84);
    btnTogliCifratura = comando(p, "btnTogliCifratura", QStringLiteral("Togli la cifratura..."), 84);

    auto *linea = new Rettangolo(p, "shpLinea", QRect(24, 214, 946, 1), QColor(0xC9DAEA));
    // What is protected and what is not, side by side, each column under its title.
    const auto colonna = [&](const char *nomeTitolo, const QString &titolo, const char *nome, const QRect &area,
                             const QString &voci) {
        // The title takes its left edge and width from the area of the list: for the area at 28,
        // 248 and 440 wide it stands at 28, 224 with the same width. The height 224 is fixed, so
        // the areas passed in have to start at 248 to sit right under their titles.
        Controlli::Etichetta(p, nomeTitolo, titolo, QRect(area.x(), 224, area.width(), 20),
                             Caratteri::Verdana(12, true), Istruzioni);
        QLabel *l = elenco(p, nome, area);
        l->setText(voci);
        return l;
    };
    // Both lists are fixed text, not read from the archive. A change in what the encryption
    // covers, or in the name of one of these files, has to be carried over here by hand.
    lblCifrati =
        colonna("titCifrati", QStringLiteral("Protetti dalla cifratura:"), "lblCifrati", QRect(28, 248, 440, 100),
                QStringLiteral("• le schede (Database.pro)\n"
                               "• le versioni precedenti e le bozze (Storico.pro)\n"
                               "• i file allegati e i loro nomi (Documenti_Allegati)\n"
                               "• le copie di sicurezza fatte dopo la cifratura"));
    lblInChiaro =
        colonna("titInChiaro", QStringLiteral("Non cifrati:"), "lblInChiaro", QRect(510, 248, 460, 116),
                QStringLiteral("• il nome dell'archivio, i titoli dei campi e le impostazioni (Archivio.ini)\n"
                               "• l'immagine della schermata di avvio (Logo.bmp) e la guida\n"
                               "• i fogli di calcolo esportati\n"
                               "• le copie di sicurezza fatte prima della cifratura\n"
                               "• le schede sullo schermo, mentre l'archivio è aperto"));
    auto *nota = elenco(p, "lblDaCosa", QRect(28, 366, 942, 36));
    nota->setText(QStringLiteral("La cifratura protegge le schede se si perdono o vengono rubati il computer, il "
                                 "disco o la chiavetta delle copie, o se qualcuno copia la cartella; non da chi usa il "
                                 "computer mentre l'archivio è aperto: per questo c'è «Blocca»."));

    auto *linea2 = new Rettangolo(p, "shpLinea2", QRect(24, 408, 946, 1), QColor(0xC9DAEA));
    auto *titBlocca = Controlli::Etichetta(p, "titBloccaDopo", QStringLiteral("Blocca dopo"), QRect(28, 424, 0, 24),
                                           Caratteri::Verdana(12, true), Istruzioni);
    titBlocca->setFixedHeight(24);
    spnBloccaDopo = new QSpinBox(p);
    spnBloccaDopo->setObjectName(QStringLiteral("spnBloccaDopo"));
    spnBloccaDopo->setGeometry(132, 421, 90, 30);
    spnBloccaDopo->setFont(Caratteri::Verdana(12, true));
    // The limits are in minutes, so the longest wait is 480, that is eight hours. Zero stands for
    // no automatic lock.
    spnBloccaDopo->setRange(0, 480);
    // QSpinBox shows this text in place of its minimum value, so "mai" means zero only as long as
    // the range starts at zero.
    spnBloccaDopo->setSpecialValueText(QStringLiteral("mai"));
    // On the screen the sentence is split between the label before the box and the one after it; a
    // screen reader gets it whole from here, with the unit.
    spnBloccaDopo->setAccessibleName(QStringLiteral("Blocca dopo quanti minuti di inattività"));
    titBlocca->setBuddy(spnBloccaDopo);
    Controlli::Etichetta(p, "lblMinuti",
                         QStringLiteral("minuti di inattività. Subito: «Blocca» nella schermata di avvio e nella "
                                        "finestra delle schede (Ctrl+B)."),
                         QRect(232, 424, 738, 24), Caratteri::Verdana(11), Istruzioni);

    auto *linea3 = new Rettangolo(p, "shpLinea3", QRect(24, 462, 946, 1), QColor(0xC9DAEA));
    lblCopie = elenco(p, "lblCopie", QRect(28, 474, 700, 40));
    btnEliminaCopie = comando(p, "btnEliminaCopie", QStringLiteral("Elimina le copie in chiaro..."), 476);
    btnEliminaCopie->setFont(Caratteri::Verdana(11));
    lblAvanzi = elenco(p, "lblAvanzi", QRect(28, 522, 942, 70));
    // Lets the user copy the names of the files found, to look for them in the folder.
    lblAvanzi->setTextInteractionFlags(Qt::TextSelectableByMouse);

    btnChiudi = Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(800, 608, 170, 32),
                                    Caratteri::Verdana(12, true));
    m_suggerimenti->suggerisci(btnCifra, QStringLiteral("Cifra le schede, le versioni e gli allegati; prima crea una "
                                                        "copia di sicurezza e mostra la chiave di recupero."));
    m_suggerimenti->suggerisci(btnTogliCifratura, QStringLiteral("Riporta in chiaro le schede, le versioni e gli "
                                                                 "allegati; prima crea una copia di sicurezza."));
    m_suggerimenti->suggerisci(spnBloccaDopo, QStringLiteral("Dopo quanti minuti senza usare il programma l'archivio "
                                                             "si chiude e chiede di nuovo la password."));
    m_suggerimenti->suggerisci(btnEliminaCopie, QStringLiteral("Elimina le copie di sicurezza di questo archivio "
                                                               "fatte prima della cifratura."));
    m_suggerimenti->suggerisci(btnChiudi, QStringLiteral("Torna alle impostazioni."));
    for (QWidget *sfondo :
         {static_cast<QWidget *>(linea), static_cast<QWidget *>(linea2), static_cast<QWidget *>(linea3)})
        m_suggerimenti->azzeraSopra(sfondo);

    connect(btnCifra, &QPushButton::clicked, this, &TfrmProtezioneDati::btnCifraClick);
    connect(btnTogliCifratura, &QPushButton::clicked, this, &TfrmProtezioneDati::btnTogliCifraturaClick);
    connect(btnEliminaCopie, &QPushButton::clicked, this, &TfrmProtezioneDati::btnEliminaCopieClick);
    // valueChanged also fires when the code sets the value, not just when the user does, which is
    // why spnBloccaDopoChange has to look at m_aggiornando.
    connect(spnBloccaDopo, &QSpinBox::valueChanged, this, &TfrmProtezioneDati::spnBloccaDopoChange);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmProtezioneDati::btnChiudiClick);
    Scorciatoie::EscCome(this, {btnChiudi});
    // Both encryption buttons are in the list though only one shows at a time: Tab passes over a
    // hidden widget, so one order serves both states.
    QWidget *ordine[] = {btnCifra, btnTogliCifratura, spnBloccaDopo, btnEliminaCopie, btnChiudi};
    // Starts from the second element because each call links a widget to the one before it: five
    // widgets make four links, from btnCifra to btnTogliCifratura up to btnEliminaCopie to
    // btnChiudi.
    for (std::size_t i = 1; i < std::size(ordine); ++i)
        setTabOrder(ordine[i - 1], ordine[i]);
}

// aggiorna has to come first: it decides which of the two encryption buttons is visible, and the
// focus goes to that one. A hidden button could not hold it.
void TfrmProtezioneDati::FormShow() {
    aggiorna();
    activateWindow();
    (btnCifra->isVisible() ? btnCifra : btnTogliCifratura)->setFocus();
}

void TfrmProtezioneDati::aggiorna() {
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    // Asked once and used for everything below, so that the icon, the texts and the buttons cannot
    // disagree with each other.
    const bool cifrato = ChiaviArchivio::Cifrato(carte);
    icoStato->impostaImmagine(
        Disegni::Icona(cifrato ? QStringLiteral("lucchetto") : QStringLiteral("lucchetto-aperto"), QSize(88, 88))
            .toImage());
    // The open or closed padlock tells the state by its drawing alone, so the name has to change
    // with it for those who use a screen reader.
    icoStato->setAccessibleName(cifrato ? QStringLiteral("Archivio cifrato") : QStringLiteral("Archivio non cifrato"));
    lblStato->setText(cifrato ? QStringLiteral("Le schede di questo archivio sono cifrate.")
                              : QStringLiteral("Le schede di questo archivio non sono cifrate."));
    lblSpiegazione->setText(
        cifrato
            ? QStringLiteral("Chi apre la cartella dell'archivio, il disco o una copia di sicurezza senza la "
                             "password vede soltanto dati illeggibili. Le schede si aprono con la password, oppure, "
                             "se viene dimenticata, con la chiave di recupero (nella finestra di accesso: «Password "
                             "dimenticata?»).")
            : QStringLiteral("La password protegge l'accesso al programma, ma le schede sono scritte in chiaro: "
                             "chi apre la cartella dell'archivio con un altro programma, o trova il disco o una "
                             "copia di sicurezza, può leggerle. Cifrando l'archivio le schede si leggono soltanto "
                             "con la password."));
    // The two conditions are opposite, so exactly one of the buttons that share this place is
    // shown.
    btnCifra->setVisible(!cifrato);
    btnTogliCifratura->setVisible(cifrato);
    // setValue calls spnBloccaDopoChange at once when the number differs, for instance from the
    // initial 0 to a stored 10. Without the flag, just showing the window would write the setting
    // back and announce it as a change.
    m_aggiornando = true;
    spnBloccaDopo->setValue(Inattivita::Minuti());
    m_aggiornando = false;

    // The copies are looked through only for an encrypted archive. Otherwise the count is zero,
    // which empties the label and hides the button below, since being readable does not set a copy
    // apart there.
    const std::size_t copie = cifrato ? copieDellArchivio().inChiaro.size() : 0;
    // Three wordings by count: with 0 there is no text, with 1 the sentence is in the singular,
    // and with 3 it reads "ci sono 3 copie".
    lblCopie->setText(copie == 0   ? QString()
                      : copie == 1 ? QStringLiteral("Nella cartella delle copie c'è una copia di sicurezza "
                                                    "di questo archivio fatta prima della cifratura: è in "
                                                    "chiaro.")
                                   : QStringLiteral("Nella cartella delle copie ci sono %1 copie di "
                                                    "sicurezza di questo archivio fatte prima della "
                                                    "cifratura: sono in chiaro.")
                                         .arg(copie));
    btnEliminaCopie->setVisible(copie > 0);
    // Also asked only of an encrypted archive, where a file that may hold readable cards is an
    // exception worth naming. The names are joined by commas in a single sentence.
    const QStringList avanzi = cifrato ? Protezione::FileInChiaro(Programma::Cartella().percorso()) : QStringList();
    lblAvanzi->setText(avanzi.isEmpty() ? QString()
                                        : QStringLiteral("Nella cartella dell'archivio restano file che possono "
                                                         "contenere schede in chiaro (esportazioni, copie in conflitto "
                                                         "di programmi di sincronizzazione, storici messi da parte): "
                                                         "%1.")
                                              .arg(avanzi.join(QStringLiteral(", "))));
    lblAvanzi->setVisible(!avanzi.isEmpty()); // an empty selectable text is a stop for nothing
}

// Reads the folder of the copies again at each call and keeps nothing, so copies added or removed
// meanwhile are taken into account. With five copies, one of another archive, three encrypted and
// one readable, cifrate is 3 and inChiaro holds one path.
TfrmProtezioneDati::CopieDellArchivio TfrmProtezioneDati::copieDellArchivio() const {
    CopieDellArchivio trovate;
    for (const Copie::CopiaTrovata &c : Copie::Elenca(CopieDelProgramma::Leggi().cartella)) {
        // The same folder can hold copies of other archives; the manifest tells them apart, and
        // they must not count as copies of this one.
        if (!CopieDelProgramma::DiQuestoArchivio(c.manifesto))
            continue;
        // Encrypted copies are just counted, while for the readable ones the path is kept, so that
        // the single files can be reached.
        if (c.manifesto.cifrata)
            ++trovate.cifrate;
        else
            trovate.inChiaro.push_back(c.percorso);
    }
    return trovate;
}

// There is no button to confirm: each new value is saved as it comes. This includes the values
// passed through while typing, so entering 15 saves 1 and then 15.
void TfrmProtezioneDati::spnBloccaDopoChange() {
    if (m_aggiornando)
        return;
    try {
        Inattivita::ImpostaMinuti(spnBloccaDopo->value());
    } catch (const ErroreProfilo &) {
        // Returning here keeps the panel from announcing a wait that was not written to the file.
        Messaggi::Errore(QStringLiteral("Attenzione: non è stato possibile salvare l'impostazione in Archivio.ini."));
        return;
    }
    const int minuti = spnBloccaDopo->value();
    // The same three cases as the text of the copies: 0 says that there is no automatic lock, 1
    // needs its own singular sentence, and 10 gives "dopo 10 minuti".
    Annunci::Stato(panInfo,
                   minuti == 0 ? QStringLiteral("L'archivio non si blocca da solo.")
                   : minuti == 1
                       ? QStringLiteral("L'archivio si blocca dopo un minuto senza usare il programma.")
                       : QStringLiteral("L'archivio si blocca dopo %1 minuti senza usare il programma.").arg(minuti));
}

// Esc arrives here too, as the constructor ties it to btnChiudi.
void TfrmProtezioneDati::btnChiudiClick() { close(); }

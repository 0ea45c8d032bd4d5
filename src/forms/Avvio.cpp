#include "Avvio.h"

#include "Applicazione.h"
#include "Blocco.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "CopieDelProgramma.h"
#include "Disegni.h"
#include "Forme.h"
#include "Guida.h"
#include "Info.h"
#include "Logo.h"
#include "OpenURL.h"
#include "Profilo.h"
#include "Programma.h"
#include "PulsanteImmagine.h"
#include "Registro.h"
#include "Splash.h"
#include "Unione.h"
#include "UnioneCopie.h"
#include "Database.h"
#include "MenuImpostazioni.h"
#include "MenuRiepilogo.h"

#include <QDateTime>
#include <QGraphicsDropShadowEffect>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>

namespace {

// A white text with a faint shadow, readable on the light top of its band too.
QLabel *sottotitolo(QWidget *p) {
    // Starts empty; FormShow writes the subtitle.
    auto *etichetta = Controlli::Etichetta(p, "titSottotitolo", QString(), QRect(24, 609, 947, 35),
                                           Caratteri::Arial(26, false, true), Qt::white, Qt::AlignCenter);
    auto *ombra = new QGraphicsDropShadowEffect(etichetta);
    ombra->setOffset(1, 1);
    ombra->setBlurRadius(3);
    ombra->setColor(QColor(0x1D3C45));
    // The label takes ownership of the effect, so nothing has to delete it.
    etichetta->setGraphicsEffect(ombra);
    return etichetta;
}

// The icon is drawn at the size of its area. One text serves as accessible name and as tooltip,
// since a picture button has no caption that would explain it.
PulsanteImmagine *icona(QWidget *p, const char *nome, const QRect &area, const char *disegno,
                        const QString &nomeAccessibile) {
    auto *pulsante =
        new PulsanteImmagine(p, nome, area, Disegni::Icona(QString::fromLatin1(disegno), area.size()), nomeAccessibile);
    pulsante->setToolTip(nomeAccessibile);
    return pulsante;
}

} // namespace

// The order of creation matters: among sibling widgets a later one lies above an earlier one, so
// each background rectangle comes before the label or picture that stands on it.
TfrmAvvio::TfrmAvvio(QWidget *proprietario) : FinestraLavoro(QStringLiteral(" Varnelio"), proprietario) {
    setObjectName(QStringLiteral("frmAvvio"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB8CADC), Qt::white);
    QWidget *p = pannello();
    new Rettangolo(p, "shpSfondo", QRect(4, 4, 986, 684), Qt::white);
    new Rettangolo(p, "bkgTitolo", QRect(65, 16, 864, 49), Qt::white, QColor(0x537E8E), 4);
    titNomeArchivio = Controlli::Etichetta(p, "titNomeArchivio", QString(), QRect(72, 24, 849, 35),
                                           Caratteri::Arial(28, true), QColor(0x1E90FF), Qt::AlignCenter);
    new Rettangolo(p, "bkgSfondoPic", QRect(17, 80, 961, 457), Qt::white, QColor(0x537E8E), 4);
    new Rettangolo(p, "bkgPic", QRect(33, 96, 928, 425), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(40, 104, 912, 409));
    // Lies in the same rectangle as imgLogo but stays hidden: it just keeps the default picture,
    // which FormShow hands to imgLogo when there is no logo.
    imgTemp = new Immagine(p, "imgTemp", QRect(40, 104, 912, 409));
    imgTemp->hide(); // its picture is drawn when first needed, not at start-up

    // Shared by the three large buttons. They start at 17, 384 and 748, so the last ends at 977,
    // close to the right edge (978) of the frames above and below.
    const QSize pulsante(229, 38);
    cmdImpostazioni = new PulsanteImmagine(
        p, "cmdImpostazioni", QRect(QPoint(17, 550), pulsante),
        Disegni::PulsanteConTesto(pulsante, QStringLiteral("impostazioni"), QStringLiteral("Impostazioni")),
        QStringLiteral("Impostazioni"));
    cmdDatabase = new PulsanteImmagine(
        p, "cmdDatabase", QRect(QPoint(384, 550), pulsante),
        Disegni::PulsanteConTesto(pulsante, QStringLiteral("database"), QStringLiteral("DATABASE")),
        QStringLiteral("DATABASE"));
    cmdClienti = new PulsanteImmagine(
        p, "cmdClienti", QRect(QPoint(748, 550), pulsante),
        Disegni::PulsanteConTesto(pulsante, QStringLiteral("calendario"), QStringLiteral("Ricerche per data")),
        QStringLiteral("Ricerche per data"));

    new Rettangolo(p, "bkgSfondoSottotitolo", QRect(17, 600, 961, 49), Qt::white, QColor(0x427885), 4);
    titSottotitolo = sottotitolo(p);

    imgInfo = icona(p, "imgInfo", QRect(14, 14, 30, 30), "info", QStringLiteral("Informazioni su Varnelio"));
    imgGuida = icona(p, "imgGuida", QRect(952, 16, 29, 28), "guida", QStringLiteral("Guida all'utilizzo del software"));
    imgCopyright = icona(p, "imgCopyright", QRect(16, 660, 23, 22), "copyright", QStringLiteral("Copyright"));
    // The line is drawn as an image, so its text reaches a screen reader through the accessible
    // name and the mouse user through the tooltip.
    imgSitoWeb = new PulsanteImmagine(p, "imgSitoWeb", QRect(318, 658, 361, 22),
                                      QPixmap::fromImage(Disegni::LineaSitoWeb(QSize(361, 22))),
                                      QStringLiteral("Sito web: ") + Programma::SitoWeb);
    imgSitoWeb->setToolTip(Programma::SitoWeb);
    imgEsci = icona(p, "imgEsci", QRect(960, 662, 17, 18), "chiudi", QStringLiteral("Esci dal programma"));
    // The lock, beside the exit: both leave the archive, one keeping the program open.
    imgBlocca = icona(p, "imgBlocca", QRect(934, 661, 20, 20), "lucchetto",
                      QStringLiteral("Blocca l'archivio: chiude le finestre e chiede di nuovo la password"));
    // icona used the long sentence for both texts. The spoken name becomes one word, the tooltip
    // keeps the explanation.
    imgBlocca->setAccessibleName(QStringLiteral("Blocca"));
    imgBlocca->impostaScorciatoia(QKeySequence(Qt::CTRL | Qt::Key_B));
    // Must follow impostaScorciatoia, as it reads the key back from the button. NativeText writes
    // it the platform's way, for example "Ctrl+B" on Windows.
    imgBlocca->setToolTip(imgBlocca->toolTip() + QStringLiteral("  (")
                          + imgBlocca->scorciatoia().toString(QKeySequence::NativeText) + u')');
    // The key is taken from the button, so tooltip and shortcut can't disagree. The shortcut
    // belongs to this window and, with Qt's default context, works while this window is the active
    // one.
    connect(new QShortcut(imgBlocca->scorciatoia(), this), &QShortcut::activated, this, &TfrmAvvio::imgBloccaClick);
    // The backup copies' reminder: one discreet line in the free corner, only when needed.
    lblPromemoria = Controlli::Etichetta(p, "lblPromemoria", QString(), QRect(46, 660, 268, 22),
                                         Caratteri::Verdana(11, true), QColor(0xA34F00));

    cmdUnisciConflitto = new QPushButton(QStringLiteral("⚠ Unisci la copia in conflitto..."), p);
    cmdUnisciConflitto->setObjectName(QStringLiteral("cmdUnisciConflitto"));
    // Ends at 928, six pixels before the lock icon at 934; the text is aligned right, towards it.
    cmdUnisciConflitto->setGeometry(658, 659, 270, 24);
    cmdUnisciConflitto->setFont(Caratteri::Verdana(11, true));
    cmdUnisciConflitto->setFlat(true);
    cmdUnisciConflitto->setCursor(Qt::PointingHandCursor);
    // Drawn as a line of text without a border, so the underline is what shows a keyboard user
    // that the focus is here.
    cmdUnisciConflitto->setStyleSheet(QStringLiteral("QPushButton { color: #A34F00; border: none; text-align: right; }"
                                                     "QPushButton:focus { text-decoration: underline; }"));
    // Hidden until mostraCopiaInConflitto has looked in the folder.
    cmdUnisciConflitto->hide();
    connect(cmdUnisciConflitto, &QAbstractButton::clicked, this, &TfrmAvvio::cmdUnisciConflittoClick);

    connect(cmdImpostazioni, &QAbstractButton::clicked, this, &TfrmAvvio::cmdImpostazioniClick);
    connect(cmdDatabase, &QAbstractButton::clicked, this, &TfrmAvvio::cmdDatabaseClick);
    connect(cmdClienti, &QAbstractButton::clicked, this, &TfrmAvvio::cmdClientiClick);
    connect(imgInfo, &QAbstractButton::clicked, this, &TfrmAvvio::imgInfoClick);
    connect(imgCopyright, &QAbstractButton::clicked, this, &TfrmAvvio::imgCopyrightClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmAvvio::imgGuidaClick);
    connect(imgSitoWeb, &QAbstractButton::clicked, this, &TfrmAvvio::imgSitoWebClick);
    connect(imgEsci, &QAbstractButton::clicked, this, &TfrmAvvio::imgEsciClick);
    connect(imgBlocca, &QAbstractButton::clicked, this, &TfrmAvvio::imgBloccaClick);
}

// Reads everything afresh and also resets what no longer applies, because the same window is shown
// many times.
void TfrmAvvio::FormShow() {
    {
        // The inner block ends the profile object's life as soon as the two texts are read.
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        titNomeArchivio->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")));
        titSottotitolo->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Sottotitolo Archivio")));
    }
    const CopieDelProgramma::Promemoria promemoria = CopieDelProgramma::DaRicordare(QDateTime::currentDateTime());
    // An empty short text clears the label, warning sign included, so an earlier reminder goes
    // once it is no longer due. The full text is left to the tooltip and to the accessible
    // description.
    lblPromemoria->setText(promemoria.breve.isEmpty() ? QString() : QStringLiteral("⚠ ") + promemoria.breve);
    lblPromemoria->setToolTip(promemoria.completo);
    lblPromemoria->setAccessibleDescription(promemoria.completo);
    mostraCopiaInConflitto();
    // A null image stands for no usable logo and leads to the default picture.
    const QImage logo = Logo::carica(Programma::Cartella().file(NomiFile::Logo));
    if (logo.isNull() && imgTemp->immagine().isNull())
        imgTemp->impostaImmagine(Disegni::ImmaginePredefinita());
    // The default picture is drawn at most once: the first showing without a logo puts it in
    // imgTemp, the next one finds it there. While a logo loads, it is not drawn at all.
    imgLogo->impostaImmagine(logo.isNull() ? imgTemp->immagine() : logo);
}

// Closing this window ends the program, just as the exit icon does.
void TfrmAvvio::FormClose() { Applicazione::Termina(); }

void TfrmAvvio::cmdImpostazioniClick() { Passa(this, frmMenuImpostazioni()); }
void TfrmAvvio::cmdDatabaseClick() { Passa(this, frmDatabase()); }
// Despite the button's name, its caption is "Ricerche per data" and it leads to frmMenuRiepilogo.
void TfrmAvvio::cmdClientiClick() { Passa(this, frmMenuRiepilogo()); }
void TfrmAvvio::imgInfoClick() { ApriModale<TfrmInfo>(this); }
void TfrmAvvio::imgCopyrightClick() { ApriModale<TfrmSplash>(this); }
void TfrmAvvio::imgGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Avvio); }
void TfrmAvvio::imgSitoWebClick() { TMisc::Open(Programma::SitoWeb); }
void TfrmAvvio::imgEsciClick() { Applicazione::Termina(); }
// Reached from the icon and from the shortcut. BloccaArchivio returns at once if a lock is already
// under way, so a second trigger meanwhile has no effect.
void TfrmAvvio::imgBloccaClick() { BloccaArchivio(); }

void TfrmAvvio::cmdUnisciConflittoClick() {
    // The folder is searched again at the click, since the copy may have gone after the line was
    // shown. In that case no window opens and the refresh below hides the line.
    const QStringList conflitti = Unione::CopieInConflitto(Programma::Cartella().percorso());
    if (!conflitti.isEmpty())
        ApriModale<TfrmUnione>(this, [&](TfrmUnione &f) { f.impostaSorgente(conflitti.front()); });
    // One copy is handled per click. With two in the folder, once the first is put aside the
    // refresh finds the other and the line stays, now naming that one.
    mostraCopiaInConflitto(); // a merged conflict copy is put aside: the line goes
}

void TfrmAvvio::mostraCopiaInConflitto() {
    // In read-only mode the folder is not searched and the empty list hides the line: a merge
    // would have to write to the archive.
    const QStringList conflitti = Programma::SolaLettura() ? QStringList()
                                                           : Unione::CopieInConflitto(Programma::Cartella().percorso());
    cmdUnisciConflitto->setVisible(!conflitti.isEmpty());
    if (!conflitti.isEmpty()) {
        // Names the first copy of the list, the one a click passes to the merge window. When the
        // list is empty the old text stays on the hidden button and is replaced before the next
        // showing.
        const QString spiegazione =
            QStringLiteral("Nella cartella dell'archivio c'è una seconda copia del file delle schede (%1), lasciata "
                           "da un programma di sincronizzazione quando le schede sono cambiate su due computer. Si "
                           "può unire a questo archivio scheda per scheda, senza perdere nulla.")
                .arg(QFileInfo(conflitti.front()).fileName());
        cmdUnisciConflitto->setToolTip(spiegazione);
        cmdUnisciConflitto->setAccessibleDescription(spiegazione);
    }
}

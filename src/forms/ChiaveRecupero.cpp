#include "ChiaveRecupero.h"

#include "Annunci.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "DialogoFile.h"
#include "Forme.h"
#include "Messaggi.h"
#include "Programma.h"
#include "ReportChiave.h"
#include "Scorciatoie.h"
#include "Stampante.h"
#include "Testo.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

namespace {

const char *const OrdinaliGruppi[] = {"primo", "secondo", "terzo", "quarto", "quinto", "sesto"};

// The key as a screen reader spells it: each character apart, a pause between groups.
QString compitata(const QString &chiave) {
    QStringList gruppi;
    for (const QString &g : chiave.split(u'-')) {
        QStringList caratteri;
        for (const QChar c : g)
            caratteri << QString(c);
        gruppi << caratteri.join(u' ');
    }
    return gruppi.join(QStringLiteral(", "));
}

} // namespace

TfrmChiaveRecupero::TfrmChiaveRecupero(QWidget *proprietario, const QString &chiave, int gruppo,
                                       const QString &archivio)
    : Dialogo(proprietario, QStringLiteral(" Varnelio - Chiave di recupero"), QSize(640, 470),
              Collocamento::CentroSchermo, QSize(620, 450)),
      m_chiave(chiave), m_gruppo(chiave.split(u'-').value(gruppo)), m_archivio(archivio),
      m_creata(QDateTime::currentDateTime()) {
    setObjectName(QStringLiteral("frmChiaveRecupero"));
    impostaSfondo(QColor(0x4682B4), Qt::white);
    QWidget *p = pannello();
    const FoglioConIcona foglio =
        FoglioDialogo(p, QRect(8, 8, 604, 390), "icoChiave", QStringLiteral("chiave"),
                      QStringLiteral("La chiave di recupero dell'archivio"), QRect(82, 24, 520, 24), 14);
    icoChiave = foglio.icona;
    lblTitolo = foglio.titolo;
    lblSpiegazione = Controlli::Etichetta(
        p, "lblSpiegazione",
        QStringLiteral("Se la password viene dimenticata, soltanto questa chiave permette di riaprire le schede "
                       "cifrate e di sceglierne una nuova: nessun altro può farlo. Stamparla o salvarla come PDF e "
                       "conservarla in un posto sicuro, lontano dal computer e fuori dalla cartella dell'archivio. "
                       "Non verrà mostrata di nuovo."),
        QRect(82, 52, 520, 84), Caratteri::Verdana(11), Controlli::Istruzioni, Qt::AlignLeft | Qt::AlignTop);
    lblSpiegazione->setWordWrap(true);
    auto *riquadro = new Rettangolo(p, "shpChiave", QRect(22, 144, 576, 62), QColor(0xF1F5F9), QColor(0xE3EBF3), 6);
    riquadro->impostaBordo(QColor(0x8EACC9));
    lblChiave = Controlli::Etichetta(p, "lblChiave", chiave, QRect(22, 144, 576, 62), Caratteri::Mono(26, true),
                                     Controlli::Istruzioni, Qt::AlignCenter);
    lblChiave->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblChiave->setAccessibleName(QStringLiteral("Chiave di recupero: ") + compitata(chiave));
    btnStampa = Controlli::Pulsante(p, "btnStampa", QStringLiteral("Stampa..."), QRect(22, 216, 180, 32),
                                    Caratteri::Verdana(12));
    btnSalvaPdf = Controlli::Pulsante(p, "btnSalvaPdf", QStringLiteral("Salva come PDF..."), QRect(212, 216, 180, 32),
                                      Caratteri::Verdana(12));
    lblEsito = Controlli::Etichetta(p, "lblEsito", QString(), QRect(22, 254, 576, 40), Caratteri::Verdana(11, true),
                                    Controlli::CianoScuro, Qt::AlignLeft | Qt::AlignTop);
    lblEsito->setWordWrap(true);
    lblConferma = Controlli::Etichetta(
        p, "lblConferma",
        QStringLiteral("Per continuare, scrivere qui il %1 gruppo della chiave (quattro caratteri):")
            .arg(QString::fromLatin1(OrdinaliGruppi[std::clamp(gruppo, 0, 5)])),
        QRect(22, 306, 576, 22), Caratteri::Verdana(12), Controlli::Istruzioni);
    txtConferma =
        Controlli::Casella(p, "txtConferma", QRect(22, 332, 150, 30), Caratteri::Mono(18, true), lblConferma->text());
    txtConferma->setMaxLength(8);
    lblConferma->setBuddy(txtConferma);
    cmdAnnulla =
        Controlli::Pulsante(p, "cmdAnnulla", QStringLiteral("Annulla"), QRect(8, 410, 146, 32), Caratteri::Verdana(12));
    cmdContinua = Controlli::Pulsante(p, "cmdContinua", QStringLiteral("Continua"), QRect(466, 410, 146, 32),
                                      Caratteri::Verdana(12, true));
    cmdContinua->setEnabled(false);
    cmdContinua->setToolTip(QStringLiteral("Cifra l'archivio."));
    connect(txtConferma, &QLineEdit::textChanged, this,
            [this] { cmdContinua->setEnabled(Testo::Rifila(txtConferma->text()).toUpper() == m_gruppo); });
    connect(txtConferma, &QLineEdit::returnPressed, this, [this] {
        if (cmdContinua->isEnabled())
            cmdContinuaClick();
    });
    connect(btnStampa, &QPushButton::clicked, this, &TfrmChiaveRecupero::btnStampaClick);
    connect(btnSalvaPdf, &QPushButton::clicked, this, &TfrmChiaveRecupero::btnSalvaPdfClick);
    connect(cmdContinua, &QPushButton::clicked, this, &TfrmChiaveRecupero::cmdContinuaClick);
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmChiaveRecupero::cmdAnnullaClick);
    Scorciatoie::EscCome(this, {cmdAnnulla});
}

TfrmChiaveRecupero::~TfrmChiaveRecupero() { lblChiave->clear(); }

void TfrmChiaveRecupero::FormShow() { btnStampa->setFocus(); }

bool TfrmChiaveRecupero::stampa(QPrinter &stampante) {
    stampante.setDocName(QStringLiteral("Chiave di recupero"));
    return Stampante::StampaIntera(stampante, [&](QPagedPaintDevice &pagina) {
        StampaChiaveRecupero(pagina, m_archivio, m_chiave, m_creata);
        return true;
    });
}

void TfrmChiaveRecupero::btnStampaClick() {
    QPrinter stampante(QPrinter::HighResolution);
    if (!Stampante::Scegli(stampante, this))
        return;
    if (stampa(stampante))
        Annunci::Stato(lblEsito, QStringLiteral("La chiave di recupero è stata stampata."));
    else
        Messaggi::Errore(QStringLiteral("Attenzione: la chiave di recupero non è stata stampata."));
}

void TfrmChiaveRecupero::btnSalvaPdfClick() {
    const QString percorso =
        DialogoFile::Salva(this, QStringLiteral("Salvare la chiave di recupero come PDF"),
                           QDir::home().filePath(QStringLiteral("Chiave di recupero - %1.pdf").arg(m_archivio)),
                           {QStringLiteral("Documento PDF (*.pdf)")});
    if (percorso.isEmpty())
        return;
    // Beside the cards it opens, the key would open them for whoever finds the folder.
    const QString archivio = QDir(Programma::Cartella().percorso()).canonicalPath();
    const QString cartella = QFileInfo(QFileInfo(percorso).absolutePath()).canonicalFilePath();
    if (cartella == archivio || cartella.startsWith(archivio + u'/')) {
        Messaggi::Avviso(QStringLiteral("Attenzione: la chiave di recupero non va salvata nella cartella "
                                        "dell'archivio, dove chi la trovasse aprirebbe anche le schede. Scegliere "
                                        "un'altra cartella, per esempio su una chiavetta USB."));
        return;
    }
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(percorso);
    if (stampa(pdf))
        Annunci::Stato(
            lblEsito,
            QStringLiteral("La chiave di recupero è stata salvata in %1.").arg(QDir::toNativeSeparators(percorso)));
    else
        Messaggi::Errore(QStringLiteral("Attenzione: non è stato possibile salvare la chiave di recupero in\n\n%1")
                             .arg(QDir::toNativeSeparators(percorso)));
}

void TfrmChiaveRecupero::cmdContinuaClick() {
    m_confermata = true;
    chiudi();
}

void TfrmChiaveRecupero::cmdAnnullaClick() { chiudi(); }

#include "ChiediPassword.h"

#include "Caratteri.h"
#include "ChiaviArchivio.h"
#include "Controlli.h"
#include "Evidenziazione.h"
#include "Forme.h"
#include "Messaggi.h"
#include "RecuperaPassword.h"
#include "PasswordNormalizzata.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmChiediPassword::TfrmChiediPassword(QWidget *proprietario, const QString &titolo, const QString &spiegazione,
                                       bool ancheRecupero)
    : Dialogo(proprietario, QStringLiteral(" Varnelio - Password"), QSize(468, 300), Collocamento::CentroSchermo,
              QSize(448, 280)) {
    setObjectName(QStringLiteral("frmChiediPassword"));
    impostaSfondo(QColor(0x4682B4), Qt::white);
    QWidget *p = pannello();
    const FoglioConIcona foglio = FoglioDialogo(p, QRect(8, 8, 432, 0), "icoLucchetto", QStringLiteral("lucchetto"),
                                                titolo, QRect(82, 22, 346, 24), 13);
    icoLucchetto = foglio.icona;
    lblTitolo = foglio.titolo;
    lblSpiegazione = Controlli::Etichetta(p, "lblSpiegazione", spiegazione, QRect(82, 48, 346, 20),
                                          Caratteri::Verdana(11), Controlli::Istruzioni, Qt::AlignLeft | Qt::AlignTop);
    lblSpiegazione->setWordWrap(true);
    // The window as high as its explanation needs.
    const int spiegata = std::max(22, lblSpiegazione->heightForWidth(346));
    lblSpiegazione->setFixedHeight(spiegata);
    const int y = std::max(82, 48 + spiegata + 14);
    lblRigo = Controlli::Etichetta(p, "lblRigo", QStringLiteral("Password:"), QRect(22, y, 0, 0),
                                   Caratteri::Verdana(12, true), Controlli::Istruzioni);
    txtPassword = Controlli::Casella(p, "txtPassword", QRect(22, y + 21, 404, 24), Caratteri::Verdana(14, true),
                                     QStringLiteral("Password"));
    txtPassword->setEchoMode(QLineEdit::Password);
    txtPassword->setAccessibleDescription(titolo + u' ' + spiegazione);
    Evidenziazione::per(txtPassword);
    txtPassword->installEventFilter(this);
    chkRecupero = new QCheckBox(QStringLiteral("Immettere invece la chiave di recupero"), p);
    chkRecupero->setObjectName(QStringLiteral("chkRecupero"));
    chkRecupero->setGeometry(22, y + 50, 404, 22);
    chkRecupero->setFont(Caratteri::Verdana(11));
    QPalette scuro = chkRecupero->palette(); // dark on the white sheet, whatever the desktop's colours
    scuro.setColor(QPalette::WindowText, Controlli::Istruzioni);
    chkRecupero->setPalette(scuro);
    chkRecupero->setVisible(ancheRecupero);
    const int fineFoglio = y + (ancheRecupero ? 82 : 60);
    foglio.foglio->setFixedHeight(fineFoglio - 8);
    cmdAnnulla = Controlli::Pulsante(p, "cmdAnnulla", QStringLiteral("Annulla"), QRect(8, fineFoglio + 12, 146, 32),
                                     Caratteri::Verdana(12));
    cmdOK = Controlli::Pulsante(p, "cmdOK", QStringLiteral("OK"), QRect(294, fineFoglio + 12, 146, 32),
                                Caratteri::Verdana(12, true));
    p->setFixedHeight(fineFoglio + 52);
    setFixedSize(468, fineFoglio + 72);
    cmdOK->setEnabled(false);
    connect(txtPassword, &QLineEdit::textChanged, this,
            [this] { cmdOK->setEnabled(!Testo::Rifila(txtPassword->text()).isEmpty()); });
    connect(chkRecupero, &QCheckBox::clicked, this, &TfrmChiediPassword::chkRecuperoClick);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmChiediPassword::cmdOKClick);
    connect(cmdAnnulla, &QPushButton::clicked, this, &TfrmChiediPassword::cmdAnnullaClick);
    Scorciatoie::EscCome(this, {cmdAnnulla});
}

void TfrmChiediPassword::FormShow() { txtPassword->setFocus(); }

bool TfrmChiediPassword::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == txtPassword && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && cmdOK->isEnabled()) {
            cmdOKClick();
            return true;
        }
    }
    return Dialogo::eventFilter(oggetto, evento);
}

void TfrmChiediPassword::chkRecuperoClick() {
    // The recovery key is shown as it is typed, in groups, as it was printed.
    const bool recupero = chkRecupero->isChecked();
    lblRigo->setText(recupero ? QStringLiteral("Chiave di recupero:") : QStringLiteral("Password:"));
    lblRigo->adjustSize();
    txtPassword->clear();
    txtPassword->setEchoMode(recupero ? QLineEdit::Normal : QLineEdit::Password);
    txtPassword->setFont(recupero ? Caratteri::Mono(14, true) : Caratteri::Verdana(14, true));
    txtPassword->setAccessibleName(recupero ? QStringLiteral("Chiave di recupero") : QStringLiteral("Password"));
    txtPassword->setFocus();
}

void TfrmChiediPassword::cmdOKClick() {
    m_digitata = txtPassword->text();
    m_accettata = true;
    txtPassword->clear();
    chiudi();
}

void TfrmChiediPassword::cmdAnnullaClick() {
    txtPassword->clear();
    chiudi();
}

bool TfrmChiediPassword::Chiedi(QWidget *proprietario, const QString &titolo, const QString &spiegazione,
                                bool ancheRecupero, QString &digitata, bool &recupero) {
    TfrmChiediPassword finestra(proprietario, titolo, spiegazione, ancheRecupero);
    finestra.exec();
    recupero = finestra.chkRecupero->isChecked();
    digitata = std::exchange(finestra.m_digitata, QString());
    return finestra.m_accettata;
}

std::shared_ptr<const Sigillo::Chiave> TfrmChiediPassword::ApriChiave(QWidget *proprietario, const QString &titolo,
                                                                      const QString &spiegazione,
                                                                      const QString &carte) {
    for (;;) {
        QString digitata;
        bool recupero = false;
        if (!Chiedi(proprietario, titolo, spiegazione, true, digitata, recupero))
            return nullptr;
        std::shared_ptr<const Sigillo::Chiave> chiave;
        const ChiaviArchivio::Esito esito =
            recupero ? ChiaviArchivio::ApriConRecupero(carte, ChiaviArchivio::CodiceRecupero(digitata), chiave)
                     : ChiaviArchivio::Apri(carte, PasswordNormalizzata(digitata), chiave);
        Cancella(digitata);
        if (esito == ChiaviArchivio::Esito::Aperta) {
            Sigillo::Registra(chiave);
            return chiave;
        }
        Messaggi::Semplice(esito == ChiaviArchivio::Esito::FormatoNonValido ? FormatoDellaChiaveNonValido()
                           : esito == ChiaviArchivio::Esito::Errata
                               ? (recupero ? QStringLiteral("Attenzione: chiave di recupero errata.")
                                           : QStringLiteral("Attenzione: password errata."))
                               : QStringLiteral("Attenzione: il file delle chiavi di queste schede (Chiavi.pro) manca "
                                                "o è danneggiato: la loro chiave di recupero le apre ancora."));
    }
}

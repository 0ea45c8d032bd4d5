/*
 * Lets the user set a new password with the recovery key, in a small dialog with three boxes.
 * Typing in a box runs aggiornaOK, which opens the OK button once all three are filled; cmdOKClick
 * then hands the texts to ArchivioPassword::recupera and turns its answer into a message. Only a
 * success sets m_reimpostata and closes the window, so the opener reads reimpostata() afterwards
 * to learn the outcome. FormClose empties the boxes but leaves that flag alone.
 */
#include "RecuperaPassword.h"

#include "ArchivioPassword.h"
#include "CambiaPassword.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "Forme.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// The boxes are connected to aggiornaOK before cmdOK exists. Nothing here may therefore change a
// box's text until the button has been made, or aggiornaOK would use a pointer not yet set.
TfrmRecuperaPassword::TfrmRecuperaPassword(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Password dimenticata"), QSize(411, 418), Collocamento::CentroSchermo,
              QSize(385, 390)) {
    setObjectName(QStringLiteral("frmRecuperaPassword"));
    impostaSfondo(QColor(0x4682B4), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpSfondo", QRect(8, 8, 369, 330), QColor(0xFFFFFF), QColor(0xE6EEF6), 8);
    area->impostaBordo(QColor(0x8EACC9));
    imgLogo = new Immagine(p, "imgLogo", QRect(16, 16, 353, 100));
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), true));
    lblSpiegazione = Controlli::Etichetta(
        p, "lblSpiegazione",
        QStringLiteral("Scrivere la chiave di recupero stampata o salvata quando l'archivio è stato cifrato, poi la "
                       "nuova password, due volte."),
        QRect(16, 120, 353, 46), Caratteri::Verdana(11), QColor(0x1F3F66), Qt::AlignLeft | Qt::AlignTop);
    lblSpiegazione->setWordWrap(true);

    const QFont etichette = Caratteri::Verdana(12, true);
    // Makes one row: the label at y and its box 21 lower, so y = 172 puts the box at 193. Rows are
    // 56 apart, and the last box ends at 284 + 21 + 22 = 327, inside the white area that ends at
    // 338. The label comes back through the reference, the box as the result.
    auto riga = [&](const char *nomeEtichetta, const QString &testo, const char *nomeCasella, int y, QLabel *&etichetta,
                    bool nascosta) {
        etichetta = Controlli::Etichetta(p, nomeEtichetta, testo, QRect(16, y, 0, 0), etichette, QColor(0x1F3F66));
        QLineEdit *casella =
            Controlli::Casella(p, nomeCasella, QRect(16, y + 21, 353, 22),
                               nascosta ? Caratteri::Verdana(14, true) : Caratteri::Mono(14, true), testo);
        if (nascosta)
            casella->setEchoMode(QLineEdit::Password);
        Evidenziazione::per(casella);
        connect(casella, &QLineEdit::textChanged, this, &TfrmRecuperaPassword::aggiornaOK);
        return casella;
    };
    // The only row not hidden: the key is shown as typed, in a fixed-width font, so it can be
    // compared with the printed one.
    txtChiave = riga("lblRigo05", QStringLiteral("Chiave di recupero:"), "txtChiave", 172, lblRigo05, false);
    txtChiave->setToolTip(QStringLiteral("La chiave stampata o salvata quando l'archivio è stato cifrato: 24 caratteri "
                                         "in sei gruppi, con o senza trattini."));
    txtPasswordNew = riga("lblRigo06", QStringLiteral("Nuova password:"), "txtPasswordNew", 228, lblRigo06, true);
    txtConferma = riga("lblRigo07", QStringLiteral("Conferma nuova password:"), "txtConferma", 284, lblRigo07, true);
    CatenaInvio::collega({txtChiave, txtPasswordNew, txtConferma}, true);

    cmdEsci =
        Controlli::Pulsante(p, "cmdEsci", QStringLiteral("Chiudi"), QRect(8, 350, 146, 32), Caratteri::Verdana(12));
    cmdOK =
        Controlli::Pulsante(p, "cmdOK", QStringLiteral("OK"), QRect(232, 350, 146, 32), Caratteri::Verdana(12, true));
    // Needed because aggiornaOK runs only when a text changes, and the boxes start empty.
    cmdOK->setEnabled(false);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmRecuperaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmRecuperaPassword::cmdEsciClick);
    Scorciatoie::EscCome(this, {cmdEsci});
}

void TfrmRecuperaPassword::FormShow() { txtChiave->setFocus(); }

// Looks only at whether something is left in each box after Testo::Rifila. Two different new
// passwords still enable OK; the difference comes back from recupera as NonConfermata.
void TfrmRecuperaPassword::aggiornaOK() {
    cmdOK->setEnabled(!Testo::Rifila(txtChiave->text()).isEmpty() && !Testo::Rifila(txtPasswordNew->text()).isEmpty()
                      && !Testo::Rifila(txtConferma->text()).isEmpty());
}

// Declared in the header, so another window that asks for the key can use the same words.
QString FormatoDellaChiaveNonValido() {
    return QStringLiteral("Attenzione: la chiave di recupero ha un formato non valido. La chiave è di 24 caratteri, "
                          "lettere e cifre, in sei gruppi di quattro (per esempio 7K2Q-M9XD-…); gli spazi e i "
                          "trattini tra i gruppi non contano.");
}

// The texts go to recupera just as typed, and it alone judges them. Every outcome but Fatto
// returns with the window still open. There is no default: a new Recupero value without a case
// here would run on to the success lines below.
void TfrmRecuperaPassword::cmdOKClick() {
    if (Messaggi::SolaLettura())
        return;
    ArchivioPassword archivio(Programma::Cartella().file(NomiFile::Password));
    switch (archivio.recupera(txtChiave->text(), txtPasswordNew->text(), txtConferma->text())) {
    case ArchivioPassword::Recupero::NonCifrato:
        Messaggi::Semplice(QStringLiteral("Questo archivio non è cifrato, e non ha quindi una chiave di recupero."));
        return;
    // Only the key is selected for retyping; the two passwords stay, so the user need not enter
    // them again.
    case ArchivioPassword::Recupero::ChiaveErrata:
        Messaggi::Semplice(QStringLiteral("Attenzione: chiave di recupero errata. Controllare i 24 caratteri della "
                                          "chiave stampata o salvata quando l'archivio è stato cifrato."));
        txtChiave->selectAll();
        txtChiave->setFocus();
        return;
    // This case and the next pass only the two password boxes on, so a key already typed correctly
    // is not touched.
    case ArchivioPassword::Recupero::NonConfermata:
        NuovaPasswordNonConfermata(txtPasswordNew, txtConferma);
        return;
    case ArchivioPassword::Recupero::TroppoLunga:
        NuovaPasswordTroppoLunga(txtPasswordNew, txtConferma);
        return;
    case ArchivioPassword::Recupero::FormatoNonValido:
        Messaggi::Semplice(FormatoDellaChiaveNonValido());
        txtChiave->selectAll();
        txtChiave->setFocus();
        return;
    // The boxes keep their contents, so OK can be pressed again once the folder can be written to.
    case ArchivioPassword::Recupero::NonScritto:
        Messaggi::Semplice(QStringLiteral("Attenzione: non è stato possibile scrivere la nuova password nella "
                                          "cartella dell'archivio. Nulla è stato cambiato: la password resta quella "
                                          "di prima."));
        return;
    case ArchivioPassword::Recupero::Fatto:
        break;
    }
    // Set before chiudi(), so the opener finds it when the window has gone.
    m_reimpostata = true;
    Messaggi::Semplice(QStringLiteral("La nuova password è stata impostata. Accedere all'archivio con la nuova "
                                      "password."));
    chiudi();
}

void TfrmRecuperaPassword::cmdEsciClick() { chiudi(); }

// Emptying a filled box also fires textChanged, so aggiornaOK disables OK again along the way.
void TfrmRecuperaPassword::FormClose() {
    // Nothing typed stays behind.
    txtChiave->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
}

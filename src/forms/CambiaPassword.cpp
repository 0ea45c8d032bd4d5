/*
 * Asks for the old password, the new one and its confirmation, and hands all three to
 * ArchivioPassword::cambia, which does the checking and the writing. The dialog itself just keeps
 * OK disabled while a box is empty and turns the outcome into a message. FormShow and FormClose
 * both empty the boxes, and FormClose then passes on to the login window. The two functions for a
 * rejected new password work on boxes given as arguments, so they don't depend on this dialog.
 */
#include "CambiaPassword.h"

#include "ArchivioPassword.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "Forme.h"
#include "Messaggi.h"
#include "PasswordNormalizzata.h"
#include "Password.h"
#include "Programma.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace {
const QString ErroreModifica =
    QStringLiteral("Attenzione: si è verificato un errore durante la procedura di modifica della password. "
                   "Si consiglia di reinstallare il software.");
}

// Three equal rows at 172, 228 and 284, built by one lambda. The last box ends at 327, inside the
// area that ends at 338.
TfrmCambiaPassword::TfrmCambiaPassword(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Cambia password"), QSize(411, 418), Collocamento::CentroSchermo,
              QSize(385, 390)) {
    setObjectName(QStringLiteral("frmCambiaPassword"));
    impostaSfondo(QColor(0x4682B4), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpSfondo", QRect(8, 8, 369, 330), QColor(0xFFFFFF), QColor(0xE6EEF6), 8);
    area->impostaBordo(QColor(0x8EACC9));
    imgLogo = new Immagine(p, "imgLogo", QRect(16, 16, 353, 148));
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), true));

    const QFont etichette = Caratteri::Verdana(12, true);
    const QFont caselle = Caratteri::Verdana(14, true);
    // Returns the box and hands the label back through the reference to its pointer, so that one
    // call sets both members.
    auto riga = [&](const char *nomeEtichetta, const QString &testo, const char *nomeCasella, int y,
                    QLabel *&etichetta) {
        etichetta = Controlli::Etichetta(p, nomeEtichetta, testo, QRect(16, y, 0, 0), etichette, QColor(0x1F3F66));
        QLineEdit *casella = Controlli::Casella(p, nomeCasella, QRect(16, y + 21, 353, 22), caselle, testo);
        casella->setEchoMode(QLineEdit::Password);
        Evidenziazione::per(casella);
        // Connected while cmdOK does not exist yet. That holds because nothing changes a text
        // before the button is created below; a text set in between would make aggiornaOK use an
        // unset pointer.
        connect(casella, &QLineEdit::textChanged, this, &TfrmCambiaPassword::aggiornaOK);
        return casella;
    };
    txtPasswordOld = riga("lblRigo05", QStringLiteral("Vecchia password:"), "txtPasswordOld", 172, lblRigo05);
    txtPasswordNew = riga("lblRigo06", QStringLiteral("Nuova password:"), "txtPasswordNew", 228, lblRigo06);
    txtConferma = riga("lblRigo07", QStringLiteral("Conferma nuova password:"), "txtConferma", 284, lblRigo07);
    CatenaInvio::collega({txtPasswordOld, txtPasswordNew, txtConferma}, true);

    cmdEsci =
        Controlli::Pulsante(p, "cmdEsci", QStringLiteral("Chiudi"), QRect(8, 350, 146, 32), Caratteri::Verdana(12));
    cmdOK =
        Controlli::Pulsante(p, "cmdOK", QStringLiteral("OK"), QRect(232, 350, 146, 32), Caratteri::Verdana(12, true));
    // The boxes start empty and emit no signal until something is typed, so the first state is set
    // here.
    cmdOK->setEnabled(false);
    lblMemory = Controlli::Memoria(this);

    connect(cmdOK, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmCambiaPassword::cmdEsciClick);
    Scorciatoie::EscCome(this, {cmdEsci});
}

// Starts from empty boxes at each showing. Clearing a box that held text also runs aggiornaOK,
// which disables OK again.
void TfrmCambiaPassword::FormShow() {
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    lblMemory->clear();
    txtPasswordOld->setFocus();
}

// Rifila serves this test alone: cmdOKClick passes the texts exactly as typed. Whether the two new
// entries agree is not looked at here but reported by cambia.
void TfrmCambiaPassword::aggiornaOK() {
    cmdOK->setEnabled(!Testo::Rifila(txtPasswordOld->text()).isEmpty()
                      && !Testo::Rifila(txtPasswordNew->text()).isEmpty()
                      && !Testo::Rifila(txtConferma->text()).isEmpty());
}

void TfrmCambiaPassword::cmdOKClick() {
    if (Messaggi::SolaLettura())
        return;
    ArchivioPassword archivio(Programma::Cartella().file(NomiFile::Password));
    // Every outcome but Fatto returns from inside the switch, which leaves the dialog open for
    // another try.
    switch (archivio.cambia(txtPasswordOld->text(), txtPasswordNew->text(), txtConferma->text())) {
    case ArchivioPassword::Cambio::Illeggibile:
    // A password file that can't be read and one that can't be written share the same message.
    case ArchivioPassword::Cambio::NonScritto:
        Messaggi::Semplice(ErroreModifica);
        return;
    case ArchivioPassword::Cambio::VecchiaErrata:
        Messaggi::Semplice(QStringLiteral("Attenzione: vecchia password errata."));
        // The new password and its confirmation stay, so just the old one has to be typed again.
        txtPasswordOld->clear();
        txtPasswordOld->setFocus();
        return;
    case ArchivioPassword::Cambio::NonConfermata:
        NuovaPasswordNonConfermata(txtPasswordNew, txtConferma);
        return;
    case ArchivioPassword::Cambio::TroppoLunga:
        NuovaPasswordTroppoLunga(txtPasswordNew, txtConferma);
        return;
    // Differs from VecchiaErrata: the old password is right but does not open the keys of the
    // encrypted cards. Typing it again would not help, so the boxes are left alone and the message
    // points to the recovery key.
    case ArchivioPassword::Cambio::ChiaveNonAperta:
        Messaggi::Semplice(QStringLiteral(
            "Attenzione: la vecchia password è giusta, ma non apre le schede cifrate dell'archivio (il file delle "
            "chiavi Chiavi.pro manca, è danneggiato o è di un'altra password). Nulla è stato cambiato.\n\nPer "
            "scegliere una nuova password usare «Password dimenticata?» nella finestra di accesso, con la chiave di "
            "recupero."));
        return;
    case ArchivioPassword::Cambio::Fatto:
        break;
    }
    Messaggi::Semplice(QStringLiteral("Modifica della password completata con successo."));
    chiudi();
}

// Both boxes are emptied because the characters are masked and the user can't see which of the two
// was mistyped. The old password is not touched.
void NuovaPasswordNonConfermata(QLineEdit *nuova, QLineEdit *conferma) {
    Messaggi::Semplice(QStringLiteral("Attenzione: la nuova password non è stata confermata correttamente. "
                                      "E' necessario reinserire entrambi i valori."));
    nuova->clear();
    conferma->clear();
    nuova->setFocus();
}

void NuovaPasswordTroppoLunga(QLineEdit *nuova, QLineEdit *conferma) {
    // The limit comes from the constant used for the passwords and is written the Italian way,
    // with a point between thousands: 10000 would read "10.000".
    Messaggi::Semplice(QStringLiteral("Attenzione: la nuova password è troppo lunga: può avere al massimo %1 "
                                      "caratteri. Nulla è stato cambiato.")
                           .arg(QLocale(QLocale::Italian).toString(PasswordNormalizzata::CaratteriMassimi)));
    nuova->clear();
    conferma->clear();
    nuova->setFocus();
}

void TfrmCambiaPassword::cmdEsciClick() { chiudi(); }

void TfrmCambiaPassword::FormClose() {
    // Nothing typed stays behind in the hidden window.
    txtPasswordOld->clear();
    txtPasswordNew->clear();
    txtConferma->clear();
    // Comes after the clearing and does not depend on whether the password was changed.
    frmPassword()->mostraVuota();
}

/*
 * Asks for the password at the start and passes control to the start screen when it is accepted.
 * The OK button and the Enter key both lead to cmdOKClick, which leaves the check to
 * ArchivioPassword and acts on its three outcomes. From here the user can also go to the window
 * that changes the password, or end the program. The box is emptied before control passes to
 * another window.
 */
#include "Password.h"

#include "Applicazione.h"
#include "Archivio.h"
#include "ArchivioPassword.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "Forme.h"
#include "Messaggi.h"
#include "Programma.h"
#include "Registro.h"
#include "Testo.h"
#include "Avvio.h"
#include "CambiaPassword.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TfrmPassword::TfrmPassword(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Varnelio - Autenticazione"), QSize(388, 405), Collocamento::CentroSchermo,
              QSize(360, 378)) {
    setObjectName(QStringLiteral("frmPassword"));
    impostaSfondo(QColor(0x4682B4), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpLogo", QRect(8, 8, 344, 265), QColor(0x5B93C4), QColor(0x2F6596), 8);
    area->impostaBordo(QColor(0x1F4E7A));
    imgLogo = new Immagine(p, "imgLogo", QRect(16, 16, 328, 160));
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), true));
    lblRigo05 = Controlli::Etichetta(p, "lblRigo05", QStringLiteral("Immetti la password e premi OK."),
                                     QRect(36, 200, 0, 0), Caratteri::Verdana(12, true), Qt::white);
    txtPassword =
        Controlli::Casella(p, "txtPassword", QRect(36, 222, 230, 22), Caratteri::Verdana(14, true), lblRigo05->text());
    txtPassword->setEchoMode(QLineEdit::Password);
    Evidenziazione::per(txtPassword);
    cmdOK =
        Controlli::Pulsante(p, "cmdOK", QStringLiteral("OK"), QRect(280, 216, 49, 33), Caratteri::Verdana(12, true));
    // Matches the empty box; from here on txtPasswordChange switches the button with each change
    // of the text.
    cmdOK->setEnabled(false);
    cmdEsci = Controlli::Pulsante(p, "cmdEsci", QStringLiteral("Esci"), QRect(8, 338, 146, 32), Caratteri::Verdana(12));
    btnCambiaPassword = Controlli::Pulsante(p, "btnCambiaPassword", QStringLiteral("Cambia password"),
                                            QRect(205, 338, 146, 32), Caratteri::Verdana(12));
    lblMemory = Controlli::Memoria(this);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
}

void TfrmPassword::FormShow() { txtPassword->setFocus(); }

// Brings the window back with no trace of the earlier entry. It is shown first, because a hidden
// window can be neither activated nor given the keyboard.
void TfrmPassword::mostraVuota() {
    txtPassword->clear();
    lblMemory->clear();
    show();
    activateWindow();
    txtPassword->setFocus();
}

// A text of blanks alone counts as empty and leaves OK disabled.
void TfrmPassword::txtPasswordChange() { cmdOK->setEnabled(!Testo::Rifila(txtPassword->text()).isEmpty()); }

bool TfrmPassword::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == txtPassword && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        // Enter calls the handler directly and not through the button, so the test that enables
        // cmdOK is repeated here. Returning true ends the key, so the same Enter is not handled a
        // second time further on.
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && !Testo::Rifila(txtPassword->text()).isEmpty()) {
            cmdOKClick();
            return true;
        }
    }
    return Dialogo::eventFilter(oggetto, evento);
}

// The text is passed on as typed: trimming serves to recognise an empty box, so blanks around a
// password are part of it.
void TfrmPassword::cmdOKClick() {
    ArchivioPassword archivio(Programma::Cartella().file(NomiFile::Password));
    switch (archivio.accedi(txtPassword->text())) {
    case ArchivioPassword::Esito::Accettata:
        txtPassword->clear(); // nothing of the password stays in the hidden window
        // The card index is made while the user looks at the windows.
        TArchivio::PreparaIndice(Programma::Cartella().file(NomiFile::Database));
        Passa(this, frmAvvio());
        break;
    case ArchivioPassword::Esito::Errata:
        Messaggi::Semplice(QStringLiteral("Attenzione: password errata."));
        // Clearing also disables OK through textChanged, until something is typed again.
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    // The window stays open with the typed text, so OK can be pressed again.
    case ArchivioPassword::Esito::ArchivioIlleggibile:
        Messaggi::Semplice(
            QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                           "Si consiglia di reinstallare il software."));
        break;
    }
}

// Leaves the program without passing to another window.
void TfrmPassword::cmdEsciClick() {
    chiudi();
    Applicazione::Termina();
}

void TfrmPassword::btnCambiaPasswordClick() {
    // The box must be emptied before Passa; the change also leaves OK disabled for when the window
    // is shown again.
    txtPassword->clear(); // nothing typed stays in the hidden window
    Passa(this, frmCambiaPassword());
}

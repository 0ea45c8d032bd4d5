/*
 * Checks the typed password and, for an encrypted archive, opens the key of its cards before the
 * start window shows. cmdOKClick drives the login: the password store judges the text, apriChiave
 * gets the card key from the accepted password, verificaSchede looks at the card file, and
 * aggiornaCifratura runs only when that file is sealed. The card index, the inactivity timer and
 * the start window follow, in that order, once the key is there. The window is hidden, not
 * destroyed, while others are in use, so the paths that lead to another window empty the box
 * first.
 */
#include "Password.h"

#include "Annunci.h"
#include "Applicazione.h"
#include "Archivio.h"
#include "ArchivioPassword.h"
#include "Blocco.h"
#include "ChiaviArchivio.h"
#include "ChiediPassword.h"
#include "Copie.h"
#include "ProtezioneDati.h"
#include "CopieDelProgramma.h"
#include "Inattivita.h"
#include "MemoriaCancellata.h"
#include "PresenzaArchivio.h"
#include "RecuperaPassword.h"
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
#include <QTime>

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
    // The box starts empty and textChanged comes only with a change, so the button has to be
    // disabled by hand here; from then on txtPasswordChange keeps it in step with the text.
    cmdOK->setEnabled(false);
    cmdEsci = Controlli::Pulsante(p, "cmdEsci", QStringLiteral("Esci"), QRect(8, 338, 146, 32), Caratteri::Verdana(12));
    btnCambiaPassword = Controlli::Pulsante(p, "btnCambiaPassword", QStringLiteral("Cambia password"),
                                            QRect(205, 338, 146, 32), Caratteri::Verdana(12));
    // Ours: in the free space above the buttons, a line that reads as a link.
    btnPasswordDimenticata = new QPushButton(QStringLiteral("Password dimenticata?"), p);
    btnPasswordDimenticata->setObjectName(QStringLiteral("btnPasswordDimenticata"));
    btnPasswordDimenticata->setGeometry(185, 292, 166, 24);
    btnPasswordDimenticata->setFont(Caratteri::Verdana(11, true));
    btnPasswordDimenticata->setFlat(true);
    btnPasswordDimenticata->setCursor(Qt::PointingHandCursor);
    btnPasswordDimenticata->setStyleSheet(
        QStringLiteral("QPushButton { color: #1F3F66; border: none; text-align: right; padding: 0 4px; }"
                       "QPushButton:focus, QPushButton:hover { text-decoration: underline; }"));
    btnPasswordDimenticata->setToolTip(QStringLiteral("Sceglie una nuova password con la chiave di recupero, per un "
                                                      "archivio cifrato."));
    lblBloccato = Controlli::Etichetta(p, "lblBloccato", QString(), QRect(36, 250, 300, 20),
                                       Caratteri::Verdana(11, true), Qt::white);
    // Seen only after a lock: mostraBloccata fills and shows it, and a completed login hides it
    // again.
    lblBloccato->hide();
    lblMemory = Controlli::Memoria(this);

    connect(txtPassword, &QLineEdit::textChanged, this, &TfrmPassword::txtPasswordChange);
    // The filter sees the keys of the box before the box itself does, which is how eventFilter can
    // turn Enter into a login.
    txtPassword->installEventFilter(this);
    connect(cmdOK, &QPushButton::clicked, this, &TfrmPassword::cmdOKClick);
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmPassword::cmdEsciClick);
    connect(btnCambiaPassword, &QPushButton::clicked, this, &TfrmPassword::btnCambiaPasswordClick);
    connect(btnPasswordDimenticata, &QPushButton::clicked, this, &TfrmPassword::btnPasswordDimenticataClick);
    // In the order they stand: the line above the two buttons comes before them.
    setTabOrder(cmdOK, btnPasswordDimenticata);
    // Each call puts its second widget right after its first, so the calls have to follow the
    // chain from its start: OK, the link, Esci, Cambia password.
    setTabOrder(btnPasswordDimenticata, cmdEsci);
    setTabOrder(cmdEsci, btnCambiaPassword);
}

void TfrmPassword::FormShow() { txtPassword->setFocus(); }

// Clearing a filled box fires textChanged, so OK goes back to disabled by itself. The window is
// shown before it is activated and given the focus, since a hidden window can take neither.
// lblBloccato is left alone: a lock notice stays up until a login succeeds.
void TfrmPassword::mostraVuota() {
    txtPassword->clear();
    lblMemory->clear();
    show();
    activateWindow();
    txtPassword->setFocus();
}

// The time is read once, at the lock, and stays in the label however long the window waits: a lock
// at five past two in the afternoon reads "Archivio bloccato alle 14:05." The announcement comes
// last, when the window it belongs to is already showing.
void TfrmPassword::mostraBloccata() {
    const QString testo =
        QStringLiteral("Archivio bloccato alle %1.").arg(QTime::currentTime().toString(QStringLiteral("hh:mm")));
    lblBloccato->setText(testo);
    lblBloccato->show();
    mostraVuota();
    Annunci::Annuncia(this, testo + QStringLiteral(" Immettere la password per riaprirlo."));
}

void TfrmPassword::txtPasswordChange() { cmdOK->setEnabled(!Testo::Rifila(txtPassword->text()).isEmpty()); }

bool TfrmPassword::eventFilter(QObject *oggetto, QEvent *evento) {
    if (oggetto == txtPassword && evento->type() == QEvent::KeyPress) {
        const int tasto = static_cast<QKeyEvent *>(evento)->key();
        // Both Enter keys count, the main one and the one on the keypad. The test on the text is
        // the same that enables the button, and it is needed here because cmdOKClick does not
        // check for an empty box. With nothing to submit the key goes on to Dialogo; otherwise
        // true stops it here.
        if ((tasto == Qt::Key_Return || tasto == Qt::Key_Enter) && !Testo::Rifila(txtPassword->text()).isEmpty()) {
            cmdOKClick();
            return true;
        }
    }
    return Dialogo::eventFilter(oggetto, evento);
}

void TfrmPassword::cmdOKClick() {
    const QString cartella = Programma::Cartella().percorso();
    // Another running copy may be encrypting the archive or restoring a copy over it.
    if (Copie::FileInCorsoDiSostituzione(cartella) && PresenzaArchivio::AltreCopie(cartella)) {
        Messaggi::Semplice(QStringLiteral("Un'altra copia del programma sta cambiando i file di questo archivio (la "
                                          "cifratura, o il ripristino di una copia di sicurezza). Attendere che "
                                          "finisca, poi accedere."));
        // The typed password stays in the box, so that OK can simply be pressed again when the
        // other copy has finished.
        return;
    }
    ArchivioPassword archivio(Programma::Cartella().file(NomiFile::Password));
    switch (archivio.accedi(txtPassword->text())) {
    case ArchivioPassword::Esito::Accettata: {
        // Has to be made before the box is cleared: apriChiave still needs the password
        // afterwards, and this local object is then its only source.
        const PasswordNormalizzata password(txtPassword->text());
        txtPassword->clear(); // nothing of the password stays in the hidden window
        // The reason has already been given by apriChiave or by the window it opened, so only the
        // focus is put back. Nothing after this point has started: no index, no timer, no start
        // window.
        if (!apriChiave(password)) {
            txtPassword->setFocus();
            return;
        }
        // False covers two cases, an archive that is not encrypted and a card file that is not
        // sealed. In both the update is skipped but the login goes on.
        if (verificaSchede())
            aggiornaCifratura();
        lblBloccato->hide();
        // The card index is made while the user looks at the windows.
        TArchivio::PreparaIndice(Programma::Cartella().file(NomiFile::Database));
        // Started only when the login has gone through, with BloccaArchivio as the action for when
        // the idle time is over.
        Inattivita::Avvia(BloccaArchivio);
        Passa(this, frmAvvio());
        break;
    }
    case ArchivioPassword::Esito::Errata:
        Messaggi::Semplice(QStringLiteral("Attenzione: password errata."));
        txtPassword->clear();
        txtPassword->setFocus();
        break;
    // Unlike a wrong password, a store that cannot be read says nothing about the text typed, so
    // the box is not emptied.
    case ArchivioPassword::Esito::ArchivioIlleggibile:
        Messaggi::Semplice(
            QStringLiteral("Attenzione: si è verificato un errore durante la procedura di lettura della password. "
                           "Si consiglia di reinstallare il software."));
        break;
    }
}

bool TfrmPassword::apriChiave(const PasswordNormalizzata &password) {
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    if (!ChiaviArchivio::Cifrato(carte))
        return true;
    MemoriaCancellata::Attiva(); // from the first card opened, what is freed is wiped
    switch (ChiaviArchivio::ApriAlLogin(carte, password)) {
    case ChiaviArchivio::Esito::Aperta:
    case ChiaviArchivio::Esito::NonCifrato:
    // NonCifrato and Scrittura let the login go on exactly as Aperta does, without a message.
    case ChiaviArchivio::Esito::Scrittura:
        return true;
    // The store has already accepted this password, so a refusal here means that the cards answer
    // to another one, as after the restore of an older copy. The user is asked for that one
    // instead of being told the password is wrong.
    case ChiaviArchivio::Esito::Errata:
    case ChiaviArchivio::Esito::FormatoNonValido:
        return apriConUnAltraPassword(password);
    // Without usable keys no password can help, so these two leave the switch for the warning
    // below, and the false returned keeps the user at the login.
    case ChiaviArchivio::Esito::ChiaviMancanti:
    case ChiaviArchivio::Esito::ChiaviDanneggiate:
        break;
    }
    Messaggi::Avviso(QStringLiteral(
        "Attenzione: il file delle chiavi dell'archivio (Chiavi.pro) manca o è danneggiato, quindi la password non "
        "apre le schede cifrate. Nulla è stato modificato.\n\nLe schede si aprono con la chiave di recupero: premere "
        "«Password dimenticata?», immetterla e scegliere una nuova password. Oppure ripristinare il file da una "
        "copia di sicurezza."));
    return false;
}

// An encrypted archive whose card file is not sealed with its key is said before any card
// shows: every read and write of cards is then refused, so nothing goes in the clear, and
// the copies window stays at hand for the restore.
bool TfrmPassword::verificaSchede() {
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    if (!ChiaviArchivio::Cifrato(carte))
        return false;
    // The only way to true: encrypted and sealed, the state aggiornaCifratura starts from.
    if (ChiaviArchivio::SchedeCifrate(carte))
        return true;
    Messaggi::Avviso(CopieDelProgramma::SchedeNonCifrate());
    return false;
}

// An archive encrypted by an earlier version binds its cards to their numbers only: right
// after its key opens, it is sealed anew in the current format, once, all or nothing,
// after a verified copy. Stopped, refused or failed, it opens as before and is tried again
// at the next login.
void TfrmPassword::aggiornaCifratura() {
    const QString cartella = Programma::Cartella().percorso();
    // These cases return without a word, since the archive opens as it is: a read-only run must
    // not write, a current format needs nothing, and another running copy could be using the files
    // about to be replaced.
    if (Programma::SolaLettura() || !Protezione::DaAggiornare(cartella) || PresenzaArchivio::AltreCopie(cartella))
        return;
    // The lambda gets from ConversioneConCopia the copy step and the progress report, and passes
    // both to Protezione::Aggiorna. It refers to the local folder path, which outlives the call.
    const Protezione::Esito esito = ConversioneConCopia(
        this,
        QStringLiteral("Aggiornamento della cifratura dell'archivio in corso...\n\nPrima una copia di sicurezza "
                       "verificata, poi le schede, le versioni precedenti e gli allegati, cifrati di nuovo nel formato "
                       "attuale. Serve una volta sola."),
        Copie::Motivo::PrimaDellaCifratura,
        [&](const auto &copia, const auto &avanzamento) { return Protezione::Aggiorna(cartella, copia, avanzamento); });
    // A stop and an archive in use are passed over in silence, as neither is a failure of the
    // conversion; any other error is explained. The login goes on whatever the outcome.
    if (!esito.riuscito() && esito.errore != Protezione::Errore::Interrotta
        && esito.errore != Protezione::Errore::ArchivioInUso)
        Messaggi::Avviso(SpiegaConversione(esito, QStringLiteral("la conversione della cifratura al formato attuale"))
                         + QStringLiteral(" L'archivio si apre come prima; l'aggiornamento verrà ritentato al prossimo "
                                          "accesso."));
}

// Suppose the store accepts A while the cards are still under B: the user enters B or the recovery
// key, the key of the cards is opened with it, and is then kept under A, so that the next login
// needs only A.
bool TfrmPassword::apriConUnAltraPassword(const PasswordNormalizzata &attuale) {
    const QString carte = Programma::Cartella().file(NomiFile::Database);
    const std::shared_ptr<const Sigillo::Chiave> chiave = TfrmChiediPassword::ApriChiave(
        this, QStringLiteral("Le schede hanno un'altra password"),
        QStringLiteral("La password è giusta, ma le schede di questo archivio sono cifrate con un'altra: per esempio "
                       "quella che l'archivio aveva quando è stata fatta una copia di sicurezza poi ripristinata. "
                       "Immettere quella password, oppure la chiave di recupero; da ora in poi le schede si apriranno "
                       "con la password attuale."),
        carte);
    // No key came back, so the false travels through apriChiave to cmdOKClick, which stays at the
    // login.
    if (!chiave)
        return false;
    // Failing to rewrite the key file does not undo the opening: the key is already in hand, so
    // the login goes on and only the question returns next time.
    if (ChiaviArchivio::TieniSoloPassword(carte, *chiave, attuale) != ChiaviArchivio::Esito::Aperta)
        Messaggi::Avviso(QStringLiteral("Attenzione: non è stato possibile aggiornare il file delle chiavi: al "
                                        "prossimo accesso verrà chiesta di nuovo l'altra password."));
    return true;
}

void TfrmPassword::cmdEsciClick() {
    chiudi();
    Applicazione::Termina();
}

void TfrmPassword::btnPasswordDimenticataClick() {
    // A recovery key exists only for an encrypted archive, so without encryption the recovery
    // window would have nothing to work with and the user gets an explanation instead.
    if (!ChiaviArchivio::Cifrato(Programma::Cartella().file(NomiFile::Database))) {
        Messaggi::Semplice(QStringLiteral(
            "Questo archivio non è cifrato, e non ha quindi una chiave di recupero.\n\nPer tornare alla password "
            "iniziale dell'installazione, sostituire il file unins000.dll nella cartella dell'archivio con quello "
            "dell'installazione: le schede restano come sono."));
        return;
    }
    // Emptied before the recovery window opens over this one; the old text would be of no use once
    // a new password has been chosen.
    txtPassword->clear();
    ApriModale<TfrmRecuperaPassword>(this);
    txtPassword->setFocus();
}

void TfrmPassword::btnCambiaPasswordClick() {
    txtPassword->clear(); // nothing typed stays in the hidden window
    Passa(this, frmCambiaPassword());
}

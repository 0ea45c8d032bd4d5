#pragma once

#include "Copie.h"
#include "Finestre.h"
#include "Protezione.h"

#include <functional>

class Immagine;
class QLabel;
class QPushButton;
class QSpinBox;
class RigaSuggerimenti;

// A conversion of the archive's encryption beside a progress window over finestra, a
// verified backup copy (of motivo) first: lavoro gets the copy to make and the progress.
Protezione::Esito ConversioneConCopia(
    QWidget *finestra, const QString &testo, Copie::Motivo motivo,
    const std::function<Protezione::Esito(const std::function<Copie::Esito()> &, const Protezione::Avanzamento &)>
        &lavoro);

// Why a conversion was not done, in a message (cosa: "la cifratura", …); nothing changed.
QString SpiegaConversione(const Protezione::Esito &esito, const QString &cosa);

// "Protezione dei dati": whether the archive's cards are encrypted, what that protects and
// what it does not; encrypting the archive or taking its encryption away (the work is in
// ProtezioneDatiLavori.cpp); the lock after minutes of inactivity; and what still lies in
// the clear (backup copies made before the encryption, other files in the folder).
// Opened from the settings menu, modal over it.
class TfrmProtezioneDati : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmProtezioneDati(QWidget *proprietario = nullptr);

    void btnCifraClick();
    void btnTogliCifraturaClick();
    void btnEliminaCopieClick();
    void spnBloccaDopoChange();
    void btnChiudiClick();

    // Whether the user chose to change the initial password first: the settings then lead
    // to the change-password window.
    bool cambiaPassword() const { return m_cambiaPassword; }

    Immagine *icoStato;
    QLabel *lblStato, *lblSpiegazione, *lblCifrati, *lblInChiaro, *lblCopie, *lblAvanzi, *panInfo;
    QPushButton *btnCifra, *btnTogliCifratura, *btnEliminaCopie, *btnChiudi;
    QSpinBox *spnBloccaDopo;

protected:
    void FormShow() override;

private:
    void aggiorna();
    // The password asked again before the work; false when cancelled or wrong (said).
    bool passwordConfermata(const QString &perche, QString &password);
    // This archive's backup copies, in one reading of the copies folder: the plain ones
    // (made before the encryption) by path, and how many are encrypted.
    struct CopieDellArchivio {
        std::vector<QString> inChiaro;
        std::size_t cifrate = 0;
    };
    CopieDellArchivio copieDellArchivio() const;

    RigaSuggerimenti *m_suggerimenti = nullptr;
    bool m_cambiaPassword = false;
    bool m_aggiornando = false;
};

#pragma once

#include "Copie.h"
#include "Finestre.h"

#include <vector>

class ModelloTesti;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// The backup copies of the archive: this archive's copies found in the copies folder (or
// every archive's, marked), newest first; making one now, restoring one over this archive
// or into a new folder, the copies folder and the automatic copy at closing; and the card
// history's size, which can be emptied; and merging another copy of the archive. Opened from the settings menu, modal over it. The
// restores are in CopieSicurezzaRipristino.cpp.
class TfrmCopieSicurezza : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmCopieSicurezza(QWidget *proprietario = nullptr);

    void btnCreaCopiaClick();
    void btnRipristinaClick();
    void btnRipristinaAltroveClick();
    void btnApriCartellaClick();
    void btnUnisciClick();
    void btnCambiaCartellaClick();
    void chkAutomaticaClick();
    void chkAltriArchiviClick();
    void btnSvuotaStoricoClick();
    void btnChiudiClick();

    // Whether a restore replaced the archive: the program then goes back to the login.
    bool ripristinato() const { return m_ripristinato; }

    QTableView *grdCopie;
    QPushButton *btnCreaCopia, *btnRipristina, *btnRipristinaAltrove, *btnApriCartella, *btnUnisci,
        *btnCambiaCartella, *btnSvuotaStorico, *btnChiudi;
    QLabel *lblCartella, *lblStorico, *panInfo;
    QCheckBox *chkAutomatica, *chkAltriArchivi;

protected:
    void FormShow() override;

private:
    void aggiorna();
    // The copy chosen in the list, or one picked with the file dialog.
    QString copiaScelta(Copie::Manifesto *manifesto);
    // The questions before a restore over this archive: true when the user goes on.
    bool confermaRipristino(const Copie::Manifesto &m);

    std::vector<Copie::CopiaTrovata> m_copie; // as listed: this archive's, or every one
    ModelloTesti *m_elenco;
    bool m_ripristinato = false;
};

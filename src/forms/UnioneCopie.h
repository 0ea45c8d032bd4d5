#pragma once

#include "Finestre.h"
#include "Unione.h"

#include <memory>

class ModelloTesti;
class QCheckBox;
class QLabel;
class QPushButton;
class QTableView;

// Merging another copy of this archive (another folder, a backup copy, a second card
// file) into it. The user chooses the copy; the window compares it card by card and
// lists, before anything is written, what each card will become; the conflicts (cards
// changed on both sides) are shown side by side, one at a time, and the user keeps this
// card, takes the other or keeps both. "Unisci" first makes a backup copy, then writes
// all or nothing and lists what was done; "Annulla" before it changes nothing. Opened
// from the backup copies window, or from the start screen for a conflict copy of the
// card file; the loading and writing are in UnioneCopieLavori.cpp.
class TfrmUnione : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmUnione(QWidget *proprietario = nullptr);

    // A copy to compare as soon as the window shows (the start screen's conflict copy).
    void impostaSorgente(const QString &percorso) { m_daAprire = percorso; }

    void btnScegliCartellaClick();
    void btnScegliFileClick();
    void btnTieniQuestaClick();
    void btnPrendiAltraClick();
    void btnTieniEntrambeClick();
    void btnPrecedenteClick();
    void btnSuccessivoClick();
    void btnUnisciClick();
    void btnAnnullaClick();

    // Whether a merge was written (the card window then reads the cards again).
    bool unito() const { return m_unito; }

    QLabel *lblSorgente, *lblConflitto, *panInfo;
    QTableView *grdRiepilogo, *grdConfronto;
    QPushButton *btnScegliCartella, *btnScegliFile, *btnTieniQuesta, *btnPrendiAltra, *btnTieniEntrambe, *btnPrecedente,
        *btnSuccessivo, *btnUnisci, *btnAnnulla;
    QCheckBox *chkTutti;

protected:
    void FormShow() override;

private:
    // The key of another copy encrypted on its own, opened with its password or recovery key.
    bool apriCifrata(const QString &carteLa);
    void apri(const QString &percorso);
    void confronta();
    void scegli(Unione::Scelta scelta);
    void mostraRiepilogo();
    void mostraRisultato(const Unione::Risultato &r);
    void mostraConflitto(int indice);
    void aggiornaComandi();
    QString spiega(const Unione::Esito &e) const;

    std::unique_ptr<Unione::Sorgente> m_sorgente;
    Unione::Confronto m_confronto;
    bool m_confrontato = false, m_unito = false;
    int m_conflitto = -1;
    QString m_daAprire;
    QStringList m_nomi;
    ModelloTesti *m_riepilogo, *m_modelloConfronto;
};

#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;
class QPushButton;

// The start screen: the archive's name, subtitle and picture, and the way to every area.
class TfrmAvvio : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmAvvio(QWidget *proprietario = nullptr);

    void cmdImpostazioniClick();
    void cmdDatabaseClick();
    void cmdClientiClick();
    void imgInfoClick();
    void imgCopyrightClick();
    void imgGuidaClick();
    void imgSitoWebClick();
    void imgEsciClick();
    void imgBloccaClick();
    void cmdUnisciConflittoClick();

    QLabel *titNomeArchivio;
    QLabel *titSottotitolo;
    QLabel *lblPromemoria;
    // A conflict copy of the card file left by a synchronising program: one discreet line
    // that offers to merge it, shown only when there is one.
    QPushButton *cmdUnisciConflitto;
    Immagine *imgLogo;
    Immagine *imgTemp;
    PulsanteImmagine *cmdImpostazioni, *cmdDatabase, *cmdClienti;
    PulsanteImmagine *imgInfo, *imgGuida, *imgCopyright, *imgSitoWeb, *imgEsci;
    PulsanteImmagine *imgBlocca; // ours: the lock, beside the exit

protected:
    void FormShow() override;
    void FormClose() override;

private:
    // The conflict copy's line, shown only when there is one.
    void mostraCopiaInConflitto();
};

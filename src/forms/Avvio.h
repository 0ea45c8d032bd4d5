#pragma once

#include "Finestre.h"

class Immagine;
class PulsanteImmagine;
class QLabel;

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

    QLabel *titNomeArchivio;
    QLabel *titSottotitolo;
    QLabel *lblPromemoria;
    Immagine *imgLogo;
    Immagine *imgTemp;
    PulsanteImmagine *cmdImpostazioni, *cmdDatabase, *cmdClienti;
    PulsanteImmagine *imgInfo, *imgGuida, *imgCopyright, *imgSitoWeb, *imgEsci;

protected:
    void FormShow() override;
    void FormClose() override;
};

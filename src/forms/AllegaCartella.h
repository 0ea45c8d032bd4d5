#pragma once

#include "Finestre.h"

#include <QList>

class Immagine;
class PulsanteImmagine;
class QLabel;
class QLineEdit;
class QPushButton;

// Up to three files for the shown card: each is copied into "Documenti_Allegati" and
// named in a slot with its description; "Applica e chiudi" hands the six texts to the
// card window, whose save stores them.
class TfrmAllegaCartella : public Dialogo {
    Q_OBJECT

public:
    explicit TfrmAllegaCartella(QWidget *proprietario = nullptr);

    // Fills the slots from the card window's hidden labels.
    void caricaDallaScheda();

    void btnSfogliaClick(int slot);
    void btnApriClick(int slot);
    void imgCancellaClick(int slot);
    void btnApplicaClick();
    void btnAnnullaClick();

    Immagine *imgLogo;
    QList<QLineEdit *> txtFile, txtDesc; // slots 1 to 3
    QList<PulsanteImmagine *> imgCancella;
    QList<QPushButton *> btnSfoglia, btnApri;
    QPushButton *btnAnnulla, *btnApplica;
    QLabel *lblAvviso; // why a typed character was refused
    QLabel *lblMemory;

    static QString CartellaAllegati();

private:
    void txtFileChange(int slot);
};

#pragma once

#include "Finestre.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The interval summary's criteria: a year, a code (or none for all codes), the first and
// last day of the interval; the checks; then the result window over this one.
class TfrmMenuRiepilogo : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmMenuRiepilogo(QWidget *proprietario = nullptr);

    void btnVisualizzaClick();
    void btnEsciClick();

    QLabel *lblCampo01, *lblCampo02, *lblCampo03;
    QLabel *titAnno, *titTipologia;
    QLineEdit *txtAnno, *txtTipologia;
    QGroupBox *grpDataInizio, *grpDataFine;
    QLabel *titGiornoInizio, *titMeseInizio, *titGiornoFine, *titMeseFine;
    QComboBox *txtGiornoInizio, *txtMeseInizio, *txtGiornoFine, *txtMeseFine;
    QLabel *lblAnnoInizio, *lblAnnoFine;
    QLabel *lblDataInizio, *lblDataFine, *lblFile; // hidden: what the result window reads
    QPushButton *btnEsci, *btnVisualizza;
    QLabel *lblAttendere;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    QGroupBox *gruppoData(const char *nome, const QString &titolo, int x, const char *suffisso, QComboBox *&giorno,
                          QComboBox *&mese, QLabel *&titGiorno, QLabel *&titMese, QLabel *&anno);
    void copiaAnno();
    // The date of one end, or the message of its check (focus to the day box).
    bool costruisciData(QComboBox *giorno, QComboBox *mese, QLabel *anno, QLabel *data, const char *quale);
    void rifiuta(QWidget *fuoco);
};

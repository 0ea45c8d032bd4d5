#pragma once

#include "Finestre.h"
#include "Scheda.h"

class ModelloTesti;
class ModelloVersioni;
class QLabel;
class QPushButton;
class QTableView;

// The earlier versions of the card the card window shows, newest first, each with the
// fields it changed; the chosen one beside the card as the archive holds it, the fields
// that differ drawn out. "Riporta nella scheda" puts the chosen version into the card
// window's boxes; nothing is written until the user saves there. Opened from the card
// window, modal over it.
class TfrmVersioniScheda : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmVersioniScheda(QWidget *proprietario = nullptr);

    void btnRiportaClick();
    void btnChiudiClick();

    QLabel *lblScheda;
    QTableView *grdVersioni, *grdConfronto;
    QPushButton *btnChiudi, *btnRiporta;
    QLabel *panInfo;

protected:
    void FormShow() override;

private:
    void mostraVersione(int indice);

    QStringList m_nomi;
    int m_numero = 0;
    TScheda m_attuale{};
    ModelloVersioni *m_elenco;
    ModelloTesti *m_confronto;
};

#pragma once

#include "Finestre.h"

#include <QDateTime>

class Immagine;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;

// The recovery key, shown once, when the archive is about to be encrypted: to print or
// save as PDF, and to confirm by typing one of its groups before the encryption goes on.
class TfrmChiaveRecupero : public Dialogo {
    Q_OBJECT

public:
    // chiave in groups ("7K2Q-M9XD-…"); gruppo: which group (from 0) is asked back.
    TfrmChiaveRecupero(QWidget *proprietario, const QString &chiave, int gruppo, const QString &archivio);
    ~TfrmChiaveRecupero() override;

    // Whether the user confirmed the key and chose to go on.
    bool confermata() const { return m_confermata; }

    void btnStampaClick();
    void btnSalvaPdfClick();
    void cmdContinuaClick();
    void cmdAnnullaClick();

    Immagine *icoChiave;
    QLabel *lblTitolo, *lblSpiegazione, *lblChiave, *lblConferma, *lblEsito;
    QLineEdit *txtConferma;
    QPushButton *btnStampa, *btnSalvaPdf, *cmdContinua, *cmdAnnulla;

protected:
    void FormShow() override;

private:
    bool stampa(QPrinter &stampante);

    QString m_chiave, m_gruppo, m_archivio;
    QDateTime m_creata;
    bool m_confermata = false;
};

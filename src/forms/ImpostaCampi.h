#pragma once

#include "Finestre.h"

#include <QList>

class QLabel;
class QLineEdit;
class QPushButton;

// The titles of the twenty text fields, typed where the card window shows them; each
// title label previews the title as it will look above its box.
class TfrmImpostaCampi : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmImpostaCampi(QWidget *proprietario = nullptr);

    void btnApplicaClick();
    void btnAnnullaClick();

    QLabel *titNomeArchivio;
    QList<QLabel *> titCampo;
    QList<QLineEdit *> txtCampo;
    QPushButton *btnAnnulla, *btnApplica;
    QLabel *panInfo;

protected:
    void FormShow() override;
    void FormClose() override;
};

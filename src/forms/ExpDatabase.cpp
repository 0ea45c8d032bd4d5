#include "ExpDatabase.h"

#include "Caratteri.h"
#include "Controlli.h"

#include <QPushButton>

TfrmExpDatabase::TfrmExpDatabase(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Esporta database in Microsoft Excel"), QSize(862, 560),
              Collocamento::CentroSchermo, QSize(837, 533)) {
    setObjectName(QStringLiteral("frmExpDatabase"));
    impostaSfondo(QColor(0xEEEDED), QColor(0xEEEDED));
    cmdEsci = Controlli::Pulsante(pannello(), "cmdEsci", QStringLiteral("Chiudi"), QRect(690, 492, 140, 32),
                                  Caratteri::Verdana(12));
    connect(cmdEsci, &QPushButton::clicked, this, &TfrmExpDatabase::cmdEsciClick);
}

void TfrmExpDatabase::cmdEsciClick() { chiudi(); }

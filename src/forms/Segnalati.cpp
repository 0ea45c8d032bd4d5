#include "Segnalati.h"

#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"

#include <QPushButton>

TfrmSegnalati::TfrmSegnalati(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Riepilogo record segnalati"), QSize(862, 560), Collocamento::CentroSchermo,
              QSize(833, 529)) {
    setObjectName(QStringLiteral("frmSegnalati"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xD9E4EE), QColor(0xFFFFFF));
    btnChiudi = Controlli::Pulsante(pannello(), "btnChiudi", QStringLiteral("Chiudi"), QRect(16, 485, 150, 32),
                                    Caratteri::Verdana(12));
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmSegnalati::btnChiudiClick);
}

void TfrmSegnalati::btnChiudiClick() { chiudi(); }

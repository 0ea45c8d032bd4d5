#include "Info.h"

#include "Caratteri.h"
#include "Collegamento.h"
#include "Controlli.h"
#include "Disegni.h"
#include "Forme.h"
#include "OpenURL.h"
#include "Programma.h"
#include "PulsanteImmagine.h"

#include <QLabel>
#include <QPushButton>

TfrmInfo::TfrmInfo(QWidget *proprietario)
    : Dialogo(proprietario, QStringLiteral(" Informazioni su Varnelio"), QSize(473, 579), Collocamento::CentroSchermo) {
    setObjectName(QStringLiteral("frmInfo"));
    impostaSfondo(Qt::black, Qt::white);
    QWidget *p = pannello();
    new Rettangolo(p, "shpLogo", QRect(0, 0, 473, 92), Qt::white);
    imgLogo = new Immagine(p, "imgLogo", QRect(40, 19, 392, 54));
    imgLogo->impostaImmagine(Disegni::LogoProdotto(imgLogo->size(), false));

    auto *emblema = new Immagine(p, "imgEmblema", QRect(166, 112, 140, 140));
    emblema->impostaImmagine(Disegni::Emblema(140));
    Controlli::Etichetta(p, "lblVersione", QStringLiteral("Versione ") + Programma::Versione, QRect(0, 262, 473, 24),
                         Caratteri::Verdana(16, true), Qt::white, Qt::AlignCenter);
    auto *descrizione = Controlli::Etichetta(
        p, "lblDescrizione",
        QStringLiteral(
            "Il tuo archivio personale, in un minuto: venti campi di testo con i titoli che scegli tu, "
            "ricerche, schede segnalate, riepiloghi per periodo, stampa ed esportazione in Microsoft Excel."),
        QRect(36, 296, 401, 84), Caratteri::Verdana(13), QColor(0xE8EEF4), Qt::AlignHCenter | Qt::AlignTop);
    descrizione->setWordWrap(true);
    Controlli::Etichetta(p, "lblAutore", QStringLiteral("© 2026 ") + Programma::NomeAutore, QRect(0, 392, 473, 20),
                         Caratteri::Verdana(12), QColor(0x1C2B3A), Qt::AlignCenter);
    Controlli::Etichetta(p, "lblContatti", QStringLiteral("Per informazioni e assistenza scrivi a:"),
                         QRect(0, 428, 473, 20), Caratteri::Verdana(12), QColor(0x1C2B3A), Qt::AlignCenter);

    lnkWeb = new TestoCollegamento(p, "lnkWeb", Programma::EmailAutore, QPoint(0, 454));
    imgEmail = new PulsanteImmagine(p, "imgEmail", QRect(0, 0, 23, 16),
                                    Disegni::Icona(QStringLiteral("posta"), QSize(23, 16)), Programma::EmailAutore);
    const int larghezza = imgEmail->width() + 8 + lnkWeb->width();
    imgEmail->move((473 - larghezza) / 2, 454 + (lnkWeb->height() - 16) / 2);
    lnkWeb->move(imgEmail->x() + imgEmail->width() + 8, 454);
    lnkWeb->agganciaIcona(imgEmail);

    btnChiudi =
        Controlli::Pulsante(p, "btnChiudi", QStringLiteral("Chiudi"), QRect(156, 510, 161, 41), Caratteri::Verdana(12));
    connect(lnkWeb, &TestoCollegamento::cliccato, this, &TfrmInfo::lnkWebClick);
    connect(btnChiudi, &QPushButton::clicked, this, &TfrmInfo::btnChiudiClick);
}

void TfrmInfo::lnkWebClick() { TMisc::Open(Programma::CollegamentoPosta()); }

void TfrmInfo::btnChiudiClick() { chiudi(); }

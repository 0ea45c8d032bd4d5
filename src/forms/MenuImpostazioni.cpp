/*
 * Builds the settings menu and decides which window follows it. Buttons that lead to another main
 * window do not open it themselves: they leave a word in lblMemory and close, and FormClose reads
 * the word and passes to the matching window. Import, backups and data protection open modally
 * over the menu instead, and the last two close it only when their outcome calls for another
 * window. The label goes back to "avvio" at each closing, so a plain exit leads to the start
 * screen.
 */
#include "MenuImpostazioni.h"

#include "Avvio.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "CopieSicurezza.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Forme.h"
#include "Guida.h"
#include "ImpostaAvvio.h"
#include "ImpostaCampi.h"
#include "ImportaSchede.h"
#include "PulsanteImmagine.h"
#include "Password.h"
#include "ProtezioneDati.h"
#include "CambiaPassword.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Testo.h"

#include <QLabel>
#include <QPushButton>

TfrmMenuImpostazioni::TfrmMenuImpostazioni(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Impostazioni archivio"), proprietario) {
    setObjectName(QStringLiteral("frmMenuImpostazioni"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0xB3C2D1), Qt::white);
    QWidget *p = pannello();
    auto *foglio = new Rettangolo(p, "shpSfondo", QRect(4, 4, 987, 684), Qt::white, QColor(0xF3F7FB), 8);
    foglio->impostaBordo(QColor(0xA9BFD4));
    imgTitolo = new Immagine(p, "imgTitolo", QRect(186, 40, 624, 37));
    imgTitolo->impostaImmagine(Disegni::Intestazione(imgTitolo->size(), QStringLiteral("IMPOSTAZIONI ARCHIVIO")));
    lblIstruzioni =
        Controlli::Etichetta(p, "lblIstruzioni",
                             QStringLiteral("Premere il pulsante relativo al tipo di impostazioni da "
                                            "effettuare."),
                             QRect(0, 118, 995, 24), Caratteri::Verdana(12), QColor(0x1F3F66), Qt::AlignCenter);
    icoImposta = new Immagine(p, "icoImposta", QRect(230, 290, 181, 181)); // beside the buttons, at their middle
    icoImposta->impostaImmagine(Disegni::Icona(QStringLiteral("impostazioni"), icoImposta->size()).toImage());
    // The five buttons are 44 high and start 68 apart, so the column runs from 222 to 538 with its
    // middle at 380. The icon, 181 high from 290, has its middle there too, so adding a button
    // means moving the icon.
    btnImpostaAvvio = Controlli::Pulsante(p, "btnImpostaAvvio", QStringLiteral("Imposta schermata di avvio"),
                                          QRect(468, 222, 296, 44), Caratteri::Verdana(14));
    btnImpostaCampi = Controlli::Pulsante(p, "btnImpostaCampi", QStringLiteral("Imposta campi di testo"),
                                          QRect(468, 290, 296, 44), Caratteri::Verdana(14));
    btnImportaSchede = Controlli::Pulsante(p, "btnImportaSchede", QStringLiteral("Importa schede"),
                                           QRect(468, 358, 296, 44), Caratteri::Verdana(14));
    btnCopieSicurezza = Controlli::Pulsante(p, "btnCopieSicurezza", QStringLiteral("Copie di sicurezza"),
                                            QRect(468, 426, 296, 44), Caratteri::Verdana(14));
    btnProtezioneDati = Controlli::Pulsante(p, "btnProtezioneDati", QStringLiteral("Protezione dei dati"),
                                            QRect(468, 494, 296, 44), Caratteri::Verdana(14));
    btnProtezioneDati->setToolTip(QStringLiteral("Cifra le schede dell'archivio, perché si leggano soltanto con la "
                                                 "password; blocca l'archivio dopo alcuni minuti di inattività."));
    btnCopieSicurezza->setToolTip(QStringLiteral("Crea, verifica e ripristina le copie di sicurezza dell'archivio; "
                                                 "svuota lo storico delle schede."));
    btnImportaSchede->setToolTip(QStringLiteral("Aggiunge all'archivio le schede di un file CSV o di un "
                                                "Database.xls esportato da un altro archivio."));
    // The picture is drawn at exactly the size of the rectangle, so the two sizes have to be
    // changed together; the same holds for imgEsci.
    imgGuida = new PulsanteImmagine(
        p, "imgGuida", QRect(24, 600, 141, 67),
        Disegni::PulsanteConTesto(QSize(141, 67), QStringLiteral("guida"), QStringLiteral("Guida")),
        QStringLiteral("Guida"));
    imgEsci =
        new PulsanteImmagine(p, "imgEsci", QRect(831, 600, 140, 67),
                             Disegni::PulsanteConTesto(QSize(140, 67), QStringLiteral("esci"), QStringLiteral("Esci")),
                             QStringLiteral("Esci"));
    // Starts as "avvio", the word for a closing that no button has directed elsewhere.
    lblMemory = Controlli::Memoria(p, QStringLiteral("avvio"));
    connect(btnImpostaAvvio, &QPushButton::clicked, this, &TfrmMenuImpostazioni::btnImpostaAvvioClick);
    connect(btnImpostaCampi, &QPushButton::clicked, this, &TfrmMenuImpostazioni::btnImpostaCampiClick);
    connect(btnImportaSchede, &QPushButton::clicked, this, &TfrmMenuImpostazioni::btnImportaSchedeClick);
    connect(btnCopieSicurezza, &QPushButton::clicked, this, &TfrmMenuImpostazioni::btnCopieSicurezzaClick);
    connect(btnProtezioneDati, &QPushButton::clicked, this, &TfrmMenuImpostazioni::btnProtezioneDatiClick);
    connect(imgGuida, &QAbstractButton::clicked, this, &TfrmMenuImpostazioni::imgGuidaClick);
    connect(imgEsci, &QAbstractButton::clicked, this, &TfrmMenuImpostazioni::imgEsciClick);
    Scorciatoie::EscCome(this, {imgEsci});
}

void TfrmMenuImpostazioni::btnImpostaAvvioClick() {
    // Set before close(), because FormClose reads it to choose the next window. "start" leads to
    // the settings of the start screen, while "avvio" leads to the start screen itself.
    lblMemory->setText(QStringLiteral("start"));
    close();
}

void TfrmMenuImpostazioni::btnImpostaCampiClick() {
    lblMemory->setText(QStringLiteral("campi"));
    close();
}

// Leaves lblMemory alone and does not close: the menu is still there when the import window ends.
void TfrmMenuImpostazioni::btnImportaSchedeClick() { ApriModale<TfrmImportaSchede>(this); }

void TfrmMenuImpostazioni::btnCopieSicurezzaClick() {
    TfrmCopieSicurezza copie(this);
    copie.exec();
    // Asked after exec() has returned, while the dialog object still exists. Only a restore closes
    // the menu; after creating or checking copies the user is back here.
    if (copie.ripristinato()) {
        lblMemory->setText(QStringLiteral("accesso"));
        close();
    }
}

void TfrmMenuImpostazioni::btnProtezioneDatiClick() {
    TfrmProtezioneDati protezione(this);
    protezione.exec();
    // True when the dialog ended with the need to change the password first; otherwise the menu
    // stays open and lblMemory keeps its word.
    if (protezione.cambiaPassword()) {
        lblMemory->setText(QStringLiteral("password"));
        close();
    }
}

void TfrmMenuImpostazioni::imgGuidaClick() { MostraGuida(this, TestiGuida::Argomento::Impostazioni); }
// Sets no word, so FormClose finds "avvio" and goes to the start screen.
void TfrmMenuImpostazioni::imgEsciClick() { close(); }

void TfrmMenuImpostazioni::FormClose() {
    // Copied before the label is reset below; read afterwards, it would be "avvio" whichever
    // button was pressed.
    const QString tag = Testo::Rifila(lblMemory->text());
    lblMemory->setText(QStringLiteral("avvio")); // a later closing leads to the start screen again
    // The words must match those set by the click handlers letter for letter. One that matches no
    // branch falls to the last else, so a misspelt word leads to the start screen without any
    // error.
    if (tag == QLatin1String("campi"))
        Passa(this, frmImpostaCampi());
    else if (tag == QLatin1String("accesso"))
        Passa(this, frmPassword()); // the restored archive may have another password
    else if (tag == QLatin1String("password"))
        Passa(this, frmCambiaPassword()); // the initial password goes before the cards are encrypted
    else if (tag == QLatin1String("start"))
        Passa(this, frmImpostaAvvio());
    else
        Passa(this, frmAvvio());
}

/*
 * Edits the titles of twenty text fields, with a label above each box that follows the typing. The
 * constructor builds box and label pairs from the PostiCampi table and joins them by a signal;
 * FormShow then fills them from the archive profile. Both lists are in field order, so index n - 1
 * belongs to field n everywhere. btnApplicaClick requires the first title, writes the twenty
 * trimmed texts and closes; Cancel closes without writing.
 */
#include "ImpostaCampi.h"

#include "Avvio.h"
#include "Caratteri.h"
#include "CatenaInvio.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "Disegni.h"
#include "Evidenziazione.h"
#include "FiltroCodifica.h"
#include "Forme.h"
#include "Messaggi.h"
#include "PostiCampi.h"
#include "Profilo.h"
#include "Programma.h"
#include "Registro.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"
#include "Testo.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {
constexpr int LunghezzaTitolo = 250;
// Builds the profile key of field n, padded to two digits: 7 gives "Campo 07" and 12 gives "Campo
// 12".
QString chiave(int n) { return QString::asprintf("Campo %02d", n); }
} // namespace

TfrmImpostaCampi::TfrmImpostaCampi(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Imposta campi di testo"), proprietario) {
    setObjectName(QStringLiteral("frmImpostaCampi"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(10, 652, 975, 32), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per salvare le impostazioni..."));
    panInfo = suggerimenti->panInfo();
    auto *fascia = FasciaIntestazione(p, QRect(10, 8, 975, 52), QStringLiteral("IMPOSTA CAMPI DI TESTO"));
    auto *bandaNome = new Rettangolo(p, "bkgTitolo", QRect(10, 68, 975, 40), Qt::white, QColor(0x8FB0CF), 4);
    // A child of the band, not of the panel, so its rectangle starts at (0, 0) and fills the band
    // exactly.
    titNomeArchivio = Controlli::Etichetta(bandaNome, "titNomeArchivio", QString(), QRect(0, 0, 975, 40),
                                           Caratteri::Arial(22, true), QColor(0x1E90FF), Qt::AlignCenter);
    auto *sezione = new Rettangolo(p, "shpSezione", QRect(10, 120, 975, 522), Qt::white, Qt::white, 6);
    sezione->impostaBordo(QColor(0x9DB7D1));

    // Fields count from 1 in names and keys but from 0 in the table and lists: n = 7 uses
    // PostiCampi[6] and creates titCampo07 and txtCampo07. PostiCampi must therefore hold at least
    // twenty entries.
    for (int n = 1; n <= 20; ++n) {
        const PostoCampo &posto = PostiCampi[n - 1];
        // The label starts 22 pixels above the box and is 20 high, leaving a gap of 2: for a box
        // at y = 100 it covers 78 to 98.
        titCampo.append(Controlli::Etichetta(p, qPrintable(QString::asprintf("titCampo%02d", n)), QString(),
                                             QRect(posto.x, posto.y - 22, posto.larghezza, 20), Caratteri::Verdana(12),
                                             QColor(0x1F3F66)));
        QLineEdit *casella = Controlli::Casella(
            p, qPrintable(QString::asprintf("txtCampo%02d", n)), QRect(posto.x, posto.y, posto.larghezza, 22),
            Caratteri::Verdana(12, true), QStringLiteral("Titolo del campo %1").arg(n));
        // Texts set by code are cut to this length too, not just typed ones.
        casella->setMaxLength(LunghezzaTitolo);
        Evidenziazione::per(casella);
        FiltroCodifica::applica(casella, panInfo);
        QLabel *titolo = titCampo.back();
        // The live preview: the title as it will stand above its box on the card.
        connect(casella, &QLineEdit::textChanged, titolo,
                [titolo](const QString &t) { titolo->setText(Testo::Rifila(t)); });
        txtCampo.append(casella);
    }
    // Called once the list is complete, since it receives a copy of it. The copy is needed because
    // a list of QLineEdit pointers does not convert to a list of QWidget pointers.
    CatenaInvio::collega(QList<QWidget *>(txtCampo.begin(), txtCampo.end()), true);

    auto *istruzioni = new Immagine(p, "imgIstruzioni", QRect(28, 590, 560, 50));
    {
        const QStringList frasi = {QStringLiteral("Dopo aver scritto i titoli dei campi, premere Applica e chiudi per salvarli."),
         QStringLiteral("Il nome dell'archivio si imposta nelle impostazioni della schermata di avvio."),
         QStringLiteral("I primi dieci campi di testo saranno i filtri di ricerca delle schede.")};
        istruzioni->impostaSpiegazione(Disegni::Spiegazione(istruzioni->size(), QStringLiteral("info"), frasi), frasi);
    }
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(612, 600, 170, 32),
                                     Caratteri::Verdana(12));
    btnApplica = Controlli::Pulsante(p, "btnApplica", QStringLiteral("Applica e chiudi"), QRect(796, 600, 170, 32),
                                     Caratteri::Verdana(12));
    suggerimenti->suggerisci(btnApplica, QStringLiteral("Applica le impostazioni e chiudi questa schermata."));
    suggerimenti->suggerisci(btnAnnulla, QStringLiteral("Esci senza salvare le impostazioni."));
    // The background must list every surface around the controls, including the name label, which
    // covers its whole band and would otherwise receive the mouse in its place.
    for (QWidget *sfondo :
         {static_cast<QWidget *>(this), p, static_cast<QWidget *>(area), static_cast<QWidget *>(fascia),
          static_cast<QWidget *>(bandaNome), static_cast<QWidget *>(titNomeArchivio), static_cast<QWidget *>(sezione),
          static_cast<QWidget *>(istruzioni)})
        suggerimenti->azzeraSopra(sfondo);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImpostaCampi::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
    connect(btnApplica, &QPushButton::clicked, this, &TfrmImpostaCampi::btnApplicaClick);
}

void TfrmImpostaCampi::FormShow() {
    FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
    titNomeArchivio->setText(archivio.leggi(QStringLiteral("Database"), QStringLiteral("Nome Archivio")));
    for (int n = 1; n <= 20; ++n) {
        const QString titolo = archivio.leggi(QStringLiteral("Nome Campi"), chiave(n));
        txtCampo[n - 1]->setText(titolo);
        // setText leaves the cursor at the end, which would scroll a long title out of view;
        // position 0 shows its beginning.
        txtCampo[n - 1]->setCursorPosition(0);
        // Set directly as well, because textChanged is not emitted when the box already held the
        // same text. The label shows the stored title untrimmed until the next edit.
        titCampo[n - 1]->setText(titolo);
    }
    activateWindow();
    txtCampo.front()->setFocus();
}

void TfrmImpostaCampi::FormClose() { Passa(this, frmAvvio()); }

void TfrmImpostaCampi::btnApplicaClick() {
    // Only the first title is compulsory; the other nineteen may be blank and are then written as
    // empty values.
    if (Testo::Rifila(txtCampo.front()->text()).isEmpty()) {
        Messaggi::Avviso(QStringLiteral(
            "Attenzione: per salvare le impostazioni è necessario compilare il primo campo del database."));
        txtCampo.front()->setFocus();
        return;
    }
    // Must stay before the loop, so that a true result leaves the profile as it was.
    if (Messaggi::SolaLettura())
        return;
    try {
        FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
        // Writes all twenty titles, changed or not. The first exception ends the loop, so the
        // titles after it are not attempted.
        for (int n = 1; n <= 20; ++n)
            archivio.scrivi(QStringLiteral("Nome campi"), chiave(n), Testo::Rifila(txtCampo[n - 1]->text()));
    } catch (const ErroreProfilo &errore) {
        // The program's general error: what was written stays, the window stays open.
        Messaggi::Errore(QString::fromUtf8(errore.what()));
        return;
    }
    close();
}

void TfrmImpostaCampi::btnAnnullaClick() { close(); }

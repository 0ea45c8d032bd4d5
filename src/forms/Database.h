#pragma once

#include "Finestre.h"
#include "ReportScheda.h"
#include "Scheda.h"
#include "SchedaNeiControlli.h"

#include <QList>

#include <functional>

class PulsanteImmagine;
class TArchivio;
class QCheckBox;
class QLabel;
class QLineEdit;
class RigaSuggerimenti;

// The card window: one card at a time, its number in lblPosizione (empty for a new card).
// The controls are the only record of the shown card; every handler reads them afresh.
class TfrmDatabase : public FinestraLavoro {
    Q_OBJECT

public:
    explicit TfrmDatabase(QWidget *proprietario = nullptr);

    // Puts a card read from the card file into the controls, with its number.
    void mostraScheda(const TScheda &scheda, int numero);
    // Brings back the card of a list row (double-click in a list): the card of that
    // number when it still makes that row, else the last card that does; a failure is silent.
    void richiamaScheda(const QString &riga, int numero);
    // The 24 rows of the card report, as the controls show them (unsaved edits too).
    QList<RigaReport> righePerLaStampa() const;
    // The archive is being locked: what was typed is kept as a draft, as closing keeps it,
    // and nothing of the card stays in the controls.
    void blocca();

    void cmdNuovoClick();
    void cmdDuplicaClick();
    void cmdSalvaClick();
    void cmdTrovaClick();
    void cmdVersioniClick();
    void cmdFileClick();
    void cmdAnteprimaClick();
    void cmdStampaClick();
    void cmdSegnalatiClick();
    void cmdPrimoClick();
    void cmdIndietroClick();
    void cmdAvantiClick();
    void cmdUltimoClick();
    void cmdEsportaClick();
    void cmdGuidaClick();
    void cmdEsciClick();
    void cmdBloccaClick();

    QLabel *titNomeArchivio;
    QList<QLabel *> titCampo;    // titCampo01 ... titCampo20
    QList<QLineEdit *> txtCampo; // txtCampo01 ... txtCampo20
    QLabel *titCodice, *titData, *titNote;
    QLineEdit *txtCodice, *txtData, *txtNote;
    QCheckBox *chkSegnala;
    QList<QLabel *> lblFile, lblDesc; // hidden: the attachments' names and descriptions
    QLabel *lblPosizione;
    QLabel *panInfo;
    PulsanteImmagine *cmdNuovo, *cmdDuplica, *cmdSalva, *cmdTrova, *cmdVersioni, *cmdFile, *cmdAnteprima, *cmdStampa, *cmdSegnalati,
        *cmdPrimo, *cmdIndietro, *cmdAvanti, *cmdUltimo, *cmdEsporta, *cmdGuida, *cmdEsci, *cmdBlocca;

protected:
    void FormShow() override;
    void FormClose() override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void creaCampi(QWidget *p);
    void txtDataKeyDown(int tasto);
    // Opens the card file, does the work, closes the file, then shows the information the
    // work returned (if any). A card file failure shows the error box; false then.
    bool usaArchivio(const std::function<QString(TArchivio &)> &lavoro);
    // A sealed card that does not open: shown empty with its number, and said.
    void mostraDanneggiata(int numero);
    // Reads card n of the open card file into the window, and says which card it is.
    void mostraNumero(TArchivio &archivio, int numero);
    // What the user typed and is about to be dropped (another card shown, a new card, the
    // window closed) is kept as a draft in the card history, and the status line says so:
    // the flow stays as it is, without a question. Only typed changes make one. Returns
    // what the status line said, empty when nothing was typed.
    QString conservaBozza(bool *perduta = nullptr);
    // What the controls hold now is what was shown or saved: nothing typed since.
    void ricordaMostrata();

    SchedaNeiControlli m_scheda;
    TScheda m_mostrata{}, m_vuota{}; // the shown card's record, and an empty new card's
    QString m_avvisoBozza; // a draft kept at closing, said when the window shows again
    bool m_tenutaNeiControlli = false; // a lock could not keep the typed card: it stays shown
};

#include "ImportaSchede.h"

#include "Archivio.h"
#include "Attesa.h"
#include "Caratteri.h"
#include "Controlli.h"
#include "Convenzioni.h"
#include "DialogoFile.h"
#include "Disegni.h"
#include "Forme.h"
#include "Importazione.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "Profilo.h"
#include "Programma.h"
#include "Scorciatoie.h"
#include "Suggerimenti.h"
#include "VerificaImportazione.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

namespace {

const QColor Istruzioni(0x1F3F66);
constexpr int RigheAnteprima = 100;
// The notices a check shows; the list saved to a file holds them all.
constexpr int AvvisiMostrati = 10000;

QString numero(qint64 n) { return QLocale(QLocale::Italian).toString(n); }

QString nomeFile(const QString &percorso) { return QFileInfo(percorso).fileName(); }

// A progress window with "Interrompi", shown when the work lasts.
class Avanzamento : public QProgressDialog {
public:
    Avanzamento(QWidget *proprietario, const QString &testo)
        : QProgressDialog(testo, QStringLiteral("Interrompi"), 0, 1000, proprietario) {
        setWindowTitle(QStringLiteral(" Varnelio - Importa schede"));
        setWindowModality(Qt::WindowModal);
        setMinimumDuration(500);
    }
    Importazione::Avanzamento funzione() {
        return [this](qint64 letti, qint64 dimensione) {
            setValue(dimensione > 0 ? int(letti * 1000 / dimensione) : 0);
            return !wasCanceled();
        };
    }
};

} // namespace

TfrmImportaSchede::TfrmImportaSchede(QWidget *proprietario)
    : FinestraLavoro(QStringLiteral(" Varnelio - Importa schede"), proprietario) {
    setObjectName(QStringLiteral("frmImportaSchede"));
    Convenzioni::ImpostaFormatiDiProcesso();
    impostaSfondo(QColor(0x9DB5CA), Qt::white);
    QWidget *p = pannello();
    auto *area = new Rettangolo(p, "shpSfondo", p->rect(), QColor(0xDCE8F3), QColor(0xC9DAEA), 6);
    auto *suggerimenti = RigaSuggerimenti::Barra(p, QRect(10, 652, 975, 32), QColor(0xFF3030DD),
                                                 QStringLiteral("Pronto per importare le schede di un file..."));
    panInfo = suggerimenti->panInfo();
    auto *fascia = FasciaIntestazione(p, QRect(10, 8, 975, 52), QStringLiteral("IMPORTA SCHEDE"));
    auto *sezioneFile = new Rettangolo(p, "shpSezione01", QRect(10, 68, 975, 262), Qt::white, Qt::white, 6);
    auto *sezioneCampi = new Rettangolo(p, "shpSezione02", QRect(10, 338, 975, 258), Qt::white, Qt::white, 6);
    for (Rettangolo *s : {sezioneFile, sezioneCampi})
        s->impostaBordo(QColor(0x9DB7D1));
    creaOpzioni(p);
    creaCorrispondenze(p);

    auto *istruzioni = new Immagine(p, "imgIstruzioni", QRect(28, 600, 560, 46));
    istruzioni->impostaImmagine(
        Disegni::Spiegazione(istruzioni->size(), QStringLiteral("info"),
                             {QStringLiteral("Controllare nell'anteprima che le lettere e le colonne siano giuste."),
                              QStringLiteral("Nulla viene scritto prima della conferma, dopo la verifica del file.")}));
    btnAnnulla = Controlli::Pulsante(p, "btnAnnulla", QStringLiteral("Annulla"), QRect(612, 606, 170, 32),
                                     Caratteri::Verdana(12));
    btnVerifica = Controlli::Pulsante(p, "btnVerifica", QStringLiteral("Verifica e importa"), QRect(796, 606, 170, 32),
                                      Caratteri::Verdana(12));

    suggerimenti->suggerisci(btnSfoglia, QStringLiteral("Scegli il file delle schede: CSV, testo delimitato o "
                                                        "Database.xls esportato da Varnelio."));
    suggerimenti->suggerisci(cmbCodifica, QStringLiteral("La codifica dei caratteri del file: da cambiare se "
                                                         "l'anteprima mostra lettere sbagliate."));
    suggerimenti->suggerisci(cmbSeparatore, QStringLiteral("Il carattere che separa i valori di una riga."));
    suggerimenti->suggerisci(chkIntestazioni, QStringLiteral("Da spuntare se la prima riga del file contiene i nomi "
                                                             "delle colonne: non diventa una scheda."));
    suggerimenti->suggerisci(btnVerifica, QStringLiteral("Verifica il file e mostra che cosa verrà importato, prima "
                                                         "di scrivere."));
    suggerimenti->suggerisci(btnAnnulla, QStringLiteral("Esci senza importare nulla."));
    for (QWidget *sfondo : {static_cast<QWidget *>(this), p, static_cast<QWidget *>(area),
                            static_cast<QWidget *>(fascia), static_cast<QWidget *>(sezioneFile),
                            static_cast<QWidget *>(sezioneCampi), static_cast<QWidget *>(istruzioni)})
        suggerimenti->azzeraSopra(sfondo);

    connect(btnSfoglia, &QPushButton::clicked, this, &TfrmImportaSchede::btnSfogliaClick);
    connect(btnVerifica, &QPushButton::clicked, this, &TfrmImportaSchede::btnVerificaClick);
    connect(btnAnnulla, &QPushButton::clicked, this, &TfrmImportaSchede::btnAnnullaClick);
    Scorciatoie::EscCome(this, {btnAnnulla});
}

void TfrmImportaSchede::creaOpzioni(QWidget *p) {
    const QFont titoli = Caratteri::Verdana(12);
    Controlli::Etichetta(p, "titFile", QStringLiteral("File da importare:"), QRect(24, 78, 400, 20), titoli,
                         Istruzioni);
    txtFile = Controlli::Casella(p, "txtFile", QRect(24, 100, 770, 26), Caratteri::Verdana(12, true),
                                 QStringLiteral("File da importare"));
    txtFile->setReadOnly(true);
    btnSfoglia = Controlli::Pulsante(p, "btnSfoglia", QStringLiteral("Scegli file..."), QRect(806, 99, 165, 28),
                                     Caratteri::Verdana(12));
    Controlli::Etichetta(p, "titCodifica", QStringLiteral("Codifica:"), QRect(24, 134, 300, 18), titoli, Istruzioni);
    cmbCodifica = new QComboBox(p);
    cmbCodifica->setObjectName(QStringLiteral("cmbCodifica"));
    cmbCodifica->setGeometry(24, 153, 300, 26);
    cmbCodifica->setAccessibleName(QStringLiteral("Codifica"));
    for (FileImportato::Codifica c : FileImportato::Codifiche)
        cmbCodifica->addItem(FileImportato::NomeCodifica(c), int(c));
    Controlli::Etichetta(p, "titSeparatore", QStringLiteral("Separatore:"), QRect(340, 134, 230, 18), titoli,
                         Istruzioni);
    cmbSeparatore = new QComboBox(p);
    cmbSeparatore->setObjectName(QStringLiteral("cmbSeparatore"));
    cmbSeparatore->setGeometry(340, 153, 230, 26);
    cmbSeparatore->setAccessibleName(QStringLiteral("Separatore"));
    for (char s : FileImportato::Separatori)
        cmbSeparatore->addItem(FileImportato::NomeSeparatore(s), int(s));
    for (QComboBox *c : {cmbCodifica, cmbSeparatore})
        c->setFont(Caratteri::Verdana(12));
    chkIntestazioni = new QCheckBox(QStringLiteral("La prima riga contiene le intestazioni"), p);
    chkIntestazioni->setObjectName(QStringLiteral("chkIntestazioni"));
    chkIntestazioni->setGeometry(592, 155, 380, 22);
    chkIntestazioni->setFont(Caratteri::Verdana(12, true));

    m_anteprima = new ModelloTesti(this);
    grdAnteprima = new QTableView(p);
    grdAnteprima->setObjectName(QStringLiteral("grdAnteprima"));
    grdAnteprima->setGeometry(24, 190, 947, 130);
    grdAnteprima->setModel(m_anteprima);
    grdAnteprima->setAccessibleName(QStringLiteral("Anteprima delle prime righe del file"));
    grdAnteprima->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdAnteprima->setAlternatingRowColors(true);
    grdAnteprima->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grdAnteprima->verticalHeader()->setDefaultSectionSize(21);
    grdAnteprima->horizontalHeader()->setDefaultSectionSize(150);

    connect(cmbCodifica, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_aggiornando)
            caricaAnteprima();
    });
    connect(cmbSeparatore, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_aggiornando)
            caricaAnteprima();
    });
    connect(chkIntestazioni, &QCheckBox::toggled, this, [this](bool intestazioni) {
        if (m_aggiornando)
            return;
        // The user's word holds. Named columns are matched to the titles again; plain ones
        // keep their places.
        const Importazione::Mappatura scelta = mappatura();
        m_intestazioniScelte = intestazioni;
        caricaAnteprima();
        if (!intestazioni)
            mostraMappatura(scelta);
    });
}

void TfrmImportaSchede::creaCorrispondenze(QWidget *p) {
    Controlli::Etichetta(p, "titCorrispondenze", QStringLiteral("Colonna del file per ogni campo della scheda:"),
                         QRect(24, 346, 600, 20), Caratteri::Verdana(12, true), Istruzioni);
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        const int x = 24 + 238 * (d / 6), y = 370 + 36 * (d % 6);
        const QString n = QString::asprintf("%02d", d + 1);
        titDestinazione.append(Controlli::Etichetta(p, qPrintable(QStringLiteral("titDestinazione") + n),
                                                    Importazione::NomeDi(d), QRect(x, y, 226, 15),
                                                    Caratteri::Verdana(11), Istruzioni));
        auto *scelta = new QComboBox(p);
        scelta->setObjectName(QStringLiteral("cmbDestinazione") + n);
        scelta->setGeometry(x, y + 15, 226, 22);
        scelta->setFont(Caratteri::Verdana(11));
        cmbDestinazione.append(scelta);
    }
}

void TfrmImportaSchede::FormShow() {
    FileProfilo archivio(Programma::Cartella().file(NomiFile::Archivio));
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        QString titolo = Importazione::NomeDi(d);
        if (d < NumeroCampiTesto) {
            const QString scelto = archivio.leggi(QStringLiteral("Nome Campi"), QString::asprintf("Campo %02d", d + 1));
            if (!scelto.isEmpty())
                titolo = scelto;
        }
        titDestinazione[d]->setText(titolo);
        cmbDestinazione[d]->setAccessibleName(titolo);
    }
    m_file.clear();
    txtFile->clear();
    m_primaRiga.clear();
    m_anteprima->imposta({}, {});
    offriColonne(0);
    activateWindow();
    btnSfoglia->setFocus();
    // Coming here is choosing a file: the dialog opens at once.
    QTimer::singleShot(0, this, &TfrmImportaSchede::btnSfogliaClick);
}

void TfrmImportaSchede::btnAnnullaClick() { close(); }

void TfrmImportaSchede::btnSfogliaClick() {
    const QString scelto = DialogoFile::Apri(
        this, QStringLiteral("Selezionare il file delle schede da importare"),
        {QStringLiteral("File di schede (*.csv *.txt *.tsv *.xls)"), QStringLiteral("Tutti i file (*)")});
    if (!scelto.isEmpty())
        apri(scelto);
}

bool TfrmImportaSchede::problema(FileImportato::Problema problema) {
    const QString nome = nomeFile(m_file);
    QString testo;
    switch (problema) {
    case FileImportato::Problema::Nessuno:
        return false;
    case FileImportato::Problema::Cartella:
        testo = QStringLiteral("Attenzione: «%1» è una cartella. Scegliere un file.");
        break;
    case FileImportato::Problema::Illeggibile:
        testo = QStringLiteral("Attenzione: il file «%1» non esiste più o non può essere letto.");
        break;
    case FileImportato::Problema::Vuoto:
        testo = QStringLiteral("Attenzione: il file «%1» è vuoto.");
        break;
    case FileImportato::Problema::NonTesto:
        testo = QStringLiteral("Attenzione: il file «%1» non è un file di testo con le schede (CSV) né un "
                               "Database.xls esportato da Varnelio.");
        break;
    case FileImportato::Problema::VirgoletteAperte:
        testo = QStringLiteral("Attenzione: il file «%1» termina con un valore tra virgolette che non viene mai "
                               "chiuso. Correggere il file e riprovare.");
        break;
    }
    Messaggi::Avviso(testo.arg(nome));
    return true;
}

void TfrmImportaSchede::apri(const QString &percorso) {
    m_file = percorso;
    const FileImportato::Rilevato r = FileImportato::Rileva(percorso);
    if (problema(r.problema)) {
        m_file.clear();
        return;
    }
    txtFile->setText(QFileInfo(percorso).absoluteFilePath());
    txtFile->setCursorPosition(0);
    m_tipo = r.formato.tipo;
    m_intestazioniScelte.reset();
    m_aggiornando = true;
    cmbCodifica->setCurrentIndex(cmbCodifica->findData(int(r.formato.codifica)));
    cmbSeparatore->setCurrentIndex(cmbSeparatore->findData(int(r.formato.separatore)));
    // A Database.xls is a table: it has no separator to choose.
    cmbSeparatore->setEnabled(m_tipo == FileImportato::Tipo::Delimitato);
    m_aggiornando = false;
    caricaAnteprima();
}

FileImportato::Formato TfrmImportaSchede::formato() const {
    FileImportato::Formato f;
    f.tipo = m_tipo;
    f.codifica = FileImportato::Codifica(cmbCodifica->currentData().toInt());
    f.separatore = char(cmbSeparatore->currentData().toInt());
    return f;
}

void TfrmImportaSchede::caricaAnteprima() {
    if (m_file.isEmpty())
        return;
    FileImportato::Lettore lettore(m_file, formato());
    std::vector<QStringList> righe;
    QStringList valori;
    int colonne = 0;
    while (int(righe.size()) <= RigheAnteprima && lettore.prossima(valori)) {
        colonne = std::max(colonne, int(valori.size()));
        righe.push_back(valori);
    }
    if (lettore.problema() != FileImportato::Problema::VirgoletteAperte && problema(lettore.problema()))
        return;
    m_primaRiga = righe.empty() ? QStringList() : righe.front();
    QStringList titoli;
    for (QLabel *t : titDestinazione)
        titoli.append(t->text());
    Importazione::Mappatura m = Importazione::MappaturaAutomatica(m_primaRiga, titoli);
    // The first row is the columns' names when some of them are names of the card's parts
    // (always in a Database.xls), unless the user says otherwise.
    const bool intestazioni =
        m_tipo == FileImportato::Tipo::TabellaHtml || m_intestazioniScelte.value_or(m.intestazioni);
    m.intestazioni = intestazioni;
    m_aggiornando = true;
    chkIntestazioni->setChecked(intestazioni);
    m_aggiornando = false;
    QStringList nomi;
    for (int c = 0; c < colonne; ++c)
        nomi.append(intestazioni && !m_primaRiga.value(c).trimmed().isEmpty()
                        ? m_primaRiga.value(c)
                        : QStringLiteral("Colonna %1").arg(c + 1));
    if (intestazioni && !righe.empty())
        righe.erase(righe.begin());
    if (int(righe.size()) > RigheAnteprima)
        righe.pop_back();
    m_anteprima->imposta(nomi, std::move(righe));
    offriColonne(colonne);
    mostraMappatura(m);
}

void TfrmImportaSchede::offriColonne(int quante) {
    const bool nomi = chkIntestazioni->isChecked();
    for (QComboBox *scelta : cmbDestinazione) {
        const int prima = scelta->currentIndex();
        scelta->clear();
        scelta->addItem(QStringLiteral("(nessuna)"), -1);
        for (int c = 0; c < quante; ++c) {
            const QString nome = m_primaRiga.value(c).trimmed();
            scelta->addItem(nomi && !nome.isEmpty() ? QStringLiteral("%1 · %2").arg(c + 1).arg(nome)
                                                    : QStringLiteral("Colonna %1").arg(c + 1),
                            c);
        }
        scelta->setCurrentIndex(std::min(std::max(prima, 0), quante));
    }
}

Importazione::Mappatura TfrmImportaSchede::mappatura() const {
    Importazione::Mappatura m;
    for (int d = 0; d < Importazione::Destinazioni; ++d)
        m.colonna[std::size_t(d)] = cmbDestinazione[d]->currentData().toInt();
    m.intestazioni = chkIntestazioni->isChecked();
    return m;
}

void TfrmImportaSchede::mostraMappatura(const Importazione::Mappatura &m) {
    for (int d = 0; d < Importazione::Destinazioni; ++d) {
        const int i = cmbDestinazione[d]->findData(m.colonna[std::size_t(d)]);
        cmbDestinazione[d]->setCurrentIndex(std::max(i, 0));
    }
}

void TfrmImportaSchede::btnVerificaClick() {
    if (m_file.isEmpty()) {
        Messaggi::Avviso(QStringLiteral("Attenzione: scegliere prima il file da importare."));
        btnSfoglia->setFocus();
        return;
    }
    const Importazione::Mappatura m = mappatura();
    if (std::all_of(m.colonna.begin(), m.colonna.end(), [](int c) { return c < 0; })) {
        Messaggi::Avviso(QStringLiteral("Attenzione: per importare le schede è necessario indicare la colonna del "
                                        "file di almeno un campo della scheda."));
        cmbDestinazione.front()->setFocus();
        return;
    }
    const FileImportato::Formato f = formato();
    std::vector<Importazione::Avviso> avvisi;
    Importazione::Esame esame;
    {
        Avanzamento avanzamento(this, QStringLiteral("Verifica del file in corso..."));
        esame = Importazione::Esamina(
            m_file, f, m,
            [&](const Importazione::Avviso &a) {
                if (int(avvisi.size()) < AvvisiMostrati)
                    avvisi.push_back(a);
            },
            avanzamento.funzione());
    }
    if (esame.interrotto || problema(esame.problema))
        return;
    // Rows longer than the first ones bring columns of their own to choose from.
    if (esame.colonne > cmbDestinazione.front()->count() - 1)
        offriColonne(esame.colonne);
    if (esame.schede == 0) {
        Messaggi::Informazione(
            QStringLiteral("Il file «%1» non contiene nessuna scheda da importare.").arg(nomeFile(m_file)));
        return;
    }
    int prossima = 1;
    try {
        TArchivio archivio(Programma::Cartella().file(NomiFile::Database));
        archivio.Apri();
        prossima = archivio.NumeroSchede() + 1;
        archivio.Chiudi();
    } catch (const ErroreArchivio &) {
        Messaggi::Errore(Messaggi::AccessoArchivio);
        return;
    }
    QStringList intestazioni;
    for (int c = 0; c < esame.colonne; ++c)
        intestazioni.append(m.intestazioni ? m_primaRiga.value(c).trimmed() : QString());
    bool confermata = false;
    ApriModale<TfrmVerificaImportazione>(this, [&](TfrmVerificaImportazione &v) {
        v.mostra(esame, prossima, avvisi, intestazioni, [&](const QString &destinazione) {
            return Importazione::SalvaElenco(destinazione, m_file, f, m, intestazioni);
        });
        connect(&v, &TfrmVerificaImportazione::confermata, this, [&confermata] { confermata = true; });
    });
    if (confermata)
        scrivi(f, m);
}

void TfrmImportaSchede::scrivi(const FileImportato::Formato &f, const Importazione::Mappatura &m) {
    Importazione::Scrittura s;
    {
        Avanzamento avanzamento(this, QStringLiteral("Importazione delle schede in corso..."));
        s = Importazione::Scrivi(Programma::Cartella().file(NomiFile::Database), m_file, f, m, avanzamento.funzione());
    }
    switch (s.esito) {
    case Importazione::EsitoScrittura::Scritte:
        Messaggi::Informazione(QStringLiteral("Sono state importate %1 schede, dalla numero %2 alla numero %3.")
                                   .arg(numero(qint64(s.ultimo) - s.primo + 1), numero(s.primo), numero(s.ultimo)));
        close();
        return;
    case Importazione::EsitoScrittura::Interrotta:
        Messaggi::Informazione(QStringLiteral("Importazione interrotta: nessuna scheda è stata importata."));
        return;
    case Importazione::EsitoScrittura::Occupato:
        Messaggi::Avviso(QStringLiteral("Attenzione: l'archivio è in uso da un'altra copia del programma aperta sulla "
                                        "stessa cartella. Nessuna scheda è stata importata: riprovare tra qualche "
                                        "istante."));
        return;
    case Importazione::EsitoScrittura::FileIlleggibile:
        Messaggi::Avviso(QStringLiteral("Attenzione: il file «%1» non può più essere letto fino alla fine. Nessuna "
                                        "scheda è stata importata.")
                             .arg(nomeFile(m_file)));
        return;
    case Importazione::EsitoScrittura::NonScritte:
        break;
    }
    Messaggi::Errore(QStringLiteral("Attenzione: il sistema non permette di scrivere le schede nell'archivio. Nessuna "
                                    "scheda è stata importata.\n\r\n\rAccertarsi di possedere i privilegi di "
                                    "scrittura nella cartella dell'archivio e che il disco non sia pieno."));
}

// The merge window's work: choosing the copy, comparing it, writing the merge.
#include "UnioneCopie.h"

#include "Annunci.h"
#include "CartellaProgramma.h"
#include "ChiediPassword.h"
#include "CopieDelProgramma.h"
#include "DialogoFile.h"
#include "IdentitaArchivio.h"
#include "LavoroInCorso.h"
#include "Messaggi.h"
#include "ModelloTesti.h"
#include "Programma.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {

const QString Titolo = QStringLiteral("Unisci da un'altra copia");

// The path is built again at each call, and the comparison, the write and the folder check after a
// merge all take it from here, so the three steps work on the same card file.
QString carte() { return Programma::Cartella().file(NomiFile::Database); }

} // namespace

void TfrmUnione::btnScegliCartellaClick() {
    const QString scelta = DialogoFile::Cartella(this,
                                                 QStringLiteral("Scegliere la cartella dell'altra copia "
                                                                "dell'archivio"),
                                                 QDir::homePath());
    // An empty choice stops here, before apri clears anything, so a comparison already on screen
    // stays usable.
    if (!scelta.isEmpty())
        apri(scelta);
}

void TfrmUnione::btnScegliFileClick() {
    const QString scelta = DialogoFile::Apri(
        this, QStringLiteral("Scegliere la copia da unire"),
        {QStringLiteral("Copie di sicurezza e file delle schede (*.zip *.pro)"), QStringLiteral("Tutti i file (*)")},
        false, CopieDelProgramma::Leggi().cartella);
    if (!scelta.isEmpty())
        apri(scelta);
}

// The new copy passes through reading, the key if it is encrypted and the identity question before
// confronta runs. A refusal at any step returns with m_sorgente null and m_confrontato false, so
// btnUnisciClick has nothing it could write.
void TfrmUnione::apri(const QString &percorso) {
    if (Messaggi::SolaLettura())
        return;
    // The old comparison is dropped before the new copy is read, and the views are redrawn from
    // the emptied state. Otherwise a failed read would leave the previous copy's cards listed and
    // ready to merge.
    m_confrontato = false;
    m_confronto = Unione::Confronto{};
    m_sorgente.reset();
    mostraRiepilogo();
    mostraConflitto(-1);
    // Held in a local until every check has passed; the early returns below then discard it
    // without touching m_sorgente.
    auto sorgente = std::make_unique<Unione::Sorgente>();
    const QString archivio = Programma::Cartella().percorso();
    Unione::Esito esito;
    // The work fills esito and sorgente by reference, and both are read straight after, so this
    // code relies on Esegui returning only once the work has ended.
    LavoroInCorso::Esegui(
        this, Titolo, QStringLiteral("Lettura della copia in corso..."), [&](LavoroInCorso::Stato &s) {
            esito = Unione::Apri(percorso, archivio, IdentitaArchivio::Leggi(archivio), *sorgente, s.avanzamento());
        });
    // Shown before the outcome is known, so the path is visible behind the password request; each
    // refusal below has to put the label back.
    lblSorgente->setText(QDir::toNativeSeparators(percorso));
    // Another copy encrypted on its own: its password, or its recovery key, opens it.
    if (esito.errore == Unione::Errore::Cifrata && apriCifrata(sorgente->carte))
        esito = {};
    // When apriCifrata succeeds, esito has been replaced by an empty Esito, which counts as
    // success. Apri must therefore have filled in sorgente->carte even when it answers Cifrata,
    // because the key is looked for through that path.
    if (!esito.riuscito()) {
        // Cifrata at this point means that the password window opened no key. The user has just
        // left that window, so no further message follows.
        if (esito.errore != Unione::Errore::Cifrata)
            Messaggi::Avviso(spiega(esito));
        lblSorgente->setText(QStringLiteral("Nessuna copia scelta."));
        return;
    }
    // A synchronising program's conflict copy beside the card file is this archive's own.
    const bool conflittoQui =
        sorgente->genere == Unione::Genere::FileSchede && Unione::CopieInConflitto(archivio).contains(sorgente->carte);
    // The question is asked only when both signs of origin are absent. A lone card file without
    // identity that is among this archive's conflict copies goes through unasked; the same file
    // taken from another folder needs a yes.
    if (sorgente->identita == Unione::Sorgente::Identita::Nessuna && !conflittoQui
        && !Messaggi::ConfermaPrudente(
            QStringLiteral("La copia scelta non dice di quale archivio è (per esempio un file delle schede da solo, o "
                           "una copia fatta da una versione precedente del programma).\n\nUnirla soltanto se è "
                           "davvero una copia di questo archivio: una scheda diversa nelle due copie sarà mostrata "
                           "come conflitto, da decidere. Continuare?"))) {
        lblSorgente->setText(QStringLiteral("Nessuna copia scelta."));
        return;
    }
    // Ownership must pass to the member before confronta, which dereferences m_sorgente without
    // testing it.
    m_sorgente = std::move(sorgente);
    confronta();
}

// Only whether a key came back is reported; apri uses a true result to turn the Cifrata outcome
// into success.
bool TfrmUnione::apriCifrata(const QString &carteLa) {
    return TfrmChiediPassword::ApriChiave(
               this, QStringLiteral("L'altra copia è cifrata"),
               QStringLiteral("Le schede della copia scelta sono cifrate con una chiave diversa da quella di questo "
                              "archivio (quella copia è stata cifrata per conto suo). Immettere la password che ha "
                              "quella copia, oppure la sua chiave di recupero."),
               carteLa)
           != nullptr;
}

// Runs from apri and again from btnUnisciClick when the cards have changed since the last
// comparison. It needs m_sorgente set, and reads this archive's cards afresh each time.
void TfrmUnione::confronta() {
    Unione::Esito esito;
    const bool finito = LavoroInCorso::Esegui(
        this, Titolo, QStringLiteral("Confronto delle schede in corso..."), [&](LavoroInCorso::Stato &s) {
            esito = Unione::Confronta(carte(), *m_sorgente, m_confronto, s.avanzamento());
        });
    // Either sign of failure is enough: the work may be stopped without an error in esito, or
    // finish with one. A plain interruption gets a quiet status line, the rest a warning.
    if (!finito || !esito.riuscito()) {
        if (esito.errore != Unione::Errore::Interrotta)
            Messaggi::Avviso(spiega(esito));
        else
            Annunci::Stato(panInfo, QStringLiteral("Confronto interrotto: nulla è cambiato."));
        // Confronta writes straight into the member, so a stopped run could leave it half filled;
        // it is emptied before the summary is drawn.
        m_confronto = Unione::Confronto{};
        mostraRiepilogo();
        return;
    }
    m_confrontato = true;
    mostraRiepilogo();
    // Called without looking whether there are conflicts, so mostraConflitto has to accept index 0
    // with an empty list, just as it accepts -1 elsewhere.
    mostraConflitto(0);
    const Unione::Confronto &c = m_confronto;
    const QLocale italiano(QLocale::Italian);
    // The button's state stands in for a count of what can be merged, so it must be up to date by
    // this line.
    if (!btnUnisci->isEnabled()) {
        Annunci::Stato(panInfo, QStringLiteral("Nell'altra copia non c'è nulla di nuovo: non c'è nulla da unire."));
        btnAnnulla->setFocus();
    } else {
        // Cards in entrambe are counted with the additions. With 3 prese, 2 aggiunte, 1 entrambe
        // and 4 conflitti the line reports 3 to take, 3 to add and 4 in conflict.
        Annunci::Stato(panInfo, QStringLiteral("Confronto fatto. Da prendere: %1; da aggiungere: %2; in conflitto: "
                                               "%3. Nulla è ancora cambiato.")
                                    .arg(CopieDelProgramma::Schede(qint64(c.prese.size())),
                                         CopieDelProgramma::Schede(qint64(c.aggiunte.size() + c.entrambe.size())),
                                         CopieDelProgramma::Schede(qint64(c.conflitti.size()))));
        (c.conflitti.empty() ? static_cast<QWidget *>(btnUnisci) : grdConfronto)->setFocus();
    }
    // A lone card file gets just a status line as long as this archive has its own history. If the
    // history is missing here, even a lone file falls to the warning, whose wording looks at
    // storicoQui first.
    if (m_sorgente->genere == Unione::Genere::FileSchede && c.storicoQui)
        Annunci::Stato(panInfo,
                       QStringLiteral("Un file delle schede da solo non ha le versioni precedenti: ogni scheda "
                                      "cambiata in entrambe le copie è un conflitto da decidere."));
    else if (!c.storicoQui || !c.storicoLa)
        Messaggi::Avviso(QStringLiteral("Attenzione: %1 le versioni precedenti delle schede (file Storico.pro), o "
                                        "il file è danneggiato.\n\nSenza di esse non si può sapere quale delle due "
                                        "copie ha cambiato una scheda: ogni scheda diversa è mostrata come conflitto, "
                                        "da decidere.")
                             .arg(c.storicoQui ? QStringLiteral("nell'altra copia mancano")
                                               : QStringLiteral("in questo archivio mancano")));
}

// The choices are counted first, then backup and write run as one job, and the outcomes are read
// in that order: backup, then merge. m_unito becomes true only after both have succeeded.
void TfrmUnione::btnUnisciClick() {
    // After a write m_confronto still holds the same cards, so without the m_unito test a second
    // click would merge them again.
    if (!m_confrontato || m_unito || Messaggi::SolaLettura())
        return;
    // Example: 2 prese, 1 aggiunta, no entrambe, and three conflicts set to PrendiLAltra,
    // TieniQuesta and DaDecidere give daScrivere 3 + 1 = 4 and daDecidere 1. Each comparison adds
    // 0 or 1.
    qint64 daDecidere = 0,
           daScrivere = qint64(m_confronto.prese.size() + m_confronto.aggiunte.size() + m_confronto.entrambe.size());
    for (const Unione::Conflitto &k : m_confronto.conflitti) {
        daDecidere += k.scelta == Unione::Scelta::DaDecidere;
        daScrivere += k.scelta == Unione::Scelta::PrendiLAltra || k.scelta == Unione::Scelta::TieniEntrambe;
    }
    if (daDecidere > 0
        && !Messaggi::Conferma(QStringLiteral("Restano %1 conflitti da decidere: quelle schede restano come sono in "
                                              "questo archivio.\n\nUnire comunque?")
                                   .arg(QLocale(QLocale::Italian).toString(daDecidere))))
        return;
    // Leaving here keeps a merge without effect from creating a backup copy.
    if (daScrivere == 0) {
        Messaggi::Semplice(QStringLiteral("Con queste scelte tutte le schede restano come sono: non c'è nulla da "
                                          "scrivere."));
        return;
    }
    // Declared outside the job because its folder, time and identity are needed again by Conserva.
    Copie::Richiesta copia = CopieDelProgramma::Richiesta(Copie::Motivo::PrimaDellUnione);
    Copie::Esito esitoCopia;
    Unione::Risultato risultato;
    Unione::Esito esito;
    LavoroInCorso::Esegui(this, Titolo, QStringLiteral("Unione in corso..."), [&](LavoroInCorso::Stato &s) {
        // Scrivi receives the backup as a function and calls it itself. A failed backup is passed
        // back as Interrotta, so that the merge is given up, while the real reason stays in
        // esitoCopia.
        esito = Unione::Scrivi(
            carte(), *m_sorgente, m_confronto, risultato,
            [&] {
                copia.avanzamento = s.avanzamento();
                esitoCopia = Copie::Crea(copia);
                return esitoCopia.riuscito() ? Unione::Esito{} : Unione::Esito{Unione::Errore::Interrotta, {}};
            },
            s.avanzamento());
    });
    if (!esitoCopia.riuscito()) {
        Messaggi::Avviso(CopieDelProgramma::Spiega(esitoCopia, QStringLiteral("la copia di sicurezza che precede "
                                                                              "l'unione")));
        return;
    }
    // Placed before the test of esito, so it also runs when the backup was made but the merge then
    // failed.
    Copie::Conserva(copia.cartellaCopie, copia.adesso, copia.identita);
    if (!esito.riuscito()) {
        Messaggi::Avviso(spiega(esito));
        // The source is still open, so only the comparison is repeated. Nothing is written until
        // the user presses the button again.
        if (esito.errore == Unione::Errore::Cambiato)
            confronta();
        return;
    }
    m_unito = true;
    mostraRisultato(risultato);
    QString testo = QStringLiteral("Unione completata. Prese dall'altra copia: %1; aggiunte in fondo: %2.\n\n"
                                   "Per annullarla, ripristinare la copia di sicurezza creata subito prima (%3).")
                        .arg(CopieDelProgramma::Schede(qint64(risultato.prese.size())),
                             CopieDelProgramma::Schede(qint64(risultato.aggiunte.size())),
                             QFileInfo(esitoCopia.percorso).fileName());
    // Only a card file lying in the same folder as this archive's own is renamed; one chosen from
    // elsewhere stays untouched. This comes after the write, so the copy keeps its name until its
    // cards are in.
    if (m_sorgente->genere == Unione::Genere::FileSchede
        && QFileInfo(m_sorgente->carte).absolutePath() == QFileInfo(carte()).absolutePath()) {
        // An empty result means the rename failed. The merge stands all the same, and only the
        // closing sentence differs.
        const QString messo = Unione::MettiDaParte(m_sorgente->carte);
        testo += messo.isEmpty() ? QStringLiteral("\n\nLa copia in conflitto %1 non ha potuto essere rinominata: "
                                                  "resta dov'è.")
                                       .arg(QFileInfo(m_sorgente->carte).fileName())
                                 : QStringLiteral("\n\nLa copia in conflitto è stata messa da parte con il nome "
                                                  "%1; si può eliminare quando non serve più.")
                                       .arg(QFileInfo(messo).fileName());
    }
    Messaggi::Semplice(testo);
    btnAnnulla->setFocus();
}

// Written cards come from r, but those left alone come from m_confronto, which must still hold the
// comparison and the user's choices.
void TfrmUnione::mostraRisultato(const Unione::Risultato &r) {
    const QLocale italiano(QLocale::Italian);
    QStringList aggiunte;
    // The list is capped, the count is not: with 250 additions the row shows 250, then 200 pairs
    // such as "12 → 340" and an ellipsis.
    for (std::size_t k = 0; k < r.aggiunte.size() && k < 200; ++k)
        aggiunte << QStringLiteral("%1 → %2").arg(italiano.toString(r.aggiunte[k].la),
                                                  italiano.toString(r.aggiunte[k].qui));
    if (r.aggiunte.size() > 200)
        aggiunte << QStringLiteral("…");
    std::vector<QStringList> righe = {
        {QStringLiteral("Prese dall'altra copia"), italiano.toString(qint64(r.prese.size())),
         Messaggi::NumeriDiSchede(r.prese, 200)},
        {QStringLiteral("Aggiunte in fondo (numero là → qui)"), italiano.toString(qint64(r.aggiunte.size())),
         aggiunte.join(QStringLiteral(", "))},
    };
    // Starts from a copy of tenute and adds the conflicts kept or left undecided. With tenute {7},
    // conflict 3 undecided and conflict 5 taken from the other copy, the row lists 3 and 7.
    std::vector<int> rimaste = m_confronto.tenute;
    for (const Unione::Conflitto &k : m_confronto.conflitti)
        if (k.scelta == Unione::Scelta::TieniQuesta || k.scelta == Unione::Scelta::DaDecidere)
            rimaste.push_back(k.numero);
    // The conflicts were appended after tenute, so the numbers need sorting to read in ascending
    // order.
    std::sort(rimaste.begin(), rimaste.end());
    righe.push_back({QStringLiteral("Diverse, rimaste come sono qui"), italiano.toString(qint64(rimaste.size())),
                     Messaggi::NumeriDiSchede(rimaste, 200)});
    if (!r.allegatiRinominati.isEmpty())
        righe.push_back({QStringLiteral("Allegati con un nome nuovo"), italiano.toString(r.allegatiRinominati.size()),
                         r.allegatiRinominati.join(QStringLiteral(", "))});
    if (!r.allegatiMancanti.isEmpty())
        righe.push_back({QStringLiteral("Allegati che mancavano anche nell'altra copia"),
                         italiano.toString(r.allegatiMancanti.size()), r.allegatiMancanti.join(QStringLiteral(", "))});
    m_riepilogo->imposta({QStringLiteral("Fatto"), QStringLiteral("Quante"), QStringLiteral("Numeri")},
                         std::move(righe));
    // Comes before the table and label are set, since a later call could replace the closing text
    // with its own.
    mostraConflitto(-1);
    m_modelloConfronto->imposta({}, {});
    lblConflitto->setText(QStringLiteral("L'unione è stata scritta."));
    Annunci::Stato(panInfo, QStringLiteral("Unione completata. Prese: %1; aggiunte: %2.")
                                .arg(CopieDelProgramma::Schede(qint64(r.prese.size())),
                                     CopieDelProgramma::Schede(qint64(r.aggiunte.size()))));
}

QString TfrmUnione::spiega(const Unione::Esito &e) const {
    using Unione::Errore;
    // Left off the disk-full and write-failure messages, which already say in their own words that
    // the archive is as it was.
    const QString nessunCambio = QStringLiteral("\n\nL'archivio non è stato modificato.");
    const QString dettaglio = e.dettaglio.isEmpty() ? QString() : QStringLiteral("\n\n(%1)").arg(e.dettaglio);
    // There is no default branch, so a compiler can warn when a new Errore value lacks a text; the
    // empty return after the switch covers a value outside the list.
    switch (e.errore) {
    // Nessuno shares this text because confronta also comes here when the job did not finish but
    // esito holds no error.
    case Errore::Nessuno:
    case Errore::Interrotta:
        return QStringLiteral("Operazione interrotta: nulla è stato cambiato.");
    case Errore::NonTrovata:
        return QStringLiteral("Attenzione: la copia scelta non si trova o non può essere letta (un disco non "
                              "collegato?).")
               + dettaglio + nessunCambio;
    case Errore::NonUnArchivio:
        return QStringLiteral("Attenzione: quanto scelto non è un archivio di Varnelio, né una sua copia di "
                              "sicurezza, né un file delle schede.")
               + nessunCambio;
    case Errore::Danneggiata:
        return QStringLiteral("Attenzione: la copia scelta è danneggiata o incompleta e non può essere unita.")
               + dettaglio + nessunCambio;
    case Errore::AltroArchivio:
        return QStringLiteral("Attenzione: la copia scelta è di un altro archivio; si possono unire soltanto le "
                              "copie di questo stesso archivio.\n\nPer portarne le schede qui, esportarle da "
                              "quell'archivio e usare «Importa schede».")
               + nessunCambio;
    case Errore::StessoArchivio:
        return QStringLiteral("Attenzione: la copia scelta è questo stesso archivio.") + nessunCambio;
    case Errore::Lettura:
        return QStringLiteral("Attenzione: un file delle schede non può essere letto.") + dettaglio + nessunCambio;
    case Errore::DiscoPieno:
        return QStringLiteral("Attenzione: l'unione non è riuscita perché il disco è pieno: l'archivio è rimasto "
                              "esattamente com'era.");
    case Errore::Scrittura:
        return QStringLiteral("Attenzione: l'unione non è riuscita: l'archivio è rimasto esattamente com'era.")
               + dettaglio;
    case Errore::ArchivioInUso:
        return QStringLiteral("Attenzione: un'altra copia del programma sta scrivendo in questo archivio (per "
                              "esempio un'importazione). Riprovare quando avrà finito.")
               + nessunCambio;
    // apri handles Cifrata without a message, so this text serves an outcome from the comparison
    // or the write.
    case Errore::Cifrata:
        return QStringLiteral("Attenzione: la copia scelta è cifrata e la sua chiave non è aperta.") + nessunCambio;
    // The promise to repeat the comparison is kept by btnUnisciClick, which calls confronta right
    // after showing this; the two must change together.
    case Errore::Cambiato:
        return QStringLiteral("Attenzione: dopo il confronto una scheda di questo archivio è stata salvata, o "
                              "l'altra copia è cambiata: il confronto viene ripetuto, poi si può unire di nuovo.")
               + nessunCambio;
    }
    return {};
}

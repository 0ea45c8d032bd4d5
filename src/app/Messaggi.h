#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>

#include <vector>

// Every message of the program goes through here, with one of the five kinds.
// Warning, error and information offer OK and Cancel, confirmation Yes and No,
// the plain message OK alone.
class Messaggi {
public:
    enum class Tipo { Avviso, Errore, Informazione, Conferma, Semplice };

    static QMessageBox::StandardButton Mostra(Tipo tipo, const QString &testo,
                                              QMessageBox::StandardButton predefinito = QMessageBox::NoButton);
    static void Avviso(const QString &testo) { Mostra(Tipo::Avviso, testo); }
    static void Errore(const QString &testo) { Mostra(Tipo::Errore, testo); }
    static void Informazione(const QString &testo) { Mostra(Tipo::Informazione, testo); }
    static void Semplice(const QString &testo) { Mostra(Tipo::Semplice, testo); }
    // Goes on unless the answer is No.
    static bool Conferma(const QString &testo) { return Mostra(Tipo::Conferma, testo) != QMessageBox::No; }
    // For a step that is hard to take back: No is the default (Return and Escape answer
    // it), and only Yes goes on.
    static bool ConfermaPrudente(const QString &testo) {
        return Mostra(Tipo::Conferma, testo, QMessageBox::No) == QMessageBox::Yes;
    }

    // Card numbers as a message lists them: "1, 2, 1.234", the first massimo only, then "… e altre N".
    static QString NumeriDiSchede(const std::vector<int> &numeri, std::size_t massimo);

    // The card file cannot be reached: the card window's error box, the find window's notice.
    static const QString AccessoArchivio;
    // Before anything is written to the archive folder: when it may only be read (a CD, a
    // read-only share), says so and answers true.
    static bool SolaLettura();

    // Test seam: while recording, no dialog opens; each message is recorded and answered
    // with the next queued answer, or with its first button when none is queued.
    struct Mostrato {
        Tipo tipo;
        QString testo;
        QMessageBox::StandardButtons pulsanti;
    };
    static void Registra(bool attivo);
    static void AccodaRisposta(QMessageBox::StandardButton risposta);
    static QList<Mostrato> Mostrati();
    static void Azzera();

private:
    static QMessageBox::StandardButtons Pulsanti(Tipo tipo);
};

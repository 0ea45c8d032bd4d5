/*
 * Builds and shows the program's message boxes, and can record them in place of opening them. Each
 * message passes through Mostra, which takes the buttons and first answer from its kind, then
 * either opens a modal box or, while recording, notes the message and answers from a queue. The
 * switch, the queue and the notes live in one registry shared by the static methods. Turn
 * recording on before queuing answers, since switching it either way empties both lists.
 */
#include "Messaggi.h"

#include "Programma.h"

#include <QApplication>
#include <QLocale>

namespace {

struct RegistroMessaggi {
    bool attivo = false;
    QList<QMessageBox::StandardButton> risposte;
    QList<Messaggi::Mostrato> mostrati;
};

RegistroMessaggi &registroMessaggi() {
    static RegistroMessaggi r;
    return r;
}

QMessageBox::Icon icona(Messaggi::Tipo tipo) {
    switch (tipo) {
    case Messaggi::Tipo::Avviso:
        return QMessageBox::Warning;
    case Messaggi::Tipo::Errore:
        return QMessageBox::Critical;
    case Messaggi::Tipo::Informazione:
        return QMessageBox::Information;
    case Messaggi::Tipo::Conferma:
        return QMessageBox::Question;
    case Messaggi::Tipo::Semplice:
        break;
    }
    return QMessageBox::NoIcon;
}

QString titolo(Messaggi::Tipo tipo) {
    switch (tipo) {
    case Messaggi::Tipo::Avviso:
        return QStringLiteral("Attenzione");
    case Messaggi::Tipo::Errore:
        return QStringLiteral("Errore");
    case Messaggi::Tipo::Informazione:
        return QStringLiteral("Informazione");
    case Messaggi::Tipo::Conferma:
        return QStringLiteral("Conferma");
    case Messaggi::Tipo::Semplice:
        break;
    }
    return QStringLiteral("Varnelio");
}

// Line breaks written as line feed then carriage return are one break on screen.
QString perLoSchermo(QString testo) {
    // The break doubled in AccessoArchivio, "\n\r\n\r", becomes "\n\n": one blank line.
    testo.replace(QLatin1String("\n\r"), QLatin1String("\n"));
    testo.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return testo;
}

} // namespace

const QString Messaggi::AccessoArchivio =
    QStringLiteral("Attenzione: il sistema non permette di accedere all'archivio.\n\r\n\r"
                   "Accertarsi di possedere i privilegi di scrittura nella cartella di installazione del programma.");

QString Messaggi::NumeriDiSchede(const std::vector<int> &numeri, std::size_t massimo) {
    const QLocale italiano(QLocale::Italian);
    QStringList t;
    for (std::size_t k = 0; k < numeri.size() && k < massimo; ++k)
        t << italiano.toString(numeri[k]);
    // The test also keeps the unsigned subtraction from wrapping. With 1, 2, 1234 and massimo 2
    // the text is "1, 2, … e altre 1"; an empty list gives an empty text.
    if (numeri.size() > massimo)
        t << QStringLiteral("… e altre %1").arg(italiano.toString(qint64(numeri.size() - massimo)));
    return t.join(QStringLiteral(", "));
}

bool Messaggi::SolaLettura() {
    if (!Programma::SolaLettura())
        return false;
    // The box's answer is dropped, so Cancel changes nothing; while recording, this notice still
    // uses up one queued answer.
    Avviso(QStringLiteral("Attenzione: l'archivio si trova in una cartella di sola lettura (per esempio un CD o una "
                          "cartella condivisa protetta).\n\nLe schede possono essere consultate, cercate, stampate ed "
                          "esportate, ma nulla può essere modificato."));
    return true;
}

QMessageBox::StandardButtons Messaggi::Pulsanti(Tipo tipo) {
    switch (tipo) {
    case Tipo::Conferma:
        return QMessageBox::Yes | QMessageBox::No;
    case Tipo::Semplice:
        return QMessageBox::Ok;
    default:
        // Warning, error and information end here; Mostra's fallback of OK relies on every kind
        // but Conferma offering it.
        return QMessageBox::Ok | QMessageBox::Cancel;
    }
}

QMessageBox::StandardButton Messaggi::Mostra(Tipo tipo, const QString &testo, QMessageBox::StandardButton predefinito) {
    const QMessageBox::StandardButtons pulsanti = Pulsanti(tipo);
    const QMessageBox::StandardButton primo = predefinito != QMessageBox::NoButton ? predefinito
                                              : tipo == Tipo::Conferma             ? QMessageBox::Yes
                                                                                   : QMessageBox::Ok;
    RegistroMessaggi &r = registroMessaggi();
    if (r.attivo) {
        // The text is kept as the caller passed it, before perLoSchermo, so a recorded
        // AccessoArchivio still has its "\n\r".
        r.mostrati.append({tipo, testo, pulsanti});
        return r.risposte.isEmpty() ? primo : r.risposte.takeFirst();
    }
    QMessageBox box(icona(tipo), titolo(tipo), perLoSchermo(testo), pulsanti, QApplication::activeWindow());
    // Otherwise Qt would guess the format, and a text that looks like HTML would lose its tags.
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(primo);
    if (predefinito != QMessageBox::NoButton)
        box.setEscapeButton(predefinito);
    return QMessageBox::StandardButton(box.exec());
}

void Messaggi::Registra(bool attivo) {
    registroMessaggi().attivo = attivo;
    // Stopping also clears, so read Mostrati before Registra(false).
    Azzera();
}

void Messaggi::AccodaRisposta(QMessageBox::StandardButton risposta) { registroMessaggi().risposte.append(risposta); }

QList<Messaggi::Mostrato> Messaggi::Mostrati() { return registroMessaggi().mostrati; }

void Messaggi::Azzera() {
    registroMessaggi().mostrati.clear();
    registroMessaggi().risposte.clear();
}

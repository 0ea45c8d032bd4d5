/*
 * Cleans an edit box's text as it changes: validate() rewrites text and cursor in place, and the
 * dropped characters travel by signal to the label given to applica().
 */
#include "FiltroCodifica.h"

#include "Testo.h"
#include "Windows1252.h"

#include <QLabel>
#include <QLineEdit>

FiltroCodifica::FiltroCodifica(QLineEdit *casella) : QValidator(casella) {}

FiltroCodifica *FiltroCodifica::applica(QLineEdit *casella, QLabel *rigaStato) {
    auto *filtro = new FiltroCodifica(casella);
    casella->setValidator(filtro);
    connect(filtro, &FiltroCodifica::rifiutati, rigaStato, [rigaStato](const QString &caratteri) {
        rigaStato->setText(Messaggio(caratteri));
        if (!rigaStato->wordWrap()) // a status line grows with its text; a notice keeps its place
            rigaStato->adjustSize();
    });
    return filtro;
}

QString FiltroCodifica::Messaggio(const QString &rifiutati) {
    // Counts code points, so one character made of two UTF-16 units still gets the singular
    // wording.
    return (rifiutati.toUcs4().size() == 1 ? QStringLiteral("Il carattere %1 non è stato accettato")
                                           : QStringLiteral("I caratteri %1 non sono stati accettati"))
               .arg(Windows1252::NomeCaratteri(rifiutati))
           + QStringLiteral(": l'archivio può contenere solo i caratteri dell'alfabeto latino occidentale.");
}

QValidator::State FiltroCodifica::validate(QString &testo, int &cursore) const {
    const QString perUnaRiga = Testo::SuUnaRiga(testo);
    QString scartati;
    const QString accettato = Windows1252::filtra(perUnaRiga, &scartati);
    // With "aXb", the cursor at 2 and X refused, the prefix "aX" filters to "a" and the cursor
    // becomes 1.
    if (accettato != testo) {
        // The cursor stays after what was typed, less what was left out before it.
        cursore = int(Windows1252::filtra(perUnaRiga.left(cursore)).size());
        testo = accettato;
    }
    // The filter ran on the one-line text, so a converted line break alone sends no message.
    if (!scartati.isEmpty())
        Q_EMIT rifiutati(scartati);
    // Invalid would make the box drop the whole edit, accepted characters included.
    return Acceptable;
}

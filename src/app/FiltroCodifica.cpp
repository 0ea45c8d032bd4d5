#include "FiltroCodifica.h"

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
    const QList<uint> caratteri = rifiutati.toUcs4();
    // One character is also named by its code, in case the font cannot draw it.
    const QString nome =
        caratteri.size() == 1
            ? QStringLiteral("«%1» (U+%2)")
                  .arg(rifiutati, QString::number(caratteri.front(), 16).toUpper().rightJustified(4, u'0'))
            : QStringLiteral("«%1»").arg(rifiutati);
    return (caratteri.size() == 1 ? QStringLiteral("Il carattere %1 non è stato accettato")
                                  : QStringLiteral("I caratteri %1 non sono stati accettati"))
               .arg(nome)
           + QStringLiteral(": l'archivio può contenere solo i caratteri dell'alfabeto latino occidentale.");
}

QValidator::State FiltroCodifica::validate(QString &testo, int &cursore) const {
    QString perUnaRiga = testo;
    for (QChar &c : perUnaRiga)
        if (c == u'\r' || c == u'\n' || c == u'\t')
            c = u' ';
    QString scartati;
    const QString accettato = Windows1252::filtra(perUnaRiga, &scartati);
    if (accettato != testo) {
        // The cursor stays after what was typed, less what was left out before it.
        cursore = int(Windows1252::filtra(perUnaRiga.left(cursore)).size());
        testo = accettato;
    }
    if (!scartati.isEmpty())
        Q_EMIT rifiutati(scartati);
    return Acceptable;
}

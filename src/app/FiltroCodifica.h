#pragma once

#include <QValidator>

class QLabel;
class QLineEdit;

// A box whose text goes into the card file or "Archivio.ini" takes only what those files
// can hold, so that what is saved is always what the window shows. A character the code
// page lacks, typed or pasted, is left out and named in the status line; a pasted line
// break becomes a blank, since the box holds one line.
class FiltroCodifica : public QValidator {
    Q_OBJECT

public:
    static FiltroCodifica *applica(QLineEdit *casella, QLabel *rigaStato);

    // The status line's words for the refused characters.
    static QString Messaggio(const QString &rifiutati);

    State validate(QString &testo, int &cursore) const override;

Q_SIGNALS:
    void rifiutati(const QString &caratteri) const;

private:
    explicit FiltroCodifica(QLineEdit *casella);
};

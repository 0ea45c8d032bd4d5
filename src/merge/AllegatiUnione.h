#pragma once

#include "DepositoAllegati.h"
#include "Scheda.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

namespace Unione {

// The attached files of the cards a merge takes or adds: copied from the source's
// attachments folder into a folder of their own beside this archive's files before the
// merge is noted, then linked into the attachments folder under the card file's lock,
// never over a file. A name this archive already uses for another file gets a free name
// ("nome (2).pdf"), and the card is given it; the same file under the same name is not
// copied again. Each side keeps its files in its own format: a file comes across opened
// and sealed again as needed.
class AllegatiUnione {
public:
    // carte: this archive's card file; the copies wait in a folder beside it, made here and
    // removed with this object (unless an undo still needs it).
    AllegatiUnione(DepositoAllegati sorgente, DepositoAllegati destinazione, const QString &carte);
    ~AllegatiUnione();
    AllegatiUnione(const AllegatiUnione &) = delete;
    AllegatiUnione &operator=(const AllegatiUnione &) = delete;

    // Copies what the card's attachments need (each file once); false with errno set.
    bool prepara(const TScheda &scheda);
    // The card with its attachments' names as they are here.
    void rinomina(TScheda &scheda) const;
    // Every copied file into the attachments folder, flushed; false with errno set
    // (EEXIST: a name taken meanwhile).
    bool collega() const;

    const std::vector<QByteArray> &creati() const { return m_creati; }
    const QStringList &rinominati() const { return m_rinominati; }
    const QStringList &mancanti() const { return m_mancanti; }

private:
    bool copia(const QString &nome, QString &qui);

    DepositoAllegati m_sorgente, m_destinazione;
    QString m_inArrivo, m_carte;
    bool m_stessaCartella = false;
    QHash<QString, QString> m_nomi; // the source's name -> the name here
    std::vector<QByteArray> m_creati;
    QStringList m_rinominati, m_mancanti;
};

} // namespace Unione

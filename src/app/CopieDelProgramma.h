#pragma once

#include "Copie.h"

#include <QDateTime>
#include <QString>

class QWidget;

// The backup copies as the windows use them: their settings (a section of their own in
// "Archivio.ini"), a copy made with the progress window, the automatic copy at closing,
// the start screen's reminder, and the texts of their failures.
namespace CopieDelProgramma {

struct Impostazioni {
    QString cartella;
    bool automatica = true;
    QDateTime ultimoErrore; // of the last automatic copy; invalid when it went well
};
Impostazioni Leggi();
// False when "Archivio.ini" could not be written; the message is said.
bool Scrivi(const Impostazioni &impostazioni);
QString CartellaPredefinita();
QString NomeArchivio();

// A copy of this program's archive, made now: its folder, the copies folder set, its name
// and identity (made first when it has none).
Copie::Richiesta Richiesta(Copie::Motivo motivo);
// Whether a copy is of this program's archive.
bool DiQuestoArchivio(const Copie::Manifesto &manifesto);

// The newest copy of this program's archive in the copies folder set, as a message names
// it ("la copia del 16/12/2026 10:15, «nome.zip», nella cartella …"), preferring an
// encrypted one when cifrata; empty when there is none.
QString PiuRecente(bool cifrata);
// What to say of an encrypted archive whose card file is not sealed (damaged, or a plain
// one put in its place): nothing is read or written, and the copy to restore.
QString SchedeNonCifrate();

// Makes one copy beside a progress window that can stop it; says nothing itself.
Copie::Esito Crea(QWidget *proprietario, Copie::Motivo motivo);
// The Italian text of a failure, for a message box.
QString Spiega(const Copie::Esito &esito, const QString &cosa);
// A copy's time and number of cards as the windows write them ("16/12/2026 10:15", "1 scheda").
QString Quando(const QDateTime &quando);
QString Schede(qint64 schede);
inline const QString Titolo = QStringLiteral("Varnelio - Copie di sicurezza");

// At closing: a copy when the archive changed since the newest good one and the setting
// asks for it; a failure is remembered for the reminder.
void AllaChiusura();

// The start screen's line, short for its corner, and what it means in full: empty when
// all is well.
struct Promemoria {
    QString breve, completo;
};
Promemoria DaRicordare(const QDateTime &adesso);

} // namespace CopieDelProgramma

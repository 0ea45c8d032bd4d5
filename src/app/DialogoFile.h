#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Picking a file to open or to save: the platform's file dialog. Tests queue the names the dialog
// would give instead (an empty name: the user cancelled).
namespace DialogoFile {

// The chosen file's full path, or the empty text when cancelled. Each filter reads as
// its text; nascondiModelli hides the patterns after it, for a text that names them
// itself.
QString Apri(QWidget *proprietario, const QString &titolo, const QStringList &filtri, bool nascondiModelli = false,
            const QString &inizio = {});

// Where to save a new file, proposed under nome; the empty text when cancelled.
QString Salva(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri);

// The same, with the type of file chosen among filtri (its index in tipo); a name typed
// without an extension gets the type's.
QString SalvaConTipo(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri,
                     int &tipo);

// A folder (a new one may be made in the dialog), starting in inizio.
QString Cartella(QWidget *proprietario, const QString &titolo, const QString &inizio);

void AccodaRisposta(const QString &percorso);
// The type SalvaConTipo answers with the next name (else the one its extension tells).
void AccodaTipo(int indice);
void Registra(bool attivo);

} // namespace DialogoFile

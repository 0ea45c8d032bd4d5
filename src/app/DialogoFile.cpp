/*
 * Shows the Qt file dialogs and returns the chosen path, or answers from a queue when a test has
 * switched the register on. The register is one object shared by the whole process: Registra turns
 * it on and empties it, AccodaRisposta and AccodaTipo fill it, and the pickers take from its
 * front. Registra must therefore come before the answers are queued.
 */
#include "DialogoFile.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>

namespace {
struct RegistroDialoghi {
    bool attivo = false;
    QStringList risposte;
    QList<int> tipi;
};
RegistroDialoghi &registroDialoghi() {
    // Created at the first call and kept until the program ends, so the pickers and the queueing
    // functions see the same lists.
    static RegistroDialoghi r;
    return r;
}

// The next name a test queued; the empty text (cancelled) when none is left.
QString risposta() {
    return registroDialoghi().risposte.isEmpty() ? QString() : registroDialoghi().risposte.takeFirst();
}

// The extension of a filter's first pattern: "xlsx" of "... (*.xlsx)".
QString estensione(const QString &filtro) {
    // For "Fogli (*.xlsx *.xls)" the text after "(*." is "xlsx *.xls)", and cutting at the first
    // space or bracket leaves "xlsx". A filter without "(*.", such as "Tutti (*)", gives the empty
    // text.
    const qsizetype inizio = filtro.indexOf(QLatin1String("(*."));
    return inizio < 0 ? QString() : filtro.mid(inizio + 3).section(QRegularExpression(QStringLiteral("[ )]")), 0, 0);
}

} // namespace

namespace DialogoFile {

QString Apri(QWidget *proprietario, const QString &titolo, const QStringList &filtri, bool nascondiModelli,
            const QString &inizio) {
    if (registroDialoghi().attivo)
        return risposta();
    QFileDialog dialogo(proprietario, titolo, inizio.isEmpty() ? QDir::homePath() : inizio);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setAcceptMode(QFileDialog::AcceptOpen);
    dialogo.setNameFilters(filtri);
    dialogo.setOption(QFileDialog::HideNameFilterDetails, nascondiModelli);
    dialogo.resize(780, 500); // room for the names, sizes and dates
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().front();
}

namespace {

// The save dialog; with tipo, the type chosen among filtri is told, and a name typed without
// an extension gets that type's (the question about replacing a file then asks about it).
QString salva(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri,
              int *tipo) {
    if (registroDialoghi().attivo) {
        const QString scelto = risposta();
        if (tipo) {
            *tipo = registroDialoghi().tipi.isEmpty() ? -1 : registroDialoghi().tipi.takeFirst();
            // A queued type wins and skips this search. Otherwise the first filter whose extension
            // ends the name is taken: "a.csv" with csv second gives 1. With no match, as for a
            // cancelled dialog, tipo stays -1.
            for (int i = 0; *tipo < 0 && i < filtri.size(); ++i)
                if (scelto.endsWith(u'.' + estensione(filtri[i])))
                    *tipo = i;
        }
        return scelto;
    }
    QFileDialog dialogo(proprietario, titolo, nome);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters(filtri);
    if (tipo) {
        // filterSelected is sent only when the user picks a filter, so the suffix of the first one
        // is set by hand beforehand.
        dialogo.setDefaultSuffix(estensione(filtri.value(0)));
        QObject::connect(&dialogo, &QFileDialog::filterSelected, &dialogo,
                         [&dialogo](const QString &filtro) { dialogo.setDefaultSuffix(estensione(filtro)); });
    }
    dialogo.resize(780, 500);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    // Reached only when a file was accepted: after a cancelled dialog tipo keeps the caller's
    // value, so the returned path has to be checked first. The index is -1 if the dialog's filter
    // is not literally one of filtri.
    if (tipo)
        *tipo = int(filtri.indexOf(dialogo.selectedNameFilter()));
    return dialogo.selectedFiles().front();
}

} // namespace

QString Salva(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri) {
    return salva(proprietario, titolo, nome, filtri, nullptr);
}

QString SalvaConTipo(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri,
                     int &tipo) {
    return salva(proprietario, titolo, nome, filtri, &tipo);
}

QString Cartella(QWidget *proprietario, const QString &titolo, const QString &inizio) {
    if (registroDialoghi().attivo)
        return risposta();
    QFileDialog dialogo(proprietario, titolo, inizio);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.resize(780, 500);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().front();
}

void AccodaRisposta(const QString &percorso) { registroDialoghi().risposte.append(percorso); }

void AccodaTipo(int indice) { registroDialoghi().tipi.append(indice); }

void Registra(bool attivo) {
    registroDialoghi().attivo = attivo;
    // Both queues are emptied when switching on and when switching off, so answers left by one
    // test cannot reach the next.
    registroDialoghi().risposte.clear();
    registroDialoghi().tipi.clear();
}

} // namespace DialogoFile

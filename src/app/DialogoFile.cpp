#include "DialogoFile.h"

#include <QDir>
#include <QFileDialog>

namespace {
struct Registro {
    bool attivo = false;
    QStringList risposte;
};
Registro &registro() {
    static Registro r;
    return r;
}
} // namespace

namespace DialogoFile {

QString Apri(QWidget *proprietario, const QString &titolo, const QStringList &filtri, bool nascondiModelli,
            const QString &inizio) {
    if (registro().attivo)
        return registro().risposte.isEmpty() ? QString() : registro().risposte.takeFirst();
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

QString Salva(QWidget *proprietario, const QString &titolo, const QString &nome, const QStringList &filtri) {
    if (registro().attivo)
        return registro().risposte.isEmpty() ? QString() : registro().risposte.takeFirst();
    QFileDialog dialogo(proprietario, titolo, nome);
    dialogo.setFileMode(QFileDialog::AnyFile);
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setNameFilters(filtri);
    dialogo.resize(780, 500);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().front();
}

QString Cartella(QWidget *proprietario, const QString &titolo, const QString &inizio) {
    if (registro().attivo)
        return registro().risposte.isEmpty() ? QString() : registro().risposte.takeFirst();
    QFileDialog dialogo(proprietario, titolo, inizio);
    dialogo.setFileMode(QFileDialog::Directory);
    dialogo.setOption(QFileDialog::ShowDirsOnly);
    dialogo.resize(780, 500);
    if (dialogo.exec() != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return {};
    return dialogo.selectedFiles().front();
}

void AccodaRisposta(const QString &percorso) { registro().risposte.append(percorso); }

void Registra(bool attivo) {
    registro().attivo = attivo;
    registro().risposte.clear();
}

} // namespace DialogoFile

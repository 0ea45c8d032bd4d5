#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryDir>
#include <QUrl>

#include <functional>
#include <memory>

class QWidget;

// A program folder of its own for each test, the nineteen start-time windows, and the
// seams: messages recorded instead of shown, desktop hand-offs recorded instead of made,
// file dialogs answered from a queue.
class Ambiente {
public:
    Ambiente();
    ~Ambiente();

    QString cartella() const;
    QString file(const char *nome) const;
    void scriviFile(const char *nome, const QByteArray &dati) const;
    QByteArray leggiFile(const char *nome) const;

    QList<QUrl> aperti;

private:
    std::unique_ptr<QTemporaryDir> m_cartella;
    QTemporaryDir m_casa; // the user's home while the test runs: backup copies go there
};

// Acts on the modal window that the next call opens, as soon as it is shown. The action
// is expected to close it; a window still open afterwards is closed to keep the test going.
void QuandoModale(std::function<void(QWidget *)> azione);

// What a screen reader reads of a control: its accessible name, and its description.
QString LettoDaUnoScreenReader(QWidget *controllo);

// The progress window of a work done beside the windows, once it shows (within a few
// seconds), else nullptr.
QWidget *FinestraDiAvanzamento();
// A click on a control, and a key, through the window system as a user's would come: to
// the control's top-level window first, then on to the control.
void ClicVero(QWidget *controllo);
void TastoVero(QWidget *finestra, Qt::Key tasto);

// Runs the event loop until the program ends (true) or a few seconds pass (false).
bool IlProgrammaTermina(std::function<void()> azione);

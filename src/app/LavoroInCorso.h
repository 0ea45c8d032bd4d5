#pragma once

#include <QString>

#include <atomic>
#include <functional>

class QWidget;

// Work that may last (reading a large file, writing many cards), done in a thread of its
// own while the windows go on painting. After a moment a progress window shows, with
// "Interrompi"; meanwhile the other windows take no input, so nothing starts twice.
namespace LavoroInCorso {

// What the work and the window share.
struct Stato {
    std::atomic<qint64> fatto{0}, totale{0}; // for the progress bar, in any unit; totale < 0: unknown
    std::atomic<bool> fermato{false};        // the user pressed "Interrompi"

    // For the work's progress callbacks: records the progress, answers whether to go on.
    std::function<bool(qint64, qint64)> avanzamento() {
        return [this](qint64 f, qint64 t) {
            fatto = f;
            totale = t;
            return !fermato;
        };
    }
};

// Runs lavoro and returns when it has ended; false when the user stopped it (lavoro sees
// fermato and ends as soon as it can).
bool Esegui(QWidget *proprietario, const QString &titolo, const QString &testo,
            const std::function<void(Stato &)> &lavoro);

// Whether a work is going on now (the lock after inactivity waits for it).
bool InCorso();

} // namespace LavoroInCorso

/*
 * Hands each reported outcome to one process-wide callback, or drops it when none is set.
 */
#include "AvvisoRiparazioni.h"

#include <mutex>

namespace AvvisoRiparazioni {

namespace {

std::function<void(Esito, int)> &avviso() {
    static std::function<void(Esito, int)> a;
    return a;
}

std::mutex &guardia() {
    static std::mutex m;
    return m;
}

} // namespace

void AvvisaCon(std::function<void(Esito, int)> a) {
    std::lock_guard<std::mutex> g(guardia());
    avviso() = std::move(a);
}

void Avvisa(Esito esito, int numero) {
    // Still held while the callback runs, so that must not call Avvisa or AvvisaCon: the mutex is
    // not recursive.
    std::lock_guard<std::mutex> g(guardia());
    if (avviso())
        avviso()(esito, numero);
}

} // namespace AvvisoRiparazioni

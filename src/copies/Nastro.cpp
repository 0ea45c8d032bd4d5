/*
 * Passes filled buffers to one worker thread and takes them back for reuse. Three buffers circle
 * from m_vuoti through vuoto, pieno and lavora back to m_vuoti; one mutex guards both queues and
 * the flags, and one condition variable serves both sides.
 */
#include "Nastro.h"

#include <algorithm>

namespace Copie::Interno {

Nastro::Nastro(qint64 byte, Uso uso) : m_uso(std::move(uso)) {
    for (QByteArray &b : m_buffer) {
        b = QByteArray(qsizetype(std::min<qint64>(byte + 1, 1 << 20)), Qt::Uninitialized);
        m_vuoti.push_back(&b);
    }
    // Started last, once the queues the thread works on are ready.
    m_thread = std::thread([this] { lavora(); });
}

Nastro::~Nastro() { concludi(); }

QByteArray *Nastro::vuoto() {
    std::unique_lock lock(m_mutex);
    m_cambiato.wait(lock, [&] { return !m_vuoti.empty() || m_errore; });
    if (m_errore)
        return nullptr;
    QByteArray *b = m_vuoti.front();
    m_vuoti.pop_front();
    return b;
}

void Nastro::pieno(QByteArray *b, qsizetype n) {
    {
        std::lock_guard lock(m_mutex);
        m_pieni.emplace_back(b, n);
    }
    m_cambiato.notify_all();
}

int Nastro::concludi() {
    // Joining only once lets the destructor follow an explicit call.
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_fine = true;
        }
        m_cambiato.notify_all();
        m_thread.join();
    }
    return m_errore;
}

void Nastro::lavora() {
    for (;;) {
        std::pair<QByteArray *, qsizetype> pieno;
        {
            std::unique_lock lock(m_mutex);
            m_cambiato.wait(lock, [&] { return !m_pieni.empty() || m_fine; });
            // The end flag stops the worker only when the queue is empty, so buffers already
            // handed over are still used.
            if (m_pieni.empty())
                return;
            pieno = m_pieni.front();
            m_pieni.pop_front();
        }
        // Run without the lock, so that the other thread can fill the next buffer meanwhile.
        const int esito = m_uso(*pieno.first, pieno.second);
        {
            std::lock_guard lock(m_mutex);
            m_vuoti.push_back(pieno.first);
            if (esito != 0) {
                m_errore = esito;
                m_pieni.clear();
            }
        }
        m_cambiato.notify_all();
        if (esito != 0)
            return;
    }
}

} // namespace Copie::Interno

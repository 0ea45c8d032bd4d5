#pragma once

#include <QByteArray>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Copie::Interno {

// Buffers handed from one thread that fills them to another that uses them, in order,
// through a few buffers of up to 1 MiB (a small file's size and one byte, so that more
// than it promised shows). One thread for the whole file: a thread started for each
// buffer often found itself on the filling core.
class Nastro {
public:
    using Uso = std::function<int(const QByteArray &, qsizetype)>; // 0, or the errno of a failure

    Nastro(qint64 byte, Uso uso);
    ~Nastro();
    Nastro(const Nastro &) = delete;
    Nastro &operator=(const Nastro &) = delete;

    // A buffer to fill; null once a use failed.
    QByteArray *vuoto();
    // The buffer filled with n bytes, handed over.
    void pieno(QByteArray *b, qsizetype n);
    // Waits for the buffers handed over; 0, or the errno of the use that failed.
    int concludi();

private:
    void lavora();

    Uso m_uso;
    QByteArray m_buffer[3];
    std::deque<QByteArray *> m_vuoti;
    std::deque<std::pair<QByteArray *, qsizetype>> m_pieni;
    std::mutex m_mutex;
    std::condition_variable m_cambiato;
    bool m_fine = false;
    int m_errore = 0;
    std::thread m_thread;
};

} // namespace Copie::Interno

#pragma once

#include <cstddef>
#include <memory>

// Memory for large working buffers, aligned to large pages where the system gives them on
// request: touching it costs a page fault per 2 MB, not per 4 KB (on virtual machines the
// faults of a fresh buffer cost more than filling it). Left out of core dumps: it holds
// cards in the clear.
namespace AreaGrande {

void *Prendi(std::size_t dimensione); // throws std::bad_alloc
void Rendi(void *area, std::size_t dimensione);

// A buffer that never moves.
class Area {
public:
    explicit Area(std::size_t dimensione) : m_dati(static_cast<char *>(Prendi(dimensione))), m_dimensione(dimensione) {}
    ~Area() { Rendi(m_dati, m_dimensione); }
    Area(const Area &) = delete;
    Area &operator=(const Area &) = delete;

    char *dati() const { return m_dati; }

private:
    char *m_dati;
    std::size_t m_dimensione;
};

// For containers that may grow large: small ones stay with the usual allocator.
template <class T> struct Allocatore {
    using value_type = T;
    static constexpr std::size_t Soglia = std::size_t(256) << 10;

    Allocatore() = default;
    template <class U> Allocatore(const Allocatore<U> &) {}
    T *allocate(std::size_t n) {
        return n * sizeof(T) < Soglia ? std::allocator<T>().allocate(n) : static_cast<T *>(Prendi(n * sizeof(T)));
    }
    void deallocate(T *p, std::size_t n) {
        if (n * sizeof(T) < Soglia)
            std::allocator<T>().deallocate(p, n);
        else
            Rendi(p, n * sizeof(T));
    }
    template <class U> bool operator==(const Allocatore<U> &) const { return true; }
    template <class U> bool operator!=(const Allocatore<U> &) const { return false; }
};

} // namespace AreaGrande

#include "AreaGrande.h"

#include <cstdint>
#include <new>
#include <sys/mman.h>

namespace AreaGrande {
namespace {

constexpr std::size_t Allineamento = std::size_t(2) << 20;

// Whole large pages: a smaller area would get small ones.
std::size_t arrotondata(std::size_t dimensione) { return (dimensione + Allineamento - 1) & ~(Allineamento - 1); }

} // namespace

void *Prendi(std::size_t richiesta) {
    const std::size_t dimensione = arrotondata(richiesta);
    void *area = ::mmap(nullptr, dimensione + Allineamento, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    char *inizio = static_cast<char *>(area);
    char *allineato = reinterpret_cast<char *>((reinterpret_cast<std::uintptr_t>(inizio) + Allineamento - 1)
                                               & ~(std::uintptr_t(Allineamento) - 1));
    if (allineato > inizio)
        ::munmap(inizio, std::size_t(allineato - inizio));
    ::munmap(allineato + dimensione, std::size_t(inizio + dimensione + Allineamento - (allineato + dimensione)));
    ::madvise(allineato, dimensione, MADV_HUGEPAGE);
    // Cards in the clear (the index, a scan's blocks) never go into a core dump.
    ::madvise(allineato, dimensione, MADV_DONTDUMP);
    return allineato;
}

// The size must be the one asked of Prendi, since the length to unmap is worked out from it again.
void Rendi(void *area, std::size_t dimensione) { ::munmap(area, arrotondata(dimensione)); }

} // namespace AreaGrande

#include "MemoriaCancellata.h"

#include <atomic>
#include <cstring>
#include <malloc.h>
#include <strings.h>

// glibc's own allocator, under the names it keeps for programs that wrap it.
extern "C" {
void __libc_free(void *blocco);
void *__libc_malloc(std::size_t byte);
void *__libc_realloc(void *blocco, std::size_t byte);
}

namespace {

std::atomic<bool> attiva{false};

} // namespace

namespace MemoriaCancellata {

void Attiva() { attiva.store(true, std::memory_order_relaxed); }
__attribute__((noinline)) void CancellaPila() {
    // Far less than any thread's stack, more than the program's deepest work needs.
    unsigned char pila[512 * 1024];
    explicit_bzero(pila, sizeof pila);
    asm volatile("" : : "r"(pila) : "memory");
}

} // namespace MemoriaCancellata

#if defined(__SANITIZE_ADDRESS__)
#define VARNELIO_SENZA_CANCELLAZIONE // the sanitizer's allocator keeps its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer)
#define VARNELIO_SENZA_CANCELLAZIONE
#endif
#endif

#ifndef VARNELIO_SENZA_CANCELLAZIONE
// These replace the C library's for the whole program (its libraries too), as the
// system's linker lets a program do; memory still comes from glibc's allocator.
extern "C" void free(void *blocco) {
    if (blocco && attiva.load(std::memory_order_relaxed))
        explicit_bzero(blocco, malloc_usable_size(blocco));
    __libc_free(blocco);
}

extern "C" void *realloc(void *blocco, std::size_t byte) {
    if (!blocco || !attiva.load(std::memory_order_relaxed))
        return __libc_realloc(blocco, byte);
    if (byte == 0) {
        free(blocco);
        return nullptr;
    }
    const std::size_t usabili = malloc_usable_size(blocco);
    if (byte <= usabili)
        return blocco; // in place: nothing is left behind
    void *nuovo = __libc_malloc(byte);
    if (!nuovo)
        return nullptr;
    std::memcpy(nuovo, blocco, usabili);
    free(blocco);
    return nuovo;
}
#endif

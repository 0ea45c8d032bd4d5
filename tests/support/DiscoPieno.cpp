#include "DiscoPieno.h"

#include <csignal>
#include <cstdlib>

DiscoPieno::DiscoPieno(rlim_t byte) {
    std::signal(SIGXFSZ, SIG_IGN); // a write past the limit fails instead of ending the process
    if (::getrlimit(RLIMIT_FSIZE, &m_prima) != 0)
        std::abort();
    rlimit limite = m_prima;
    limite.rlim_cur = byte;
    if (::setrlimit(RLIMIT_FSIZE, &limite) != 0)
        std::abort();
}

DiscoPieno::~DiscoPieno() {
    if (::setrlimit(RLIMIT_FSIZE, &m_prima) != 0)
        std::abort();
}

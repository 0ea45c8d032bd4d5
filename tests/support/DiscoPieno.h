#pragma once

#include <sys/resource.h>

// A disk that fills up after a few bytes: while this guard lives, no file of the process
// may grow beyond the limit (a write past it fails with EFBIG, as a full disk fails with
// ENOSPC). Needs no mount and no privilege.
class DiscoPieno {
public:
    explicit DiscoPieno(rlim_t byte);
    ~DiscoPieno();
    DiscoPieno(const DiscoPieno &) = delete;
    DiscoPieno &operator=(const DiscoPieno &) = delete;

private:
    rlimit m_prima{};
};

#pragma once

#include <chrono>
#include <poll.h>
#include <vector>

namespace zentrik {

// Descriptors whose readiness ends a wait early: a client's socket that reports an error or a
// hang-up, a stop or cancel event (POLLIN).
using TAbortFds = std::vector<pollfd>;

enum class TLockWait {
    Held,
    // The deadline passed first.
    TimedOut,
    // One of the abort descriptors turned ready first.
    Abandoned,
};

enum class TWake { Ready, Aborted, Elapsed };

// Waits until readyFd (when given) is readable, an abort descriptor turns ready or the time is up;
// a ready readyFd wins over an abort. Shared by the waits for a label file and for the printer.
TWake WaitAny(int readyFd, const TAbortFds& abort, std::chrono::steady_clock::time_point until);

} // namespace zentrik

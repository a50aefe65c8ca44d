/*
 * Blocks in poll on the abort descriptors and an optional ready one until one reports an event,
 * the deadline passes or poll fails, which counts as an abort.
 */
#include "label/document/abort_wait.h"

#include <algorithm>
#include <cerrno>
#include <climits>

namespace zentrik {

namespace {

using Clock = std::chrono::steady_clock;

int PollTimeout(Clock::time_point until) {
    if (until == Clock::time_point::max())
        return -1;
    // Rounding up makes 0.4 ms wait 1 ms instead of spinning on zero timeouts.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return int(std::clamp<int64_t>(left, 0, INT_MAX));
}

} // namespace

TWake WaitAny(int readyFd, const TAbortFds& abort, Clock::time_point until) {
    std::vector<pollfd> fds = abort;
    if (readyFd >= 0)
        fds.push_back({readyFd, POLLIN, 0});
    for (;;) {
        for (pollfd& fd : fds)
            fd.revents = 0;
        const int n = poll(fds.data(), nfds_t(fds.size()), PollTimeout(until));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TWake::Aborted;
        if (n == 0) {
            // A timeout cut to INT_MAX can end before the deadline; the wait then goes on.
            if (Clock::now() < until)
                continue;
            return TWake::Elapsed;
        }
        if (readyFd >= 0 && fds.back().revents != 0)
            return TWake::Ready;
        return TWake::Aborted;
    }
}

} // namespace zentrik

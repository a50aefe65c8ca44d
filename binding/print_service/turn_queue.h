#pragma once

#include "label/document/abort_wait.h"

#include <chrono>
#include <deque>
#include <mutex>
#include <vector>

namespace zentrik {

// Hands a lock to the threads that ask for it in the order they asked: a plain mutex lets a thread
// that just released it take it again, so under a steady stream of requests some clients waited
// many turns. A thread leaves the line when its deadline passes or one of its abort descriptors
// turns ready, so a lock that another user keeps for long holds no waiter beyond its time.
class TTurnQueue {
public:
    using Clock = std::chrono::steady_clock;

    // The target locked, or an empty lock when the wait gave up; result tells which ended it.
    std::unique_lock<std::mutex> Acquire(std::mutex& target, Clock::time_point deadline,
                                         const TAbortFds& abort, TLockWait& result);
    // Tells the first in line that a lock handed out here was released, so that it takes the
    // target at once rather than at its next try.
    void Released();

private:
    struct TWaiter {
        int eventFd = -1;
    };

    std::unique_lock<std::mutex> Take(std::mutex& target, Clock::time_point deadline, const TAbortFds& abort,
                                      TLockWait& result);
    std::unique_lock<std::mutex> WaitInLine(std::mutex& target, TWaiter& waiter, const TAbortFds& abort,
                                            Clock::time_point deadline, TLockWait& result);
    void WakeFirst();

    std::mutex mutex_;
    std::deque<TWaiter*> waiters_;
};

} // namespace zentrik

#include "binding/print_service/turn_queue.h"

#include "platform/exception.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zentrik {

namespace {

using Clock = TTurnQueue::Clock;

// How often the first in line tries a target that a user outside the queue holds (the designer),
// whose release the queue does not hear of.
constexpr auto kRetry = std::chrono::milliseconds(10);

enum class TWake { Woken, Aborted, Elapsed };

int PollTimeout(Clock::time_point until) {
    if (until == Clock::time_point::max())
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now()).count();
    return int(std::clamp<int64_t>(left, 0, INT_MAX));
}

// Waits until the event (the last descriptor) is set, another descriptor turns ready or the time is
// up; the event wins.
TWake WaitAny(std::vector<pollfd>& fds, Clock::time_point until) {
    for (;;) {
        const int n = poll(fds.data(), nfds_t(fds.size()), PollTimeout(until));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return TWake::Aborted;
        if (n == 0)
            return TWake::Elapsed;
        if (fds.back().revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(fds.back().fd, &count, sizeof count);
            return TWake::Woken;
        }
        return TWake::Aborted;
    }
}

bool AnyReady(const TAbortFds& abort) {
    std::vector<pollfd> fds = abort;
    return !fds.empty() && poll(fds.data(), nfds_t(fds.size()), 0) > 0;
}

} // namespace

std::unique_lock<std::mutex> TTurnQueue::Acquire(std::mutex& target, Clock::time_point deadline,
                                                 const TAbortFds& abort, TLockWait& result) {
    std::unique_lock<std::mutex> held = Take(target, deadline, abort, result);
    // A user who left just as the target came free has no use for it: the next one takes it.
    if (held && AnyReady(abort)) {
        held.unlock();
        Released();
        result = TLockWait::Abandoned;
        return {};
    }
    return held;
}

std::unique_lock<std::mutex> TTurnQueue::Take(std::mutex& target, Clock::time_point deadline,
                                              const TAbortFds& abort, TLockWait& result) {
    {
        const std::lock_guard lock(mutex_);
        if (waiters_.empty()) {
            std::unique_lock held(target, std::try_to_lock);
            if (held.owns_lock()) {
                result = TLockWait::Held;
                return held;
            }
        }
    }
    std::vector<pollfd> fds = abort;
    fds.push_back({-1, POLLIN, 0});
    TWaiter waiter;
    waiter.eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (waiter.eventFd < 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    fds.back().fd = waiter.eventFd;
    std::unique_lock<std::mutex> held = WaitInLine(target, waiter, fds, deadline, result);
    close(waiter.eventFd);
    return held;
}

// Only the first in line tries the target: when woken by a release and every kRetry. Whoever
// leaves the front, with the target or without, hands the front to the next.
std::unique_lock<std::mutex> TTurnQueue::WaitInLine(std::mutex& target, TWaiter& waiter,
                                                    std::vector<pollfd>& fds, Clock::time_point deadline,
                                                    TLockWait& result) {
    std::unique_lock lock(mutex_);
    waiters_.push_back(&waiter);
    for (;;) {
        const bool first = waiters_.front() == &waiter;
        if (first) {
            std::unique_lock held(target, std::try_to_lock);
            if (held.owns_lock()) {
                waiters_.pop_front();
                WakeFirst();
                result = TLockWait::Held;
                return held;
            }
        }
        lock.unlock();
        const TWake wake = WaitAny(fds, first ? std::min(deadline, Clock::now() + kRetry) : deadline);
        lock.lock();
        if (wake == TWake::Aborted || (wake == TWake::Elapsed && Clock::now() >= deadline)) {
            const bool wasFirst = waiters_.front() == &waiter;
            std::erase(waiters_, &waiter);
            if (wasFirst)
                WakeFirst();
            result = wake == TWake::Aborted ? TLockWait::Abandoned : TLockWait::TimedOut;
            return {};
        }
    }
}

void TTurnQueue::Released() {
    const std::lock_guard lock(mutex_);
    WakeFirst();
}

void TTurnQueue::WakeFirst() {
    if (waiters_.empty())
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(waiters_.front()->eventFd, &one, sizeof one);
}

} // namespace zentrik

#include "binding/print_service/turn_queue.h"

#include "platform/exception.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/eventfd.h>
#include <unistd.h>

namespace zentrik {

namespace {

using Clock = TTurnQueue::Clock;

// How often the first in line tries a target that a user outside the queue holds (the designer),
// whose release the queue does not hear of.
constexpr auto kRetry = std::chrono::milliseconds(10);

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
    TWaiter waiter;
    waiter.eventFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (waiter.eventFd < 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    std::unique_lock<std::mutex> held = WaitInLine(target, waiter, abort, deadline, result);
    close(waiter.eventFd);
    return held;
}

// Only the first in line tries the target: when woken by a release and every kRetry. Whoever
// leaves the front, with the target or without, hands the front to the next.
std::unique_lock<std::mutex> TTurnQueue::WaitInLine(std::mutex& target, TWaiter& waiter,
                                                    const TAbortFds& abort, Clock::time_point deadline,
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
        const TWake wake =
            WaitAny(waiter.eventFd, abort, first ? std::min(deadline, Clock::now() + kRetry) : deadline);
        if (wake == TWake::Ready) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t read = ::read(waiter.eventFd, &count, sizeof count);
        }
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

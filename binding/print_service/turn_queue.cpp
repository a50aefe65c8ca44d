#include "binding/print_service/turn_queue.h"

namespace zentrik {

std::unique_lock<std::mutex> TTurnQueue::Acquire(std::mutex& target) {
    std::unique_lock lock(mutex_);
    const uint64_t ticket = next_++;
    turn_.wait(lock, [&] { return serving_ == ticket; });
    lock.unlock();
    // Only the first in line waits on the target, beside its other users (the designer).
    std::unique_lock held(target);
    lock.lock();
    ++serving_;
    lock.unlock();
    turn_.notify_all();
    return held;
}

} // namespace zentrik

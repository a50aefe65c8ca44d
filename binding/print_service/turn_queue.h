#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace zentrik {

// Hands a lock to the threads that ask for it in the order they asked: a plain mutex lets a thread
// that just released it take it again, so under a steady stream of requests some clients waited
// many turns.
class TTurnQueue {
public:
    std::unique_lock<std::mutex> Acquire(std::mutex& target);

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    uint64_t next_ = 0;
    uint64_t serving_ = 0;
};

} // namespace zentrik

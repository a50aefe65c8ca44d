#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace zentrik::test {

// What a body run in a capped child process ended with.
struct CappedResult {
    // The body returned (or threw) before the time ran out.
    bool finished = false;
    // The body's text: what it returned, or the message of what it threw.
    QString text;
    // The body ended by an exception.
    bool threw = false;
    // The child died (a crash, or memory the cap refused where nothing caught it), and the signal
    // that ended it (SIGXCPU: it used up its processor time).
    bool crashed = false;
    int signal = 0;
    // How long the child ran, and the processor time it used, in milliseconds.
    int64_t ms = 0;
    int64_t cpuMs = 0;
};

// Runs body in a child process forked from this one whose address space may grow by at most
// extraBytes beyond what the test process maps now, so a reader that would take all memory fails
// there instead of on the machine. The child may use cpuSeconds of processor time, counted so a
// busy machine does not fail a quick body; one that waits without working (a read that blocks) is
// killed after five minutes.
CappedResult RunCapped(int64_t extraBytes, int cpuSeconds, const std::function<QString()>& body);

// The address space this process maps now, in bytes.
int64_t MappedBytes();

inline constexpr int64_t kOneGiB = int64_t(1) << 30;
// Processor time that only a runaway body uses up: a refusal takes a second or two, but on a machine
// whose tests all run at once, faulting in hundreds of megabytes costs several more.
inline constexpr int kRunawaySeconds = 30;

} // namespace zentrik::test

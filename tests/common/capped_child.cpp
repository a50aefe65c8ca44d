/*
 * Runs a function in a forked child under limits on address space and processor time, and brings
 * its text back through a pipe. The parent reads until the pipe closes, so the report needs no
 * length, and it gives up five minutes after the start. How the child ended and the first byte of
 * its report then tell a return, an exception, a crash and a timeout apart.
 */
#include "capped_child.h"

#include "platform/exception.h"

#include <QByteArray>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <new>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentrik::test {

namespace {

void WriteAll(int fd, const QByteArray& bytes) {
    for (qsizetype at = 0; at < bytes.size();) {
        const ssize_t n = write(fd, bytes.constData() + at, size_t(bytes.size() - at));
        if (n <= 0)
            return;
        at += n;
    }
}

// The child's report: a first byte 'R' (returned) or 'T' (threw), then the text in UTF-8.
[[noreturn]] void RunChild(int fd, int64_t extraBytes, int cpuSeconds, const std::function<QString()>& body) {
    // Measured in the child after the fork, so everything inherited from the test process is
    // already counted and extraBytes is left for the body alone.
    const rlim_t limit = rlim_t(MappedBytes() + extraBytes);
    const rlimit bound{limit, limit};
    setrlimit(RLIMIT_AS, &bound);
    const rlimit cpu{rlim_t(cpuSeconds), rlim_t(cpuSeconds)};
    setrlimit(RLIMIT_CPU, &cpu);
    QByteArray report;
    try {
        report = 'R' + body().toUtf8();
    } catch (const Exception& e) {
        report = 'T' + e.Message().toUtf8();
    } catch (const std::exception& e) {
        report = QByteArray("T") + e.what();
    }
    WriteAll(fd, report);
    // Leaves without running static destructors or flushing stdio buffers copied from the parent,
    // which would otherwise print its pending output twice.
    _exit(0);
}

} // namespace

int64_t MappedBytes() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return int64_t(pages) * sysconf(_SC_PAGESIZE);
}

CappedResult RunCapped(int64_t extraBytes, int cpuSeconds, const std::function<QString()>& body) {
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RunChild(fds[1], extraBytes, cpuSeconds, body);
    }
    // The parent must give up its own copy of the write end, or read would never report the end of
    // the pipe after the child exits.
    close(fds[1]);
    QByteArray report;
    const auto deadline = start + std::chrono::minutes(5);
    bool ended = false;
    while (!ended) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd p{fds[0], POLLIN, 0};
        if (poll(&p, 1, int(left.count())) <= 0)
            continue;
        char buffer[4096];
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            report.append(buffer, n);
        else
            ended = true;
    }
    close(fds[0]);
    if (!ended)
        kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    CappedResult result;
    result.ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
            .count();
    result.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000 +
                   (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    // An empty returned text still sends its letter R, so an empty report means the child ended
    // before it could answer.
    result.finished = ended && WIFEXITED(status) && !report.isEmpty();
    result.crashed = ended && !result.finished;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.threw = report.startsWith('T');
    result.text = QString::fromUtf8(report.mid(1));
    return result;
}

} // namespace zentrik::test

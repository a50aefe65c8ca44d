#include "platform/stop_signals.h"

#include "platform/exception.h"

#include <QSocketNotifier>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace zentrik {

namespace {

// The write end for the handler; a handler may touch nothing but async-signal-safe calls.
volatile sig_atomic_t gWriteFd = -1;

void OnSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char number = static_cast<unsigned char>(signal);
    // A full pipe already holds a wake-up; the byte may be lost.
    [[maybe_unused]] const ssize_t written = write(gWriteFd, &number, 1);
    errno = savedErrno;
}

} // namespace

TStopSignals::TStopSignals(QObject* parent) : QObject(parent) {
    if (pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0)
        throw Exception(QString::fromLocal8Bit(std::strerror(errno)));
    gWriteFd = pipe_[1];
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TStopSignals::ReadPipe);
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls go on: the program's waits never see EINTR because of a stop. Each
    // signal is caught once: a second one, when the orderly stop takes too long, ends the program
    // as it always would.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &action, &previous_[i]);
}

TStopSignals::~TStopSignals() {
    for (size_t i = 0; i < std::size(kSignals); ++i)
        sigaction(kSignals[i], &previous_[i], nullptr);
    gWriteFd = -1;
    delete notifier_;
    close(pipe_[0]);
    close(pipe_[1]);
}

QString TStopSignals::Name(int signal) {
    switch (signal) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        return QString::number(signal);
    }
}

void TStopSignals::ReadPipe() {
    unsigned char numbers[16];
    const ssize_t n = read(pipe_[0], numbers, sizeof numbers);
    for (ssize_t i = 0; i < n; ++i)
        emit Received(numbers[i]);
}

} // namespace zentrik

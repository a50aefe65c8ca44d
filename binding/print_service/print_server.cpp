#include "binding/print_service/print_server.h"

#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <netinet/in.h>
#include <new>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace zentrik {

namespace {

using Clock = std::chrono::steady_clock;

// Long enough to leave the processor to others, short enough that a freed descriptor serves the
// waiting client soon.
constexpr int kAcceptPauseMs = 100;

enum class TWait { Ready, Stopped, TimedOut };

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Milliseconds until the deadline for poll: -1 without one, at least 0.
int PollTimeout(const std::optional<Clock::time_point>& deadline) {
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return int(std::clamp<int64_t>(left, 0, INT32_MAX));
}

// Waits until the socket is ready for events, the session stops or the deadline passes. A socket
// that is ready wins over a stop, so a reply finished during a stop still goes out.
TWait WaitFor(int fd, short events, int wakeFd, const std::optional<Clock::time_point>& deadline) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        const int n = poll(fds, 2, PollTimeout(deadline));
        if (n > 0)
            return fds[0].revents != 0 ? TWait::Ready : TWait::Stopped;
        if (n == 0)
            return TWait::TimedOut;
        if (errno != EINTR)
            return TWait::Stopped;
    }
}

// A client that stops reading must not hold a worker in send, and with it a stop or the
// program's exit.
TWait SendAll(int fd, int wakeFd, const QByteArray& bytes, Clock::time_point deadline) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const TWait wait = WaitFor(fd, POLLOUT, wakeFd, deadline);
        if (wait != TWait::Ready)
            return wait;
        // MSG_NOSIGNAL: a client that has gone must not end the program with SIGPIPE.
        const ssize_t n =
            send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return TWait::Stopped;
        sent += n;
    }
    return TWait::Ready;
}

QString PeerAddress(const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return QString::fromLatin1(text);
}

// Waits until the session stops or the time runs out; false on stop.
bool PauseUnlessStopped(int wakeFd, int ms) {
    pollfd fd = {wakeFd, POLLIN, 0};
    return poll(&fd, 1, ms) <= 0 || (fd.revents & POLLIN) == 0;
}

// Out of descriptors or memory the connection stays queued and the listener stays readable: trying
// again at once would spin a core until a descriptor is free.
bool AcceptMayRetryAtOnce(int error) {
    return error == EINTR || error == EAGAIN || error == ECONNABORTED || error == EPROTO;
}

void CloseConnection(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

// A request that waits for its label gives up when its client closes the connection (the peer's
// end of the stream: the protocol has no half-closed clients) or the service stops.
TPrintReply Answer(TPrintRequestHandler& handler, TPrintRequestFramer& framer,
                   TPrintRequestFramer::TState state, const QString& peer, int fd, int wakeFd) {
    switch (state) {
    case TPrintRequestFramer::TState::TooLong:
        return handler.TooLong();
    case TPrintRequestFramer::TState::NotObject:
        return handler.FormatError();
    default:
        return handler.Handle(framer.TakeRequest(), peer, {{fd, POLLRDHUP, 0}, {wakeFd, POLLIN, 0}});
    }
}

} // namespace

// One run of the server between Start and Stop: its listening socket, the event that wakes all of
// its threads and the connections waiting for a worker. Workers share it, so it outlives a Stop
// until the last one ends.
struct TPrintServer::TSession {
    struct TWaiting {
        int fd;
        QString peer;
    };

    int listenFd = -1;
    int wakeFd = -1;
    std::mutex mutex;
    std::condition_variable ready;
    std::deque<TWaiting> waiting;
    // Workers waiting for a connection.
    int idle = 0;
    // Connections accepted and not yet closed.
    int open = 0;
    bool stopped = false;

    ~TSession() {
        for (const TWaiting& w : waiting)
            close(w.fd);
        if (listenFd >= 0)
            close(listenFd);
        if (wakeFd >= 0)
            close(wakeFd);
    }
};

struct TPrintServer::TWorker {
    std::thread thread;
    std::atomic<bool> finished = false;
};

TPrintServer::TPrintServer(TPrintRequestHandler& handler, TPrintServerLimits limits)
    : handler_(handler), limits_(limits) {}

TPrintServer::~TPrintServer() {
    Stop();
    const std::lock_guard lock(workersMutex_);
    for (TWorker& worker : workers_)
        worker.thread.join();
}

void TPrintServer::Start(int port) {
    if (port < 0 || port > 65535)
        throw ESocketError(
            QStringLiteral("%1: %2").arg(port).arg(QString::fromLocal8Bit(std::strerror(EINVAL))));
    Stop();
    auto session = std::make_shared<TSession>();
    session->wakeFd = eventfd(0, EFD_CLOEXEC);
    session->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (session->wakeFd < 0 || session->listenFd < 0)
        throw ESocketError(SystemError());
    const int on = 1;
    setsockopt(session->listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = htons(uint16_t(port));
    if (bind(session->listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0 ||
        listen(session->listenFd, SOMAXCONN) < 0)
        throw ESocketError(QStringLiteral("%1: %2").arg(port).arg(SystemError()));
    socklen_t length = sizeof address;
    getsockname(session->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    session_ = session;
    listener_ = std::make_unique<std::thread>([this, session] { Listen(session); });
}

void TPrintServer::Stop() {
    if (!listener_)
        return;
    handler_.StopJobs();
    const uint64_t one = 1;
    // The event stays set: every thread of the session that polls it now or later wakes.
    [[maybe_unused]] const ssize_t written = write(session_->wakeFd, &one, sizeof one);
    {
        const std::lock_guard lock(session_->mutex);
        session_->stopped = true;
    }
    session_->ready.notify_all();
    listener_->join();
    listener_.reset();
    // The port is free again at once; workers keep the wake event until they end.
    close(session_->listenFd);
    session_->listenFd = -1;
    session_.reset();
    port_ = 0;
}

void TPrintServer::Listen(std::shared_ptr<TSession> session) {
    while (WaitFor(session->listenFd, POLLIN, session->wakeFd, std::nullopt) == TWait::Ready) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd =
            accept4(session->listenFd, reinterpret_cast<sockaddr*>(&address), &length, SOCK_CLOEXEC);
        if (fd < 0) {
            if (!AcceptMayRetryAtOnce(errno) && !PauseUnlessStopped(session->wakeFd, kAcceptPauseMs))
                return;
            continue;
        }
        ReapFinished();
        Admit(session, fd, PeerAddress(address));
    }
}

// Hands the connection to an idle worker, or to a new one; a connection over the cap, or one that
// finds no thread to spare, is closed at once and the service goes on.
void TPrintServer::Admit(const std::shared_ptr<TSession>& session, int fd, const QString& peer) {
    std::unique_lock lock(session->mutex);
    if (session->open >= limits_.MaxConnections) {
        lock.unlock();
        // Logged before the client can see the close, so the log never lags behind it.
        const TPrintServiceTexts texts = handler_.Texts();
        handler_.Log(texts.sMsgClient + peer + texts.sMsgTooManyClients);
        CloseConnection(fd);
        return;
    }
    ++session->open;
    session->waiting.push_back({fd, peer});
    const bool needsWorker = session->idle < int(session->waiting.size());
    lock.unlock();
    session->ready.notify_one();
    if (!needsWorker || Spawn(session))
        return;
    lock.lock();
    const auto it = std::find_if(session->waiting.begin(), session->waiting.end(),
                                 [fd](const TSession::TWaiting& w) { return w.fd == fd; });
    if (it == session->waiting.end())
        return;
    session->waiting.erase(it);
    --session->open;
    lock.unlock();
    CloseConnection(fd);
    PauseUnlessStopped(session->wakeFd, kAcceptPauseMs);
}

// False when the system has no thread or memory to spare.
bool TPrintServer::Spawn(const std::shared_ptr<TSession>& session) {
    const std::lock_guard lock(workersMutex_);
    try {
        workers_.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    TWorker& worker = workers_.back();
    try {
        worker.thread = std::thread([this, session, &worker] {
            Work(session);
            worker.finished = true;
        });
    } catch (const std::system_error&) {
        workers_.pop_back();
        return false;
    }
    return true;
}

// A worker lives as long as its session, so each thread sets up its fonts and caches once.
void TPrintServer::Work(const std::shared_ptr<TSession>& session) {
    std::unique_lock lock(session->mutex);
    for (;;) {
        ++session->idle;
        session->ready.wait(lock, [&] { return session->stopped || !session->waiting.empty(); });
        --session->idle;
        if (session->stopped)
            return;
        const TSession::TWaiting next = session->waiting.front();
        session->waiting.pop_front();
        lock.unlock();
        // An error that escapes a request must not end the program with the thread.
        RunGuarded([&] { Serve(session, next.fd, next.peer); });
        lock.lock();
        --session->open;
    }
}

void TPrintServer::ReapFinished() {
    const std::lock_guard lock(workersMutex_);
    for (auto it = workers_.begin(); it != workers_.end();) {
        if (!it->finished) {
            ++it;
            continue;
        }
        it->thread.join();
        it = workers_.erase(it);
    }
}

void TPrintServer::Serve(const std::shared_ptr<TSession>& session, int fd, const QString& peer) {
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + peer + texts.sMsgConnected);
    TPrintRequestFramer framer;
    std::optional<Clock::time_point> deadline;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    for (bool open = true; open;) {
        const TWait wait = WaitFor(fd, POLLIN, session->wakeFd, deadline);
        if (wait == TWait::TimedOut)
            handler_.Log(texts.sMsgClient + peer + texts.sMsgTimeout);
        if (wait != TWait::Ready)
            break;
        const ssize_t n = recv(fd, chunk.data(), size_t(chunk.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        open = AnswerArrived(session, fd, peer, framer, framer.Append(chunk.left(n)));
        // The time for a request runs from its first byte.
        if (!framer.HasPartialRequest())
            deadline.reset();
        else if (!deadline)
            deadline = Clock::now() + std::chrono::milliseconds(limits_.RequestTimeoutMs);
    }
    CloseConnection(fd);
    handler_.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
}

// Every whole request that has arrived gets its reply, also after one that closes the connection,
// so a second request in the same write is never met with silence. False when the connection
// closes.
bool TPrintServer::AnswerArrived(const std::shared_ptr<TSession>& session, int fd, const QString& peer,
                                 TPrintRequestFramer& framer, TPrintRequestFramer::TState state) {
    bool open = true;
    for (; state != TPrintRequestFramer::TState::Incomplete; state = framer.Scan()) {
        const TPrintReply reply = Answer(handler_, framer, state, peer, fd, session->wakeFd);
        if (reply.Drop)
            return false;
        const TWait sent = SendAll(fd, session->wakeFd, reply.Bytes,
                                   Clock::now() + std::chrono::milliseconds(limits_.SendTimeoutMs));
        if (sent == TWait::TimedOut)
            handler_.Log(handler_.Texts().sMsgClient + peer + handler_.Texts().sMsgTimeout);
        open = open && reply.KeepOpen && sent == TWait::Ready;
        if (sent != TWait::Ready || state == TPrintRequestFramer::TState::TooLong)
            return false;
    }
    return open;
}

} // namespace zentrik

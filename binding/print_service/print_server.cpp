#include "binding/print_service/print_server.h"

#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"
#include "platform/open_files_limit.h"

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
#include <sys/epoll.h>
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
// Workers of each pool: print jobs that wait for their label or the printer hold one each, so a
// crowd of them costs at most this many threads; more wait in line without one.
constexpr int kMaxWorkers[] = {32, 16};
// Connection events taken from the system at once.
constexpr int kEvents = 256;
// Connections accepted for one readiness of the listener, so that reading keeps its turn.
constexpr int kAcceptsAtOnce = 64;
// Read from a connection at once.
constexpr size_t kChunkBytes = 16 * 1024;
// Descriptors kept from connections for what the process holds besides them: the record database
// and its journal, the print system's connection and spool file, the log, Qt's own.
constexpr rlim_t kReservedFiles = 64;
// What a connection may hold while its request waits or prints: its socket, the label's lock file,
// the label file itself, the event it waits for its turn on and its thread's connection to the
// record database.
constexpr rlim_t kFilesPerConnection = 5;

// The connections that leave room under the open-files limit for the descriptors their prints
// take: beyond it a print fails for want of a label file, a database or the print system.
int ConnectionBound(int wanted, rlim_t openFiles) {
    const rlim_t room = openFiles > kReservedFiles ? (openFiles - kReservedFiles) / kFilesPerConnection : 0;
    return int(std::max<rlim_t>(1, std::min(rlim_t(wanted), room)));
}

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

// Out of descriptors or memory the connection stays queued and the listener stays readable: trying
// again at once would spin a core until a descriptor is free.
bool AcceptMayRetryAtOnce(int error) {
    return error == EINTR || error == EAGAIN || error == ECONNABORTED || error == EPROTO;
}

void CloseConnection(int fd) {
    shutdown(fd, SHUT_RDWR);
    close(fd);
}

// What a client has sent is read and dropped first, up to a request's length, so that the close
// does not reset the connection and lose the reply with it.
void DropReceived(int fd) {
    char chunk[kChunkBytes];
    for (qsizetype dropped = 0; dropped < TPrintRequestFramer::kMaxRequestBytes;) {
        const ssize_t n = recv(fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n <= 0)
            break;
        dropped += n;
    }
}

// A connection closed for want of room is told so, never closed in silence: its client may have
// sent a request. The reply is short and the connection's send buffer empty, so it leaves without
// waiting.
void TurnAway(int fd, const TPrintServiceTexts& texts) {
    DropReceived(fd);
    const QByteArray reply = (QStringLiteral("NG,") + texts.sMsgServiceBusy).toUtf8();
    [[maybe_unused]] const ssize_t sent =
        send(fd, reply.constData(), size_t(reply.size()), MSG_NOSIGNAL | MSG_DONTWAIT);
}

// A request that waits for its label or the printer gives up when its client has gone: an error or
// a hang-up on its socket (a reset). The end of the client's stream is no leave: a client that
// closed only its sending side (as "nc -N" does) still reads its reply, and TCP cannot tell it
// from one that closed the whole socket, so both wait for their reply.
TPrintReply Answer(TPrintRequestHandler& handler, TPrintRequestFramer& framer,
                   TPrintRequestFramer::TState state, const QString& peer, int fd, int wakeFd) {
    switch (state) {
    case TPrintRequestFramer::TState::TooLong:
        return handler.TooLong(peer);
    case TPrintRequestFramer::TState::NotObject:
        return handler.FormatError(peer);
    default:
        return handler.Handle(framer.TakeRequest(), peer, {{fd, 0, 0}, {wakeFd, POLLIN, 0}});
    }
}

// The bytes of one connection's requests that count against the limit of all connections: those
// beyond its free share, from their arrival until their reply has left.
class TRequestBytes {
public:
    TRequestBytes(std::atomic<int64_t>& total, int64_t limit) : total_(total), limit_(limit) {}
    ~TRequestBytes() { total_ -= counted_; }
    TRequestBytes(const TRequestBytes&) = delete;
    TRequestBytes& operator=(const TRequestBytes&) = delete;

    // Counts the connection as holding held bytes; false, and nothing more counted, when that
    // would pass the limit.
    bool Raise(qsizetype held) {
        const int64_t more = Counted(held) - counted_;
        if (more <= 0)
            return true;
        if (total_.fetch_add(more) + more > limit_) {
            total_ -= more;
            return false;
        }
        counted_ += more;
        return true;
    }
    void Lower(qsizetype held) {
        const int64_t less = counted_ - Counted(held);
        if (less <= 0)
            return;
        total_ -= less;
        counted_ -= less;
    }

private:
    static int64_t Counted(qsizetype held) {
        return std::max<int64_t>(0, held - TPrintServer::kFreeRequestBytes);
    }

    std::atomic<int64_t>& total_;
    const int64_t limit_;
    int64_t counted_ = 0;
};

// Whether the request only reads or sets a label's parameters or serial numbers: it never prints,
// so it is answered by workers that never wait for the printer. Looked up in the raw bytes; a
// name written with escapes only queues the request with the prints.
bool NeedsNoPrinter(QByteArrayView request) {
    return request.contains("\"PARA_GET\"") || request.contains("\"SN_GET_") || request.contains("\"SN_SET_");
}

// A client that reset its connection while its request waited in line: the request is dropped
// before it loads a label. One that only finished sending still waits for its reply.
bool ClientLeft(int fd) {
    pollfd connection = {fd, 0, 0};
    return poll(&connection, 1, 0) > 0 && (connection.revents & (POLLHUP | POLLERR)) != 0;
}

} // namespace

struct TPrintServer::TConnection {
    TConnection(int fd, QString peer, std::atomic<int64_t>& total, int64_t limit)
        : fd(fd), peer(std::move(peer)), since(Clock::now()), bytes(total, limit) {}

    int fd = -1;
    QString peer;
    // Since when it waits for a request: its accept, or the reply before.
    Clock::time_point since;
    // With the reader, waiting for a whole request; otherwise with a pool, queued or answered.
    bool reading = true;
    TPrintRequestFramer framer;
    TRequestBytes bytes;
    // What the reader found when it handed the connection on.
    TPrintRequestFramer::TState state = TPrintRequestFramer::TState::Incomplete;
    // Its bytes would pass what all requests may hold.
    bool refused = false;
};

// One run of the server between Start and Stop: its listening socket, the events that wake its
// threads, its connections and the pools' queues. Workers share it, so it outlives a Stop until
// the last one ends.
struct TPrintServer::TSession {
    int listenFd = -1;
    // Set once by Stop: every thread of the session that polls it now or later wakes.
    int wakeFd = -1;
    // Tells the reader that workers gave connections back.
    int returnFd = -1;
    int epollFd = -1;
    // Simultaneous connections of this run, as the open-files limit at its start allows.
    int maxConnections = 0;
    std::atomic<int64_t> requestBytes = 0;
    // Accepted and not yet closed, in the order of their accept; only the reader adds and removes.
    std::list<TConnection> connections;
    std::mutex mutex;
    std::condition_variable ready[kPools];
    std::deque<TConnection*> queued[kPools];
    int idle[kPools] = {};
    int workers[kPools] = {};
    // Given back by workers: to read again, or closed (fd -1) to be removed.
    std::vector<TConnection*> returned;
    bool stopped = false;

    ~TSession() {
        for (const TConnection& connection : connections)
            if (connection.fd >= 0)
                CloseConnection(connection.fd);
        for (const int fd : {listenFd, wakeFd, returnFd, epollFd})
            if (fd >= 0)
                close(fd);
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
    WaitForWorkers();
}

void TPrintServer::WaitForWorkers() {
    const std::lock_guard lock(workersMutex_);
    for (TWorker& worker : workers_)
        worker.thread.join();
    workers_.clear();
}

void TPrintServer::Start(int port) {
    if (port < 0 || port > 65535)
        throw ESocketError(
            QStringLiteral("%1: %2").arg(port).arg(QString::fromLocal8Bit(std::strerror(EINVAL))));
    Stop();
    auto session = std::make_shared<TSession>();
    session->maxConnections = ConnectionBound(limits_.MaxConnections, OpenFilesLimit());
    session->wakeFd = eventfd(0, EFD_CLOEXEC);
    session->returnFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    session->epollFd = epoll_create1(EPOLL_CLOEXEC);
    session->listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (session->wakeFd < 0 || session->returnFd < 0 || session->epollFd < 0 || session->listenFd < 0)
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
    for (int* fd : {&session->listenFd, &session->wakeFd, &session->returnFd}) {
        epoll_event event{EPOLLIN, {.ptr = fd}};
        if (epoll_ctl(session->epollFd, EPOLL_CTL_ADD, *fd, &event) < 0)
            throw ESocketError(SystemError());
    }
    socklen_t length = sizeof address;
    getsockname(session->listenFd, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    session_ = session;
    reader_ = std::make_unique<std::thread>([this, session] { Read(session); });
}

void TPrintServer::Stop() {
    if (!reader_)
        return;
    handler_.StopJobs();
    // Stopped before the reader wakes: a worker that gives a connection back after the reader's
    // last look closes it itself.
    {
        const std::lock_guard lock(session_->mutex);
        session_->stopped = true;
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(session_->wakeFd, &one, sizeof one);
    for (std::condition_variable& ready : session_->ready)
        ready.notify_all();
    reader_->join();
    reader_.reset();
    // The port is free again at once; workers keep the session until they end.
    close(session_->listenFd);
    session_->listenFd = -1;
    session_.reset();
    port_ = 0;
}

// The reader: accepts, gathers requests and closes what waited too long, until the session stops;
// then closes the connections that wait for a request. Those with a request in hand stay with the
// workers, which answer them.
void TPrintServer::Read(std::shared_ptr<TSession> session) {
    epoll_event events[kEvents];
    std::optional<Clock::time_point> deadline;
    std::optional<Clock::time_point> acceptAgain;
    for (;;) {
        std::optional<Clock::time_point> until = deadline;
        if (acceptAgain && (!until || *acceptAgain < *until))
            until = acceptAgain;
        const int n = epoll_wait(session->epollFd, events, kEvents, PollTimeout(until));
        if (n < 0 && errno != EINTR)
            break;
        bool stop = false;
        for (int i = 0; i < n; ++i) {
            void* const tag = events[i].data.ptr;
            if (tag == &session->wakeFd) {
                stop = true;
            } else if (tag == &session->returnFd) {
                TakeBack(*session);
            } else if (tag == &session->listenFd) {
                // Out of descriptors or memory the listener stays readable: it rests a while
                // instead of spinning a core until a descriptor is free.
                if (!AcceptAll(*session)) {
                    epoll_ctl(session->epollFd, EPOLL_CTL_DEL, session->listenFd, nullptr);
                    acceptAgain = Clock::now() + std::chrono::milliseconds(kAcceptPauseMs);
                }
            } else {
                ReadFrom(*session, *static_cast<TConnection*>(tag));
            }
        }
        if (stop)
            break;
        if (acceptAgain && Clock::now() >= *acceptAgain) {
            epoll_event event{EPOLLIN, {.ptr = &session->listenFd}};
            epoll_ctl(session->epollFd, EPOLL_CTL_ADD, session->listenFd, &event);
            acceptAgain.reset();
        }
        const Clock::time_point next = CloseExpired(*session);
        deadline = next == Clock::time_point::max() ? std::nullopt : std::optional(next);
    }
    TakeBack(*session);
    for (auto it = session->connections.begin(); it != session->connections.end();) {
        auto next = std::next(it);
        if (it->reading)
            CloseReading(*session, *it);
        it = next;
    }
}

// False when the system has no descriptor or memory for the next connection.
bool TPrintServer::AcceptAll(TSession& session) {
    ReapFinished();
    for (int i = 0; i < kAcceptsAtOnce; ++i) {
        sockaddr_in address{};
        socklen_t length = sizeof address;
        const int fd = accept4(session.listenFd, reinterpret_cast<sockaddr*>(&address), &length,
                               SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd >= 0)
            Admit(session, fd, PeerAddress(address));
        else if (errno == EAGAIN)
            return true;
        else if (!AcceptMayRetryAtOnce(errno))
            return false;
    }
    return true;
}

// At the cap the connection that has waited longest for a request makes room, so that clients that
// send nothing cannot keep others out; when every connection has a request in hand the new one is
// turned away at once and the service goes on.
void TPrintServer::Admit(TSession& session, int fd, const QString& peer) {
    const TPrintServiceTexts texts = handler_.Texts();
    if (int(session.connections.size()) >= session.maxConnections && !Evict(session, texts)) {
        // Logged before the client can see the close, so the log never lags behind it.
        handler_.Log(texts.sMsgClient + peer + texts.sMsgTooManyClients);
        TurnAway(fd, texts);
        CloseConnection(fd);
        return;
    }
    TConnection& connection =
        session.connections.emplace_back(fd, peer, session.requestBytes, limits_.MaxRequestBytes);
    epoll_event event{EPOLLIN, {.ptr = &connection}};
    if (epoll_ctl(session.epollFd, EPOLL_CTL_ADD, fd, &event) < 0) {
        TurnAway(fd, texts);
        CloseConnection(fd);
        session.connections.pop_back();
        return;
    }
    handler_.Log(texts.sMsgClient + peer + texts.sMsgConnected);
}

// Turns away the connection that has waited longest for a request or, when every connection has a
// request in hand, the print that has waited longest for a worker after its client finished
// sending; false when there is none.
bool TPrintServer::Evict(TSession& session, const TPrintServiceTexts& texts) {
    TConnection* victim = nullptr;
    for (TConnection& connection : session.connections)
        if (connection.reading && (!victim || connection.since < victim->since))
            victim = &connection;
    if (!victim)
        victim = LeftInLine(session);
    if (!victim)
        return false;
    handler_.Log(texts.sMsgClient + victim->peer + texts.sMsgTooManyClients);
    TurnAway(victim->fd, texts);
    CloseConnection(victim->fd);
    session.connections.remove_if([victim](const TConnection& c) { return &c == victim; });
    return true;
}

// Takes out of the print line the first connection whose client has closed its sending side or
// gone: a client that left no longer waits, and one that only finished sending still hears that
// the service was busy. Prints that wait behind a long job so never keep every connection, and
// with it requests that need no printer, from the service.
TPrintServer::TConnection* TPrintServer::LeftInLine(TSession& session) {
    const std::lock_guard lock(session.mutex);
    std::deque<TConnection*>& line = session.queued[kPrints];
    for (auto it = line.begin(); it != line.end(); ++it) {
        char byte = 0;
        const ssize_t n = recv((*it)->fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
            TConnection* const left = *it;
            line.erase(it);
            return left;
        }
    }
    return nullptr;
}

void TPrintServer::ReadFrom(TSession& session, TConnection& connection) {
    char chunk[kChunkBytes];
    const ssize_t n = recv(connection.fd, chunk, sizeof chunk, MSG_DONTWAIT);
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    // The end of the stream: every whole request before it has had its reply, and no more
    // follow.
    if (n <= 0) {
        CloseReading(session, connection);
        return;
    }
    if (!connection.bytes.Raise(connection.framer.BufferedBytes() + n)) {
        connection.refused = true;
        Hand(session, connection, kAnswers);
        return;
    }
    connection.state = connection.framer.Append(QByteArray::fromRawData(chunk, n));
    using TState = TPrintRequestFramer::TState;
    if (connection.state == TState::Incomplete)
        return;
    const bool answers =
        connection.state != TState::Complete || NeedsNoPrinter(connection.framer.CompleteRequest());
    Hand(session, connection, answers ? kAnswers : kPrints);
}

// Gives the connection with its request to a pool; without a worker to answer it, it is turned
// away.
void TPrintServer::Hand(TSession& session, TConnection& connection, TPool pool) {
    epoll_ctl(session.epollFd, EPOLL_CTL_DEL, connection.fd, nullptr);
    connection.reading = false;
    std::unique_lock lock(session.mutex);
    session.queued[pool].push_back(&connection);
    const bool needsWorker =
        session.idle[pool] < int(session.queued[pool].size()) && session.workers[pool] < kMaxWorkers[pool];
    lock.unlock();
    session.ready[pool].notify_one();
    if (!needsWorker || Spawn(session_, pool))
        return;
    lock.lock();
    if (session.workers[pool] > 0)
        return;
    std::erase(session.queued[pool], &connection);
    lock.unlock();
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgTooManyClients);
    TurnAway(connection.fd, texts);
    connection.reading = true;
    CloseReading(session, connection);
}

// Connections the workers have answered: back to reading, or removed once closed.
void TPrintServer::TakeBack(TSession& session) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t read = ::read(session.returnFd, &count, sizeof count);
    std::vector<TConnection*> returned;
    {
        const std::lock_guard lock(session.mutex);
        returned.swap(session.returned);
    }
    for (TConnection* connection : returned) {
        if (connection->fd < 0) {
            session.connections.remove_if([connection](const TConnection& c) { return &c == connection; });
            continue;
        }
        connection->reading = true;
        connection->since = Clock::now();
        epoll_event event{EPOLLIN, {.ptr = connection}};
        epoll_ctl(session.epollFd, EPOLL_CTL_ADD, connection->fd, &event);
    }
}

// Closes the connections whose request did not arrive in time; the next time one is due.
TPrintServer::Clock::time_point TPrintServer::CloseExpired(TSession& session) {
    const auto requestTime = std::chrono::milliseconds(limits_.RequestTimeoutMs);
    const Clock::time_point now = Clock::now();
    Clock::time_point next = Clock::time_point::max();
    for (auto it = session.connections.begin(); it != session.connections.end();) {
        TConnection& connection = *it++;
        if (!connection.reading)
            continue;
        if (connection.since + requestTime > now) {
            next = std::min(next, connection.since + requestTime);
            continue;
        }
        const TPrintServiceTexts texts = handler_.Texts();
        handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgTimeout);
        CloseReading(session, connection);
    }
    return next;
}

void TPrintServer::CloseReading(TSession& session, TConnection& connection) {
    const QString peer = connection.peer;
    CloseConnection(connection.fd);
    session.connections.remove_if([&connection](const TConnection& c) { return &c == &connection; });
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
}

// False when the system has no thread or memory to spare.
bool TPrintServer::Spawn(const std::shared_ptr<TSession>& session, TPool pool) {
    const std::lock_guard lock(workersMutex_);
    try {
        workers_.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    TWorker& worker = workers_.back();
    {
        const std::lock_guard sessionLock(session->mutex);
        ++session->workers[pool];
    }
    try {
        worker.thread = std::thread([this, session, pool, &worker] {
            Work(session, pool);
            worker.finished = true;
        });
    } catch (const std::system_error&) {
        workers_.pop_back();
        const std::lock_guard sessionLock(session->mutex);
        --session->workers[pool];
        return false;
    }
    return true;
}

// A worker answers connection after connection, so each thread sets up its fonts and caches once.
// After a stop it still answers what was queued, with the stop's answer.
void TPrintServer::Work(const std::shared_ptr<TSession>& session, TPool pool) {
    std::unique_lock lock(session->mutex);
    for (;;) {
        ++session->idle[pool];
        session->ready[pool].wait(lock, [&] { return session->stopped || !session->queued[pool].empty(); });
        --session->idle[pool];
        if (session->queued[pool].empty()) {
            --session->workers[pool];
            return;
        }
        TConnection& connection = *session->queued[pool].front();
        session->queued[pool].pop_front();
        const bool stopped = session->stopped;
        lock.unlock();
        bool open = false;
        // An error that escapes a request must not end the program with the thread.
        RunGuarded([&] {
            if (ClientLeft(connection.fd))
                return;
            if (stopped)
                SendAll(connection.fd, -1,
                        (QStringLiteral("NG,") + handler_.Texts().sMsgPrintStopped).toUtf8(),
                        Clock::now() + std::chrono::milliseconds(limits_.SendTimeoutMs));
            else
                open = Serve(*session, connection);
        });
        lock.lock();
        // Once stopped, the reader takes nothing back: the connection closes here.
        if (!open || session->stopped) {
            lock.unlock();
            const QString peer = connection.peer;
            CloseConnection(connection.fd);
            connection.fd = -1;
            const TPrintServiceTexts texts = handler_.Texts();
            handler_.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
            lock.lock();
        }
        session->returned.push_back(&connection);
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = write(session->returnFd, &one, sizeof one);
    }
}

// Answers every whole request the connection holds; false when it closes.
bool TPrintServer::Serve(TSession& session, TConnection& connection) {
    if (connection.refused) {
        Refuse(session, connection);
        return false;
    }
    const bool open = AnswerArrived(session, connection, connection.framer, connection.state);
    connection.bytes.Lower(connection.framer.BufferedBytes());
    return open;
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

// Every whole request that has arrived gets its reply, also after one that closes the connection,
// so a second request in the same write is never met with silence. False when the connection
// closes.
bool TPrintServer::AnswerArrived(TSession& session, const TConnection& connection,
                                 TPrintRequestFramer& framer, TPrintRequestFramer::TState state) {
    bool open = true;
    for (; state != TPrintRequestFramer::TState::Incomplete; state = framer.Scan()) {
        const TPrintReply reply =
            Answer(handler_, framer, state, connection.peer, connection.fd, session.wakeFd);
        if (reply.Drop)
            return false;
        const TWait sent = SendAll(connection.fd, session.wakeFd, reply.Bytes,
                                   Clock::now() + std::chrono::milliseconds(limits_.SendTimeoutMs));
        if (sent == TWait::TimedOut)
            handler_.Log(handler_.Texts().sMsgClient + connection.peer + handler_.Texts().sMsgTimeout);
        open = open && reply.KeepOpen && sent == TWait::Ready;
        if (sent != TWait::Ready || state == TPrintRequestFramer::TState::TooLong)
            return false;
    }
    return open;
}

// The connection's requests would pass the bytes that all requests may hold: it is told that the
// service is busy, and closed.
void TPrintServer::Refuse(TSession& session, const TConnection& connection) {
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgTooMuchData);
    DropReceived(connection.fd);
    SendAll(connection.fd, session.wakeFd, (QStringLiteral("NG,") + texts.sMsgServiceBusy).toUtf8(),
            Clock::now() + std::chrono::milliseconds(limits_.SendTimeoutMs));
}

} // namespace zentrik

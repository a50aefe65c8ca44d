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
// Workers kept waiting for connections: enough for a steady load of many clients.
constexpr int kKeptIdleWorkers = 32;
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

} // namespace

struct TPrintServer::TConnection {
    enum class TState { Queued, Reading, Busy };

    int fd = -1;
    QString peer;
    // Since when it waits for a request: its accept, or the reply before.
    Clock::time_point since;
    TState state = TState::Queued;
    // Shut down by the listener to make room for a new client; its worker closes it.
    bool evicted = false;
};

// One run of the server between Start and Stop: its listening socket, the event that wakes all of
// its threads and its connections. Workers share it, so it outlives a Stop until the last one
// ends.
struct TPrintServer::TSession {
    using TConnections = std::list<TConnection>;

    int listenFd = -1;
    int wakeFd = -1;
    // Simultaneous connections of this run, as the open-files limit at its start allows.
    int maxConnections = 0;
    std::mutex mutex;
    std::condition_variable ready;
    // Accepted and not yet closed; each stays at its place until it closes.
    TConnections connections;
    // Those waiting for a worker.
    std::deque<TConnections::iterator> waiting;
    // Workers waiting for a connection.
    int idle = 0;
    // Connections shut down to make room whose worker has not closed them yet.
    int evicted = 0;
    std::atomic<int64_t> requestBytes = 0;
    bool stopped = false;

    ~TSession() {
        for (const TConnections::iterator& queued : waiting)
            close(queued->fd);
        if (listenFd >= 0)
            close(listenFd);
        if (wakeFd >= 0)
            close(wakeFd);
    }

    // False when the connection was shut down to make room meanwhile.
    bool Mark(TConnection& connection, TConnection::TState state) {
        const std::lock_guard lock(mutex);
        if (connection.evicted)
            return false;
        connection.state = state;
        if (state == TConnection::TState::Reading)
            connection.since = Clock::now();
        return true;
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

// Hands the connection to an idle worker, or to a new one. At the cap the connection that has
// waited longest for a request makes room, so that clients that send nothing cannot keep others
// out; when every connection has a request in hand, or no thread can be spared, the new one is
// closed at once and the service goes on.
void TPrintServer::Admit(const std::shared_ptr<TSession>& session, int fd, const QString& peer) {
    const TPrintServiceTexts texts = handler_.Texts();
    std::unique_lock lock(session->mutex);
    if (int(session->connections.size()) - session->evicted >= session->maxConnections &&
        !Evict(*session, texts)) {
        lock.unlock();
        // Logged before the client can see the close, so the log never lags behind it.
        handler_.Log(texts.sMsgClient + peer + texts.sMsgTooManyClients);
        TurnAway(fd, texts);
        CloseConnection(fd);
        return;
    }
    const auto connection =
        session->connections.insert(session->connections.end(), TConnection{fd, peer, Clock::now()});
    session->waiting.push_back(connection);
    const bool needsWorker = session->idle < int(session->waiting.size());
    lock.unlock();
    session->ready.notify_one();
    if (!needsWorker || Spawn(session))
        return;
    lock.lock();
    const auto queued = std::find(session->waiting.begin(), session->waiting.end(), connection);
    if (queued == session->waiting.end())
        return;
    session->waiting.erase(queued);
    session->connections.erase(connection);
    lock.unlock();
    handler_.Log(texts.sMsgClient + peer + texts.sMsgTooManyClients);
    TurnAway(fd, texts);
    CloseConnection(fd);
    PauseUnlessStopped(session->wakeFd, kAcceptPauseMs);
}

// Shuts down the connection that has waited longest for a request; false when every connection has
// a request in hand. Called with the session's mutex held.
bool TPrintServer::Evict(TSession& session, const TPrintServiceTexts& texts) {
    using TState = TConnection::TState;
    auto victim = session.connections.end();
    for (auto it = session.connections.begin(); it != session.connections.end(); ++it)
        if (it->state != TState::Busy && !it->evicted &&
            (victim == session.connections.end() || it->since < victim->since))
            victim = it;
    if (victim == session.connections.end())
        return false;
    handler_.Log(texts.sMsgClient + victim->peer + texts.sMsgTooManyClients);
    // Its worker only reads while the connection waits for a request, so the reply does not
    // cross one of its own.
    TurnAway(victim->fd, texts);
    if (victim->state == TState::Queued) {
        std::erase(session.waiting, victim);
        CloseConnection(victim->fd);
        session.connections.erase(victim);
        return true;
    }
    // The worker wakes on the shut socket and closes it; the descriptor stays its own till then.
    victim->evicted = true;
    ++session.evicted;
    shutdown(victim->fd, SHUT_RDWR);
    return true;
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

// A worker serves connection after connection, so each thread sets up its fonts and caches once;
// beyond kKeptIdleWorkers idle ones it ends, so a burst of clients leaves no crowd of threads.
void TPrintServer::Work(const std::shared_ptr<TSession>& session) {
    std::unique_lock lock(session->mutex);
    for (;;) {
        ++session->idle;
        session->ready.wait(lock, [&] { return session->stopped || !session->waiting.empty(); });
        --session->idle;
        if (session->stopped)
            return;
        const TSession::TConnections::iterator connection = session->waiting.front();
        session->waiting.pop_front();
        connection->state = TConnection::TState::Reading;
        lock.unlock();
        // An error that escapes a request must not end the program with the thread.
        RunGuarded([&] { Serve(session, *connection); });
        lock.lock();
        // Out of the list before the descriptor closes: the listener never shuts down a
        // descriptor that the system has handed to a new connection.
        const int fd = connection->fd;
        const QString peer = connection->peer;
        session->evicted -= connection->evicted ? 1 : 0;
        session->connections.erase(connection);
        lock.unlock();
        CloseConnection(fd);
        const TPrintServiceTexts texts = handler_.Texts();
        handler_.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
        lock.lock();
        if (session->idle >= kKeptIdleWorkers && session->waiting.empty())
            return;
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

// Reads requests until the client has sent its last or its time runs out; the caller closes the
// connection.
void TPrintServer::Serve(const std::shared_ptr<TSession>& session, TConnection& connection) {
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgConnected);
    const std::chrono::milliseconds requestTime(limits_.RequestTimeoutMs);
    TPrintRequestFramer framer;
    TRequestBytes bytes(session->requestBytes, limits_.MaxRequestBytes);
    Clock::time_point deadline = connection.since + requestTime;
    char chunk[kChunkBytes];
    for (;;) {
        const TWait wait = WaitFor(connection.fd, POLLIN, session->wakeFd, deadline);
        if (wait == TWait::TimedOut)
            handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgTimeout);
        if (wait != TWait::Ready)
            return;
        const ssize_t n = recv(connection.fd, chunk, sizeof chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // The end of the stream: every whole request before it has had its reply, and no more
        // follow.
        if (n <= 0)
            return;
        if (!bytes.Raise(framer.BufferedBytes() + n)) {
            Refuse(session, connection);
            return;
        }
        const TPrintRequestFramer::TState state = framer.Append(QByteArray::fromRawData(chunk, n));
        if (state == TPrintRequestFramer::TState::Incomplete)
            continue;
        if (!session->Mark(connection, TConnection::TState::Busy))
            return;
        const bool open = AnswerArrived(session, connection, framer, state);
        bytes.Lower(framer.BufferedBytes());
        if (!open || !session->Mark(connection, TConnection::TState::Reading))
            return;
        deadline = Clock::now() + requestTime;
    }
}

// Every whole request that has arrived gets its reply, also after one that closes the connection,
// so a second request in the same write is never met with silence. False when the connection
// closes.
bool TPrintServer::AnswerArrived(const std::shared_ptr<TSession>& session, const TConnection& connection,
                                 TPrintRequestFramer& framer, TPrintRequestFramer::TState state) {
    bool open = true;
    for (; state != TPrintRequestFramer::TState::Incomplete; state = framer.Scan()) {
        const TPrintReply reply =
            Answer(handler_, framer, state, connection.peer, connection.fd, session->wakeFd);
        if (reply.Drop)
            return false;
        const TWait sent = SendAll(connection.fd, session->wakeFd, reply.Bytes,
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
void TPrintServer::Refuse(const std::shared_ptr<TSession>& session, const TConnection& connection) {
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + connection.peer + texts.sMsgTooMuchData);
    DropReceived(connection.fd);
    SendAll(connection.fd, session->wakeFd, (QStringLiteral("NG,") + texts.sMsgServiceBusy).toUtf8(),
            Clock::now() + std::chrono::milliseconds(limits_.SendTimeoutMs));
}

} // namespace zentrik

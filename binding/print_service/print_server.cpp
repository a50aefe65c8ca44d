#include "binding/print_service/print_server.h"

#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "label/foundation/error_handler.h"
#include "platform/exception.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <system_error>
#include <unistd.h>

namespace zentrik {

namespace {

// Long enough to leave the processor to others, short enough that a freed descriptor serves the
// waiting client soon.
constexpr int kAcceptPauseMs = 100;

QString SystemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Waits until the socket has something to read or the session stops; false on stop.
bool WaitReadable(int fd, int wakeFd) {
    pollfd fds[2] = {{fd, POLLIN, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) >= 0)
            return (fds[1].revents & POLLIN) == 0;
        if (errno != EINTR)
            return false;
    }
}

// Waits until the socket takes more bytes or the session stops; a socket that is ready wins, so a
// reply finished during a stop still goes out. False on stop.
bool WaitWritable(int fd, int wakeFd) {
    pollfd fds[2] = {{fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
    for (;;) {
        if (poll(fds, 2, -1) >= 0)
            return fds[0].revents != 0 || (fds[1].revents & POLLIN) == 0;
        if (errno != EINTR)
            return false;
    }
}

// A client that stops reading must not hold the connection thread in send, and with it a stop or
// the program's exit. False when the reply could not be sent whole.
bool SendAll(int fd, int wakeFd, const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        if (!WaitWritable(fd, wakeFd))
            return false;
        // MSG_NOSIGNAL: a client that has gone must not end the program with SIGPIPE.
        const ssize_t n =
            send(fd, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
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

} // namespace

// One run of the server between Start and Stop: its listening socket and the event that wakes all
// of its threads. Connection threads share it, so it outlives a Stop until the last one ends.
struct TPrintServer::TSession {
    int listenFd = -1;
    int wakeFd = -1;

    ~TSession() {
        if (listenFd >= 0)
            close(listenFd);
        if (wakeFd >= 0)
            close(wakeFd);
    }
};

struct TPrintServer::TConnection {
    std::thread thread;
    std::atomic<bool> finished = false;
};

TPrintServer::TPrintServer(TPrintRequestHandler& handler) : handler_(handler) {}

TPrintServer::~TPrintServer() {
    Stop();
    const std::lock_guard lock(connectionsMutex_);
    for (TConnection& connection : connections_)
        connection.thread.join();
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
    const uint64_t one = 1;
    // The event stays set: every thread of the session that polls it now or later wakes.
    [[maybe_unused]] const ssize_t written = write(session_->wakeFd, &one, sizeof one);
    listener_->join();
    listener_.reset();
    // The port is free again at once; connection threads keep the wake event until they end.
    close(session_->listenFd);
    session_->listenFd = -1;
    session_.reset();
    port_ = 0;
}

void TPrintServer::Listen(std::shared_ptr<TSession> session) {
    while (WaitReadable(session->listenFd, session->wakeFd)) {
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
        if (!Spawn(session, fd, PeerAddress(address))) {
            close(fd);
            if (!PauseUnlessStopped(session->wakeFd, kAcceptPauseMs))
                return;
        }
    }
}

// False when the system has no thread or memory to spare: the client is turned away and the
// service goes on, where an escaping error would end the program.
bool TPrintServer::Spawn(const std::shared_ptr<TSession>& session, int fd, const QString& peer) {
    const std::lock_guard lock(connectionsMutex_);
    try {
        connections_.emplace_back();
    } catch (const std::bad_alloc&) {
        return false;
    }
    TConnection& connection = connections_.back();
    try {
        connection.thread = std::thread([this, session, fd, peer, &connection] {
            // An error that escapes a request must not end the program with the thread.
            RunGuarded([&] { Serve(session, fd, peer); });
            connection.finished = true;
        });
    } catch (const std::system_error&) {
        connections_.pop_back();
        return false;
    }
    return true;
}

void TPrintServer::ReapFinished() {
    const std::lock_guard lock(connectionsMutex_);
    for (auto it = connections_.begin(); it != connections_.end();) {
        if (!it->finished) {
            ++it;
            continue;
        }
        it->thread.join();
        it = connections_.erase(it);
    }
}

void TPrintServer::Serve(const std::shared_ptr<TSession>& session, int fd, const QString& peer) {
    const TPrintServiceTexts texts = handler_.Texts();
    handler_.Log(texts.sMsgClient + peer + texts.sMsgConnected);
    TPrintRequestFramer framer;
    QByteArray chunk(64 * 1024, Qt::Uninitialized);
    while (WaitReadable(fd, session->wakeFd)) {
        const ssize_t n = recv(fd, chunk.data(), size_t(chunk.size()), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        const TPrintRequestFramer::TState state = framer.Append(chunk.left(n));
        if (state == TPrintRequestFramer::TState::Incomplete)
            continue;
        TPrintReply reply = state == TPrintRequestFramer::TState::TooLong
                                ? handler_.TooLong()
                                : handler_.Handle(framer.TakeRequest(), peer);
        if (!SendAll(fd, session->wakeFd, reply.Bytes) || !reply.KeepOpen)
            break;
    }
    shutdown(fd, SHUT_RDWR);
    close(fd);
    handler_.Log(texts.sMsgClient + peer + texts.sMsgDisConnected);
}

} // namespace zentrik

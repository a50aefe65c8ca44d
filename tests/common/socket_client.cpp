/*
 * Wraps one blocking loopback connection whose descriptor is -1 once connecting has failed or
 * Reset has closed it. The constructor connects at once, sending and reading loop over partial and
 * interrupted calls, and the destructor closes what is still open. Request runs the whole path:
 * connect, send, read to the end.
 */
#include "socket_client.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace zentrik::test {

SocketClient::SocketClient(uint16_t port, int receiveBuffer) {
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Set before connecting, since TCP settles its window scaling during the handshake.
    if (receiveBuffer > 0)
        setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    timeval timeout{120, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) < 0) {
        close(fd_);
        fd_ = -1;
    }
}

SocketClient::~SocketClient() {
    if (fd_ >= 0)
        close(fd_);
}

void SocketClient::Send(const QByteArray& bytes) {
    qsizetype sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = send(fd_, bytes.constData() + sent, size_t(bytes.size() - sent), MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR)
            return;
        // An interrupted send returns -1, which must count as 0 bytes and not move the offset
        // back.
        sent += std::max<ssize_t>(n, 0);
    }
}

QByteArray SocketClient::ReadUntilClosed() {
    QByteArray all;
    char buffer[4096];
    for (;;) {
        const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A timeout or a reset ends the read just as a close does, and the bytes received so far
        // are returned.
        if (n <= 0)
            return all;
        all.append(buffer, n);
    }
}

QByteArray SocketClient::Read(qsizetype count) {
    QByteArray all(count, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < count) {
        const ssize_t n = recv(fd_, all.data() + got, size_t(count - got), 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    // Cuts off the uninitialized tail: 10 bytes asked and 4 received leave 4.
    all.truncate(got);
    return all;
}

// Waits for one byte and consumes it if it comes: an orderly end gives 0, pending data 1, a
// timeout or reset -1.
bool SocketClient::ClosedByServer() {
    char byte;
    ssize_t n;
    do {
        n = recv(fd_, &byte, 1, 0);
    } while (n < 0 && errno == EINTR);
    return n == 0;
}

void SocketClient::FinishSending() {
    shutdown(fd_, SHUT_WR);
}

void SocketClient::Reset() {
    // Lingering for zero seconds makes the close send a reset and drop unsent data.
    const linger abort{1, 0};
    setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
    close(fd_);
    fd_ = -1;
}

QByteArray Request(uint16_t port, const QByteArray& request) {
    SocketClient client(port);
    client.Send(request);
    return client.ReadUntilClosed();
}

} // namespace zentrik::test

#pragma once

#include <QByteArray>
#include <cstdint>

namespace zentrik::test {

// A print-service client as another program would write it: plain IPv4 sockets on loopback,
// raw bytes in and out. Every read gives up after two minutes, so that a server that never answers
// fails the test instead of hanging it, while a busy machine that answers late still passes.
class SocketClient {
public:
    // receiveBuffer, when given, is the socket's receive buffer in bytes.
    explicit SocketClient(uint16_t port, int receiveBuffer = 0);
    ~SocketClient();
    SocketClient(const SocketClient&) = delete;
    SocketClient& operator=(const SocketClient&) = delete;

    bool Connected() const { return fd_ >= 0; }
    void Send(const QByteArray& bytes);
    // Everything until the server closes the connection.
    QByteArray ReadUntilClosed();
    // Exactly count bytes, or fewer when the connection ends first.
    QByteArray Read(qsizetype count);
    // True when the server has closed the connection (nothing more to read).
    bool ClosedByServer();
    // Closes the sending side only, as "nc -N" does after its request; the reply can still be read.
    void FinishSending();
    // Leaves as a client that gives up hard: the connection is reset, and the server's next wait on
    // it sees the hang-up.
    void Reset();

private:
    int fd_ = -1;
};

// Sends one request on a new connection and returns everything the server answered before closing.
QByteArray Request(uint16_t port, const QByteArray& request);

} // namespace zentrik::test

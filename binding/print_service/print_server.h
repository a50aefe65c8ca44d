#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace zentrik {

class TPrintRequestHandler;

// The TCP listener of the print service: all IPv4 addresses, one thread per connection, requests
// framed and answered by the handler. Independent of any event loop, so clients on the same thread
// as the owner (tests) and the GUI never wait on each other.
class TPrintServer {
public:
    explicit TPrintServer(TPrintRequestHandler& handler);
    // Stops and waits for every connection thread.
    ~TPrintServer();
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    // Listens on the port (0 lets the system choose one); throws ESocketError for a port beyond
    // 65535 or one it cannot bind.
    // A running server is stopped first.
    void Start(int port);
    // Closes the listener and wakes every connection thread; returns without waiting for a request
    // that is being printed, which ends on its own after its reply.
    void Stop();
    bool IsActive() const { return listener_ != nullptr; }
    // The port listened on; 0 while stopped.
    uint16_t Port() const { return port_; }

private:
    struct TSession;
    struct TConnection;

    void Listen(std::shared_ptr<TSession> session);
    bool Spawn(const std::shared_ptr<TSession>& session, int fd, const QString& peer);
    void Serve(const std::shared_ptr<TSession>& session, int fd, const QString& peer);
    void ReapFinished();

    TPrintRequestHandler& handler_;
    std::shared_ptr<TSession> session_;
    std::unique_ptr<std::thread> listener_;
    uint16_t port_ = 0;
    std::mutex connectionsMutex_;
    std::list<TConnection> connections_;
};

} // namespace zentrik

#pragma once

#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_service_texts.h"

#include <QString>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

namespace zentrik {

class TPrintRequestHandler;

// What the clients may take of the service.
struct TPrintServerLimits {
    // Simultaneous connections, fewer when the open-files limit at the start leaves no room for
    // the descriptors their prints take; one more closes the connection that has waited longest
    // for a request, or is closed at once when every connection has a request in hand.
    int MaxConnections = 1024;
    // For a whole request to arrive, from the connection's accept or from the reply before it.
    int RequestTimeoutMs = 30000;
    // For a reply to leave; a client that reads nothing for this long is closed.
    int SendTimeoutMs = 30000;
    // The bytes of requests held across all connections, beyond the first kFreeRequestBytes of
    // each; a connection whose bytes would pass it is refused.
    int64_t MaxRequestBytes = int64_t(64) << 20;
};

// The TCP listener of the print service: all IPv4 addresses. One reader thread accepts the
// connections and gathers their requests without a thread each, so a connection that sends nothing
// costs a descriptor and a few bytes; each whole request goes to a bounded pool of worker threads,
// which answer it. Requests that need no printer (parameters and serial numbers) have workers of
// their own, so they never wait behind print jobs. Independent of any event loop, so clients on the
// same thread as the owner (tests) and the GUI never wait on each other.
class TPrintServer {
public:
    using Clock = std::chrono::steady_clock;

    explicit TPrintServer(TPrintRequestHandler& handler, TPrintServerLimits limits = {});
    // Stops and waits for every worker thread.
    ~TPrintServer();
    TPrintServer(const TPrintServer&) = delete;
    TPrintServer& operator=(const TPrintServer&) = delete;

    // Listens on the port (0 lets the system choose one); throws ESocketError for a port beyond
    // 65535 or one it cannot bind.
    // A running server is stopped first.
    void Start(int port);
    // Closes the listener, wakes every worker and asks a running print job to end after its
    // current label; returns without waiting for it.
    void Stop();
    // After Stop: waits until every request has been answered and its worker has ended.
    void WaitForWorkers();
    bool IsActive() const { return reader_ != nullptr; }
    // The port listened on; 0 while stopped.
    uint16_t Port() const { return port_; }

    // What each connection holds without counting against MaxRequestBytes, so that the short
    // requests of ordinary clients get through while long ones fill the rest.
    static constexpr qsizetype kFreeRequestBytes = 16 * 1024;

private:
    struct TSession;
    struct TConnection;
    struct TWorker;
    enum TPool { kPrints, kAnswers, kPools };

    void Read(std::shared_ptr<TSession> session);
    bool AcceptAll(TSession& session);
    void Admit(TSession& session, int fd, const QString& peer);
    bool Evict(TSession& session, const TPrintServiceTexts& texts);
    TConnection* LeftInLine(TSession& session);
    void ReadFrom(TSession& session, TConnection& connection);
    void Hand(TSession& session, TConnection& connection, TPool pool);
    void TakeBack(TSession& session);
    Clock::time_point CloseExpired(TSession& session);
    void CloseReading(TSession& session, TConnection& connection);
    bool Spawn(const std::shared_ptr<TSession>& session, TPool pool);
    void Work(const std::shared_ptr<TSession>& session, TPool pool);
    bool Serve(TSession& session, TConnection& connection);
    bool AnswerArrived(TSession& session, const TConnection& connection, TPrintRequestFramer& framer,
                       TPrintRequestFramer::TState state);
    void Refuse(TSession& session, const TConnection& connection);
    void ReapFinished();

    TPrintRequestHandler& handler_;
    const TPrintServerLimits limits_;
    std::shared_ptr<TSession> session_;
    std::unique_ptr<std::thread> reader_;
    uint16_t port_ = 0;
    std::mutex workersMutex_;
    std::list<TWorker> workers_;
};

} // namespace zentrik

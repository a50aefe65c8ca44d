// Clients that hold the service's connections, threads or memory without finishing a request, and
// clients that finish sending before they read: the service stays open to everyone else.
#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "print_service_support.h"
#include "service_child.h"

#include <QFile>
#include <QList>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <sys/resource.h>
#include <thread>
#include <vector>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QString kPrinted = QStringLiteral("OK,打印完成");
const QString kFirstSerial = QStringLiteral("OK,1,A-00001");
const QString kServiceBusy = QStringLiteral("NG,") + TPrintServiceTexts().sMsgServiceBusy;
constexpr int kConnections = 1024;

QString Ask(uint16_t port, const QByteArray& request) {
    return QString::fromUtf8(Request(port, request));
}

// Everything the service sent before it closed the client's connection.
QString Ask(SocketClient& client) {
    return QString::fromUtf8(client.ReadUntilClosed());
}

// Room for a thousand connections in this process and in the service child it starts.
class RaisedFileLimit {
public:
    RaisedFileLimit() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit raised = saved_;
        raised.rlim_cur = std::min<rlim_t>(saved_.rlim_max, std::max<rlim_t>(saved_.rlim_cur, 4096));
        setrlimit(RLIMIT_NOFILE, &raised);
    }
    ~RaisedFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    RaisedFileLimit(const RaisedFileLimit&) = delete;
    RaisedFileLimit& operator=(const RaisedFileLimit&) = delete;

private:
    rlimit saved_{};
};

// The bytes that have reached the service's sockets on the port and that it has not read yet, as
// the system's table of IPv4 connections shows them.
int64_t UnreadBytesAt(uint16_t port) {
    QFile table(QStringLiteral("/proc/net/tcp"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray listening = "0A";
    int64_t unread = 0;
    for (const QByteArray& line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 5 || fields[3] == listening)
            continue;
        bool ok = false;
        if (fields[1].split(':').value(1).toUInt(&ok, 16) != port || !ok)
            continue;
        unread += fields[4].split(':').value(1).toLongLong(nullptr, 16);
    }
    return unread;
}

TEST(PrintServiceConnections, SilentConnectionsLeaveRoomForANewClient) {
    const RaisedFileLimit files;
    ServiceFixture fixture;
    const QString label = fixture.MakeLabel(QStringLiteral("a.zlt"));
    ServiceChild child;
    ASSERT_NE(child.Port(), 0);
    std::vector<std::unique_ptr<SocketClient>> silent;
    for (int i = 0; i < kConnections; ++i) {
        silent.push_back(std::make_unique<SocketClient>(child.Port()));
        ASSERT_TRUE(silent.back()->Connected()) << i;
    }
    EXPECT_EQ(Ask(child.Port(), RequestFor(label, ",\"SN_GET_SN1\":1")), kFirstSerial);
    // The connection that has waited longest made room, and was told so.
    EXPECT_EQ(Ask(*silent.front()), kServiceBusy);
}

// Connections that send nothing wait with the reader alone: they cost the service no thread.
TEST(PrintServiceConnections, SilentConnectionsCostNoThread) {
    constexpr int kSilent = 1000;
    const RaisedFileLimit files;
    ServiceFixture fixture;
    const QString label = fixture.MakeLabel(QStringLiteral("a.zlt"));
    ServiceChild child;
    ASSERT_NE(child.Port(), 0);
    const int64_t threadsBefore = child.Status("Threads");
    std::vector<std::unique_ptr<SocketClient>> silent;
    for (int i = 0; i < kSilent; ++i)
        silent.push_back(std::make_unique<SocketClient>(child.Port()));
    // Accepted after every silent one: they are all in by its answer.
    EXPECT_EQ(Ask(child.Port(), RequestFor(label, ",\"SN_GET_SN1\":1")), kFirstSerial);
    // The worker that answered.
    EXPECT_LE(child.Status("Threads"), threadsBefore + 1);
}

// Print requests for other labels, each left by its client at once, wait behind a job that holds
// the printer, more of them than the service at the common open-files limit takes connections; they
// hold a bounded number of threads, and a request that needs no printer is answered meanwhile.
TEST(PrintServiceConnections, RequestsThatNeedNoPrinterAreAnsweredWhilePrintsWait) {
    constexpr int kLeft = 300;
    // The workers that prints may take, and those of requests that need no printer.
    constexpr int64_t kMaxWorkers = 48;
    ServiceFixture fixture;
    QStringList waiting;
    for (int i = 0; i < 4; ++i)
        waiting << MakeCaptureLabel(fixture, QStringLiteral("w%1.zlt").arg(i));
    const QString other = MakeCaptureLabel(fixture, QStringLiteral("other.zlt"));
    ServiceChild child(0, 50, QString(), -1, true, rlimit{1024, 1024});
    ASSERT_NE(child.Port(), 0);
    const int64_t threadsBefore = child.Status("Threads");
    for (int i = 0; i < kLeft; ++i) {
        SocketClient client(child.Port());
        client.Send(RequestFor(waiting[i % waiting.size()]));
    }
    EXPECT_EQ(Ask(child.Port(), RequestFor(other, ",\"SN_GET_SN1\":1")), kFirstSerial);
    EXPECT_LE(child.Status("Threads"), threadsBefore + kMaxWorkers);
}

// More clients than a service at the common open-files limit takes connections, each sending its
// print at once while the printer is held: every one is answered, printed or turned away, and
// none is closed in silence.
TEST(PrintServiceConnections, ClientsBeyondTheConnectionsAtTheCommonFileLimitAreAllAnswered) {
    constexpr int kClients = 250;
    const RaisedFileLimit files;
    ServiceFixture fixture;
    const QString label = MakeCaptureLabel(fixture, QStringLiteral("a.zlt"));
    ServiceChild child(0, 50, QString(), -1, true, rlimit{1024, 1024});
    ASSERT_NE(child.Port(), 0);
    std::vector<std::unique_ptr<SocketClient>> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.push_back(std::make_unique<SocketClient>(child.Port()));
        ASSERT_TRUE(clients.back()->Connected()) << i;
        clients.back()->Send(RequestFor(label));
    }
    child.ReleasePrinter();
    int printed = 0;
    int turnedAway = 0;
    for (int i = 0; i < kClients; ++i) {
        const QString reply = Ask(*clients[i]);
        printed += reply == kPrinted ? 1 : 0;
        turnedAway += reply == kServiceBusy ? 1 : 0;
        EXPECT_TRUE(reply == kPrinted || reply.startsWith(QStringLiteral("NG,")))
            << i << ": " << reply.toStdString();
    }
    EXPECT_GT(turnedAway, 0) << "the service took every client: the case shows nothing";
    EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(printed + 1));
}

// A service started at the open-files limit most systems give a program, holding more idle
// connections than that limit, none of which times out meanwhile: every print prints and leaves one
// record, whether the system lets the service raise its limit or not.
TEST(PrintServiceConnections, IdleConnectionsAtTheCommonFileLimitLeaveRoomForPrintsAndRecords) {
    constexpr int kIdle = 1100;
    constexpr int kPrints = 60;
    constexpr rlim_t kCommonLimit = 1024;
    constexpr int kNoTimeoutMs = 3600 * 1000;
    const RaisedFileLimit files;
    rlimit machine{};
    getrlimit(RLIMIT_NOFILE, &machine);
    ASSERT_GT(machine.rlim_max, kCommonLimit + kIdle) << "the machine's hard limit leaves no room to raise";
    const rlimit cases[] = {{kCommonLimit, machine.rlim_max}, {kCommonLimit, kCommonLimit}};
    for (const rlimit& limit : cases) {
        SCOPED_TRACE(limit.rlim_max);
        ServiceFixture fixture;
        const QString label = MakeCaptureLabel(fixture, QStringLiteral("rec.zlt"), true);
        ServiceChild child(0, 50, QString(), -1, false, limit, kNoTimeoutMs);
        ASSERT_NE(child.Port(), 0);
        std::vector<std::unique_ptr<SocketClient>> idle;
        for (int i = 0; i < kIdle; ++i)
            idle.push_back(std::make_unique<SocketClient>(child.Port()));
        for (int i = 0; i < kPrints; ++i)
            ASSERT_EQ(Ask(child.Port(), RequestFor(label)), kPrinted) << i;
        const QStringList records = RecordedSerials(fixture.folder.Path());
        EXPECT_EQ(records.size(), kPrints);
        EXPECT_EQ(records.value(kPrints - 1), QStringLiteral("A-%1").arg(kPrints, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(kPrints + 1));
    }
}

// A label of many elements takes hundreds of megabytes to load and print; once the job is done, the
// service gives most of it back instead of keeping it for the next job. The label is large enough
// that what its job frees passes what the allocator may keep.
TEST(PrintServiceConnections, APrintOfALargeLabelGivesItsMemoryBack) {
    constexpr int kElements = 45000;
    ServiceFixture fixture;
    const QString small = MakeCaptureLabel(fixture, QStringLiteral("small.zlt"));
    const QString large = MakeCaptureLabel(fixture, QStringLiteral("large.zlt"));
    {
        TLabelPrint label;
        label.LoadFromFile(large);
        for (int i = 0; i < kElements; ++i) {
            auto text = std::make_unique<TLabelText>(&label);
            text->SetText(QString::number(i));
            label.Items.push_back(std::move(text));
        }
        label.SaveToFile(large);
    }
    ServiceChild child;
    ASSERT_NE(child.Port(), 0);
    // The fonts and caches that every print sets up once are in place before the measure.
    ASSERT_EQ(Ask(child.Port(), RequestFor(small)), kPrinted);
    const int64_t before = child.Status("VmRSS");
    ASSERT_EQ(Ask(child.Port(), RequestFor(large)), kPrinted);
    const int64_t peak = child.Status("VmHWM");
    const int64_t after = child.Status("VmRSS");
    EXPECT_LT(after - before, (peak - before) / 3)
        << before << " kB before, " << peak << " kB peak, " << after << " kB after";
}

// Clients that give up on prints queued behind a printer that another job holds: their requests
// end with them, and other labels are served meanwhile.
TEST(PrintServiceConnections, AbandonedPrintsBehindAHeldPrinterEndWithTheirClients) {
    constexpr int kAbandoned = 1100;
    // Idle workers the service keeps, with room for threads of its own.
    constexpr int64_t kThreadsKept = 64;
    ServiceFixture fixture;
    const QStringList queued = {MakeCaptureLabel(fixture, QStringLiteral("q1.zlt")),
                                MakeCaptureLabel(fixture, QStringLiteral("q2.zlt"))};
    const QString other = MakeCaptureLabel(fixture, QStringLiteral("other.zlt"));
    ServiceChild child(0, 50, QString(), -1, true);
    ASSERT_NE(child.Port(), 0);
    const int64_t threadsBefore = child.Status("Threads");
    {
        // The first request is past its label and waits for the printer while the label is held.
        SocketClient client(child.Port());
        client.Send(RequestFor(queued[0]));
        TLockWait wait = TLockWait::Held;
        ASSERT_TRUE(Eventually(
            [&] { return !LabelFileLocks().Acquire(queued[0], TLabelFileLocks::Clock::now(), {}, wait); }));
        client.Reset();
        // Its request ends at once and gives its label back.
        const TLabelFileLocks::THold free = LabelFileLocks().Acquire(
            queued[0], TLabelFileLocks::Clock::now() + std::chrono::seconds(120), {}, wait);
        EXPECT_TRUE(free);
    }
    for (int i = 0; i < kAbandoned; ++i) {
        SocketClient client(child.Port());
        client.Send(RequestFor(queued[i % 2]));
        client.Reset();
    }
    EXPECT_EQ(Ask(child.Port(), RequestFor(other, ",\"SN_GET_SN1\":1")), kFirstSerial);
    EXPECT_TRUE(Eventually([&] { return child.Status("Threads") <= threadsBefore + kThreadsKept; }))
        << child.Status("Threads") << " threads, " << threadsBefore << " before";

    child.ReleasePrinter();
    EXPECT_EQ(Ask(child.Port(), RequestFor(other)), kPrinted);
    // Read under the label's lock: a request that its client left may still be giving back what it
    // had claimed.
    for (const QString& label : queued) {
        TLockWait wait = TLockWait::Held;
        const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(
            label, TLabelFileLocks::Clock::now() + std::chrono::seconds(120), {}, wait);
        EXPECT_TRUE(hold);
        EXPECT_EQ(StoredSNValue(label, "SN1"), "1") << "no abandoned request printed";
    }
}

// Clients that close their sending side after the request, as "nc -N" does, while another user
// holds the label.
TEST(PrintServiceConnections, HalfClosedClientsWaitingForABusyLabelGetTheirReplies) {
    constexpr int kClients = 200;
    ServiceFixture fixture;
    const QString label = MakeCaptureLabel(fixture, QStringLiteral("busy.zlt"));
    ServiceChild child;
    ASSERT_NE(child.Port(), 0);
    std::vector<std::unique_ptr<SocketClient>> clients;
    {
        const TLabelFileLocks::THold hold = LabelFileLocks().Acquire(label);
        for (int i = 0; i < kClients; ++i) {
            clients.push_back(std::make_unique<SocketClient>(child.Port()));
            clients.back()->Send(RequestFor(label));
            clients.back()->FinishSending();
        }
    }
    int printed = 0;
    for (const auto& client : clients)
        printed += QString::fromUtf8(client->ReadUntilClosed()) == kPrinted ? 1 : 0;
    EXPECT_EQ(printed, kClients);
    EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(kClients + 1));
}

TEST(PrintServiceConnections, UnfinishedLongRequestsHoldBoundedMemory) {
    constexpr int64_t kMaxPeakKb = 512 * 1024;
    const RaisedFileLimit files;
    ServiceFixture fixture;
    const QString label = fixture.MakeLabel(QStringLiteral("a.zlt"));
    ServiceChild child;
    ASSERT_NE(child.Port(), 0);
    const QByteArray unfinished =
        "{\"FILE_NAME\":\"" + QByteArray(TPrintRequestFramer::kMaxRequestBytes - 64, 'x');
    std::vector<std::unique_ptr<SocketClient>> clients;
    for (int i = 0; i < kConnections; ++i) {
        clients.push_back(std::make_unique<SocketClient>(child.Port()));
        clients.back()->Send(unfinished);
    }
    // Everything sent has been read, or refused with its connection.
    EXPECT_TRUE(Eventually([&] { return UnreadBytesAt(child.Port()) == 0; }));
    EXPECT_LT(child.Status("VmHWM"), kMaxPeakKb);
    EXPECT_EQ(Ask(child.Port(), RequestFor(label, ",\"SN_GET_SN1\":1")), kFirstSerial);
}

// A service in this process, its limits given, whose requests print through the fake printer's
// page capture, so that they take the process's printer.
class ServiceLimitsTest : public testing::Test {
protected:
    explicit ServiceLimitsTest(TPrintServerLimits limits = {})
        : handler(*fixture.settings, fixture.printer.CaptureRoutine(), fixture.Log()),
          server(handler, limits) {
        label = fixture.MakeLabel(QStringLiteral("a.zlt"));
        other = fixture.MakeLabel(QStringLiteral("b.zlt"));
        server.Start(0);
        port = server.Port();
    }

    ServiceFixture fixture;
    TPrintRequestHandler handler;
    TPrintServer server;
    QString label;
    QString other;
    uint16_t port = 0;
};

TEST_F(ServiceLimitsTest, APrintWaitsForTheHeldPrinterABoundedTimeOrUntilItsClientLeaves) {
    const TPrintServiceTexts texts = handler.Texts();
    const QString started = texts.sMsgStartPrint;
    std::unique_lock printer(fixture.settings->PrintLock());
    {
        SocketClient client(port);
        client.Send(RequestFor(label));
        ASSERT_TRUE(Eventually([&] { return fixture.LoggedCount(started) == 1; }));
        client.Reset();
        // The label is given back while the printer is still held: the request has ended.
        TLockWait wait = TLockWait::Held;
        EXPECT_TRUE(LabelFileLocks().Acquire(label, TLabelFileLocks::Clock::now() + std::chrono::seconds(120),
                                             {}, wait));
    }
    handler.SetPrinterWait(std::chrono::milliseconds(300));
    EXPECT_EQ(Ask(port, RequestFor(label)), "NG," + texts.sMsgPrinterBusy);
    // Labels that need no printer are served meanwhile.
    EXPECT_EQ(Ask(port, RequestFor(other, ",\"SN_GET_SN1\":1")), kFirstSerial);
    printer.unlock();
    EXPECT_EQ(Ask(port, RequestFor(other)), kPrinted);
    EXPECT_EQ(fixture.printer.Calls().size(), 1u);
    EXPECT_EQ(StoredSNValue(label, "SN1"), "1");
}

class RequestBytesTest : public ServiceLimitsTest {
protected:
    RequestBytesTest() : ServiceLimitsTest({16, 30000, 30000, 64 * 1024}) {}
};

TEST_F(RequestBytesTest, RequestsPastTheBytesOfAllConnectionsAreRefusedUntilRepliesFreeThem) {
    const TPrintServiceTexts texts = handler.Texts();
    const QString lot = ",\"P_Lot\":\"" + QString(60 * 1024, 'x') + "\"";
    TLabelFileLocks::THold hold = LabelFileLocks().Acquire(label);
    SocketClient waiting(port);
    waiting.Send(RequestFor(label, lot));
    // Its bytes count while it waits for the label.
    ASSERT_TRUE(Eventually([&] { return fixture.LoggedCount(texts.sMsgRecv) == 1; }));
    SocketClient refused(port);
    refused.Send("{\"FILE_NAME\":\"" + QByteArray(60 * 1024, 'x'));
    EXPECT_EQ(QString::fromUtf8(refused.ReadUntilClosed()), "NG," + texts.sMsgServiceBusy);
    EXPECT_EQ(fixture.LoggedCount(texts.sMsgClient + "127.0.0.1" + texts.sMsgTooMuchData), 1);
    // Short requests pass all the same.
    EXPECT_EQ(Ask(port, RequestFor(other, ",\"SN_GET_SN1\":1")), kFirstSerial);
    hold.Release();
    EXPECT_EQ(QString::fromUtf8(waiting.ReadUntilClosed()), kPrinted);
    EXPECT_EQ(Ask(port, RequestFor(label, lot)), kPrinted);
}

} // namespace

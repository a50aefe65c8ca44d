#include "binding/print_service/print_request_framer.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "common/socket_client.h"
#include "label/counting_print_system.h"
#include "label/document/label_print.h"
#include "platform/exception.h"
#include "print_service_support.h"

#include <QSet>
#include <arpa/inet.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <mutex>
#include <netinet/in.h>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace zentrik;
using namespace zentrik::test;

namespace {

class PrintServerTest : public testing::Test {
protected:
    PrintServerTest()
        : handler(*fixture.settings, fixture.printer.Routine(), fixture.Log()), server(handler) {
        label = fixture.MakeLabel("a.zlt");
        server.Start(UnusedServicePort());
        port = server.Port();
    }

    ServiceFixture fixture;
    TPrintRequestHandler handler;
    TPrintServer server;
    QString label;
    uint16_t port = 0;
};

TEST_F(PrintServerTest, RepliesThatCloseTheConnection) {
    fixture.SetShortNames({{"short", label}});
    const struct {
        QByteArray request;
        QString reply;
    } cases[] = {
        {RequestFor("gone.zlt"), QString::fromUtf8("NG,文件 gone.zlt 不存在")},
        {RequestFor(label, ",\"P_X\":1"), QString::fromUtf8("NG,参数 [X] 不存在!")},
        {RequestFor(label, ",\"SN_GET_X\":1"), QString::fromUtf8("NG,序列号 \"X\" 不存在!")},
        {RequestFor(label, ",\"SN_SET_SN1\":\"\""), QString::fromUtf8("NG,序列号不能为空")},
        {RequestFor(label, ",\"SN_SET_SN1\":\"1x\""), QString::fromUtf8("NG,序列号存在不合法字符")},
        {RequestFor(label, ",\"SN_SET_SN1\":\"123456\""), QString::fromUtf8("NG,序列号超出范围")},
        {RequestFor(label, ",\"SN_SET_SN1\":\"0000099\""), QString::fromUtf8("NG,序列号长度太长")},
        {RequestFor("short", ",\"PARA_GET\":1"),
         QString::fromUtf8(R"(OK,{"paras":[{"value":"L1","name":"Lot"},{"value":"5","name":"Qty"}]})")},
        {RequestFor(label, ",\"SN_GET_SN1\":1"), QStringLiteral("OK,1,A-00001")},
        {RequestFor(label, ",\"SN_SET_SN1\":\"77\""), QStringLiteral("OK,77,A-00077")},
        {RequestFor("short"), QString::fromUtf8("OK,打印完成")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QString::fromUtf8(Request(port, c.request)), c.reply) << c.request.constData();
    // The set value printed, and the label file holds the advanced value.
    const auto calls = fixture.printer.Calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].printed, QStringList({"A-00077"}));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "78");
}

TEST(PrintServerPrinter, APrinterThatIsNotInstalledFailsTheRequest) {
    ServiceFixture fixture;
    // A print system that shows a printer, so that a printer it lacks is named as missing.
    const CountedPrintSystem system(
        std::make_shared<CountingPrintSystem>(fixture.folder.Path(), QStringList{"Office"}));
    const QString label = fixture.MakeLabel("a.zlt");
    const QByteArray before = fixture.FileBytes(label);
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.CaptureRoutine(), fixture.Log());
    TPrintServer server(handler);
    server.Start(0);
    const QByteArray request =
        QStringLiteral("{\"FILE_NAME\":%1,\"PRINTER_NAME\":\"Nowhere\"}").arg(JsonQuote(label)).toUtf8();
    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), request)), QString::fromUtf8("NG,指定的打印机不存在"));
    EXPECT_TRUE(fixture.printer.Capture()->Pages().empty());
    EXPECT_EQ(fixture.FileBytes(label), before);
    // The installed printer by name prints, and the name is kept in the label.
    const QByteArray named =
        QStringLiteral("{\"FILE_NAME\":%1,\"PRINTER_NAME\":\"Capture\",\"PRINT_COUNT\":2}")
            .arg(JsonQuote(label))
            .toUtf8();
    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), named)), QString::fromUtf8("OK,打印完成"));
    EXPECT_EQ(fixture.printer.Capture()->Pages().size(), 2u);
    TLabelPrint saved;
    saved.LoadFromFile(label);
    EXPECT_EQ(saved.PrinterName, "Capture");
    EXPECT_FALSE(saved.IsDefPrinter);
}

TEST_F(PrintServerTest, MalformedRequestsKeepTheConnectionForTheNextRequest) {
    SocketClient client(port);
    const QByteArray formatError = QString::fromUtf8("数据格式不正确").toUtf8();
    const QByteArray noFile = QString::fromUtf8("FILE_NAME为空").toUtf8();
    // A first piece that happens to end with "}" waits for the rest of its object.
    client.Send("{\"a\":{}");
    client.Send("}");
    EXPECT_EQ(client.Read(noFile.size()), noFile);
    client.Send("{\"a\":}");
    EXPECT_EQ(client.Read(formatError.size()), formatError);
    client.Send("{\"PRINT_COUNT\":1}");
    EXPECT_EQ(client.Read(noFile.size()), noFile);
    client.Send(RequestFor(label) + "\r\n");
    EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()), QString::fromUtf8("OK,打印完成"));
}

TEST_F(PrintServerTest, ARequestInPiecesAndSeveralFiles) {
    const QString b = fixture.MakeLabel("b.zlt");
    fixture.SetShortNames({{"B", b}});
    SocketClient client(port);
    const QByteArray request = RequestFor(label + ";B", ",\"PRINT_COUNT\":2,\"P_Lot\":\"中\"");
    // Split inside a multi-byte character.
    const qsizetype cut = request.indexOf("\xe4\xb8\xad") + 1;
    client.Send(request.left(cut));
    client.Send(request.mid(cut));
    EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()), QString::fromUtf8("OK,打印完成"));
    const auto calls = fixture.printer.Calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].paras.value("Lot"), QString::fromUtf8("中"));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "3");
    EXPECT_EQ(StoredSNValue(b, "SN1"), "3");
}

TEST_F(PrintServerTest, ATooLongRequestIsRefusedAndClosed) {
    SocketClient client(port);
    client.Send(QByteArray(TPrintRequestFramer::kMaxRequestBytes, ' ') + "}");
    EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()), QString::fromUtf8("数据格式不正确"));
    EXPECT_TRUE(fixture.printer.Calls().empty());
}

TEST_F(PrintServerTest, AClientThatLeavesMidRequestPrintsNothing) {
    {
        SocketClient client(port);
        client.Send("{\"FILE_NAME\":\"a.zlt\"");
    }
    // The server is still there for the next client.
    EXPECT_EQ(QString::fromUtf8(Request(port, RequestFor(label))), QString::fromUtf8("OK,打印完成"));
    EXPECT_EQ(fixture.printer.Calls().size(), 1u);
}

TEST_F(PrintServerTest, StopClosesIdleConnectionsAndFreesThePort) {
    SocketClient idle(port);
    // One answered request makes sure a connection thread serves this client.
    const QByteArray formatError = QString::fromUtf8("数据格式不正确").toUtf8();
    idle.Send("x}");
    ASSERT_EQ(idle.Read(formatError.size()), formatError);
    idle.Send("{\"FILE_NAME\":");
    server.Stop();
    EXPECT_FALSE(server.IsActive());
    EXPECT_TRUE(idle.ClosedByServer());
    EXPECT_FALSE(SocketClient(port).Connected());
    server.Start(port);
    EXPECT_EQ(server.Port(), port);
    EXPECT_EQ(QString::fromUtf8(Request(port, RequestFor(label))), QString::fromUtf8("OK,打印完成"));
}

TEST_F(PrintServerTest, APortInUseOrOutOfRangeRaises) {
    TPrintServer second(handler);
    EXPECT_THROW(second.Start(port), ESocketError);
    EXPECT_THROW(second.Start(70000), ESocketError);
    EXPECT_FALSE(second.IsActive());
}

// Takes every descriptor the process may still open, so that accepting a connection fails with
// EMFILE, and gives them back when it ends.
class DescriptorShortage {
public:
    DescriptorShortage() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit low = saved_;
        low.rlim_cur = rlim_t(HighestOpenDescriptor() + 16);
        setrlimit(RLIMIT_NOFILE, &low);
        for (int fd; (fd = fcntl(0, F_DUPFD_CLOEXEC, 0)) >= 0;)
            fillers_.push_back(fd);
    }
    ~DescriptorShortage() {
        for (const int fd : fillers_)
            close(fd);
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    // Frees one descriptor for the caller's next one.
    void Spare() {
        close(fillers_.back());
        fillers_.pop_back();
    }

private:
    static int HighestOpenDescriptor() {
        const int probe = fcntl(0, F_DUPFD_CLOEXEC, 0);
        int highest = probe;
        for (int fd = probe + 1; fd < probe + 4096; ++fd)
            if (fcntl(fd, F_GETFD) >= 0)
                highest = fd;
        close(probe);
        return highest;
    }

    rlimit saved_{};
    std::vector<int> fillers_;
};

double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

TEST_F(PrintServerTest, AFailingAcceptWaitsInsteadOfSpinningAndServesTheClientLater) {
    std::optional<SocketClient> client;
    {
        DescriptorShortage shortage;
        shortage.Spare();
        client.emplace(port);
        ASSERT_TRUE(client->Connected());
        // The connection waits in the listener's queue, which the server cannot take while no
        // descriptor is free: it must leave the processor to others meanwhile.
        const double cpuBefore = ProcessCpuSeconds();
        poll(nullptr, 0, 300);
        EXPECT_LT(ProcessCpuSeconds() - cpuBefore, 0.15);
    }
    client->Send(RequestFor(label));
    EXPECT_EQ(QString::fromUtf8(client->ReadUntilClosed()), QString::fromUtf8("OK,打印完成"));
}

long MappedPages() {
    long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return pages;
}

// Parks threads on the stacks the C library keeps from threads that ended earlier in the process
// (the other tests' workers), until a new thread has to map a stack of its own: a thread started
// meanwhile then needs fresh address space too.
class KeptStacksTaken {
public:
    KeptStacksTaken() {
        pthread_attr_t attributes;
        size_t stackSize = 0;
        pthread_getattr_default_np(&attributes);
        pthread_attr_getstacksize(&attributes, &stackSize);
        pthread_attr_destroy(&attributes);
        const long freshPages = long(stackSize / 2) / sysconf(_SC_PAGESIZE);
        for (int i = 0; i < kMaxKept; ++i) {
            const long before = MappedPages();
            parked_.emplace_back([this] {
                std::unique_lock lock(mutex_);
                done_.wait(lock, [this] { return ended_; });
            });
            if (MappedPages() - before >= freshPages)
                break;
        }
    }
    ~KeptStacksTaken() {
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        done_.notify_all();
        for (std::thread& thread : parked_)
            thread.join();
    }

private:
    // Far above the few stacks the C library keeps.
    static constexpr int kMaxKept = 64;
    std::mutex mutex_;
    std::condition_variable done_;
    bool ended_ = false;
    std::vector<std::thread> parked_;
};

// Leaves the process too little address space for another thread's stack while it lives.
class AddressSpaceShortage {
public:
    AddressSpaceShortage() {
        getrlimit(RLIMIT_AS, &saved_);
        rlimit low = saved_;
        low.rlim_cur = rlim_t(MappedPages()) * rlim_t(sysconf(_SC_PAGESIZE)) + (2 << 20);
        setrlimit(RLIMIT_AS, &low);
    }
    ~AddressSpaceShortage() { setrlimit(RLIMIT_AS, &saved_); }

private:
    rlimit saved_{};
};

TEST_F(PrintServerTest, NoThreadToSpareTurnsTheClientAwayAndTheServiceGoesOn) {
    {
        const KeptStacksTaken kept;
        const AddressSpaceShortage shortage;
        SocketClient client(port);
        ASSERT_TRUE(client.Connected());
        client.Send(RequestFor(label));
        EXPECT_EQ(QString::fromUtf8(client.ReadUntilClosed()), "NG," + handler.Texts().sMsgServiceBusy);
    }
    EXPECT_EQ(QString::fromUtf8(Request(port, RequestFor(label))), QString::fromUtf8("OK,打印完成"));
}

TEST(PrintServerStop, AClientThatNeverReadsItsReplyDoesNotHoldTheServer) {
    ServiceFixture fixture;
    // A reply far beyond what the socket buffers of both ends hold.
    TLabelPrint big;
    big.Paras.push_back(std::make_unique<TLabelPara>(QStringLiteral("Lot"), QString(8 << 20, 'x'), 0));
    const QString path = fixture.folder.FilePath("big.zlt");
    big.SaveToFile(path);
    std::promise<void> handling;
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.Routine(), [&](const QString& text) {
        if (text.startsWith("PARA_GET"))
            handling.set_value();
    });
    auto server = std::make_unique<TPrintServer>(handler);
    server->Start(0);
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int small = 4096;
    setsockopt(client, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(server->Port());
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    const QByteArray request =
        QStringLiteral("{\"FILE_NAME\":%1,\"PARA_GET\":1}").arg(JsonQuote(path)).toUtf8();
    ASSERT_EQ(send(client, request.constData(), size_t(request.size()), MSG_NOSIGNAL), request.size());
    ASSERT_EQ(handling.get_future().wait_for(std::chrono::seconds(120)), std::future_status::ready);
    // The reply is being written to a client that reads nothing: stopping and ending the server
    // must not wait for it.
    auto ended = std::async(std::launch::async, [&server] { server.reset(); });
    const bool endedAlone = ended.wait_for(std::chrono::seconds(120)) == std::future_status::ready;
    // Frees a server that would otherwise wait forever, so that a failure ends the test.
    shutdown(client, SHUT_RDWR);
    close(client);
    ended.get();
    EXPECT_TRUE(endedAlone);
}

TEST_F(PrintServerTest, ConnectionsAreLogged) {
    {
        TPrintServer local(handler);
        local.Start(0);
        // The reply keeps the connection open: the client reads it and leaves.
        SocketClient client(local.Port());
        client.Send("{}");
        const QByteArray noFile = QString::fromUtf8("FILE_NAME为空").toUtf8();
        EXPECT_EQ(client.Read(noFile.size()), noFile);
        // Leaving the scope waits for the connection thread and its last line.
    }
    const QStringList expected = {QString::fromUtf8("客户端127.0.0.1连接"),
                                  QString::fromUtf8("收到127.0.0.1:{}"), QString::fromUtf8("FILE_NAME为空"),
                                  QString::fromUtf8("客户端127.0.0.1断开")};
    EXPECT_EQ(fixture.logged, expected);
}

} // namespace

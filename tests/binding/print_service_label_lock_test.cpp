// Several users of one label: print services in processes of their own, in one program folder or
// in two, and requests that wait for a label another user holds.
#include "binding/print_service/json_reader.h"
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "label/document/label_file_locks.h"
#include "label/document/label_print.h"
#include "label/elements/label_text.h"
#include "print_service_support.h"
#include "service_child.h"
#include "common/socket_client.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;
using namespace zentrik::test;

namespace {

const QString kPrinted = QStringLiteral("OK,打印完成");

QByteArray RequestFor(const QString& file) {
    return QStringLiteral("{\"FILE_NAME\":%1}").arg(JsonQuote(file)).toUtf8();
}

// The fixture's label printed onto the capture, its serial number recorded in the unique column of
// the print-record table "rec".
QString MakeRecordedLabel(ServiceFixture& fixture, const QString& name) {
    const QString path = fixture.MakeLabel(name);
    TLabelPrint label;
    label.LoadFromFile(path);
    label.IsDefPrinter = false;
    label.PrinterName = QStringLiteral("Capture");
    auto text = std::make_unique<TLabelText>(&label);
    text->SetText(QStringLiteral("[#&SN1&#]"));
    label.Items.push_back(std::move(text));
    label.SaveTableName = QStringLiteral("rec");
    label.SaveItems.push_back(std::make_unique<TLabelSaveItem>("SN_200", "SN", "[#&SN1&#]"));
    label.SaveToFile(path);
    return path;
}

// Every client sends its requests one after the other; all clients at once. Returns the replies.
QStringList RequestFromClients(const std::vector<uint16_t>& ports, int clientsPerPort, int requestsEach,
                               const QString& label) {
    std::mutex mutex;
    QStringList replies;
    std::vector<std::thread> clients;
    for (const uint16_t port : ports)
        for (int c = 0; c < clientsPerPort; ++c)
            clients.emplace_back([&, port] {
                for (int i = 0; i < requestsEach; ++i) {
                    const QString reply = QString::fromUtf8(Request(port, RequestFor(label)));
                    const std::lock_guard lock(mutex);
                    replies.append(reply);
                }
            });
    for (std::thread& client : clients)
        client.join();
    return replies;
}

int ThreadCount() {
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

// Two stations on one label file: each gets the next serial number, whether they keep their print
// records in one database (one program folder) or in one each.
TEST(PrintServiceProcesses, TwoServicesOnOneLabelPrintEverySerialOnce) {
    constexpr int kClients = 8;
    constexpr int kRequests = 8;
    constexpr int kLabels = 2 * kClients * kRequests;
    for (const bool oneFolder : {true, false}) {
        ServiceFixture fixture;
        const QString label = MakeRecordedLabel(fixture, QStringLiteral("shared.zlt"));
        QTemporaryDir secondFolder;
        const QString second = oneFolder ? QString() : secondFolder.path();
        ServiceChild first;
        ServiceChild other(0, 50, second);
        ASSERT_NE(first.Port(), 0);
        ASSERT_NE(other.Port(), 0);
        const QStringList replies =
            RequestFromClients({first.Port(), other.Port()}, kClients, kRequests, label);
        EXPECT_EQ(replies.count(kPrinted), kLabels)
            << oneFolder << replies.filter("NG").value(0).toStdString();
        QStringList recorded = RecordedSerials(fixture.folder.Path());
        if (!oneFolder)
            recorded += RecordedSerials(second);
        recorded.sort();
        QStringList expected;
        for (int i = 1; i <= kLabels; ++i)
            expected.append(QStringLiteral("A-%1").arg(i, 5, 10, QLatin1Char('0')));
        EXPECT_EQ(recorded, expected) << "every serial once, none skipped; one folder: " << oneFolder;
        EXPECT_EQ(StoredSNValue(label, "SN1"), QString::number(kLabels + 1));
    }
}

// A label held by a job that does not end: requests for it give up when their clients leave or
// hear that it is busy, and requests for other labels are served beside them.
TEST(PrintServiceLabelWait, WaitersForAHeldLabelNeitherPileUpNorHoldUpOthers) {
    using std::chrono::steady_clock;
    constexpr int kGivingUp = 2000;
    constexpr int kSenders = 4;
    ServiceFixture fixture;
    const QString held = fixture.MakeLabel(QStringLiteral("held.zlt"));
    const QString other = fixture.MakeLabel(QStringLiteral("other.zlt"));
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.Routine(), fixture.Log());
    handler.SetLabelWait(std::chrono::milliseconds(300));
    TPrintServer server(handler);
    server.Start(0);
    TLabelFileLocks::THold hold = LabelFileLocks().Acquire(held);
    const int threadsBefore = ThreadCount();

    std::atomic<int> sent = 0;
    std::vector<std::thread> senders;
    for (int s = 0; s < kSenders; ++s)
        senders.emplace_back([&] {
            for (int i = 0; i < kGivingUp / kSenders; ++i, ++sent) {
                SocketClient client(server.Port());
                client.Send(RequestFor(held));
                // Gives up hard: a plain close would only end the sending side, whose reply is
                // still awaited.
                client.Reset();
            }
        });
    int mostThreads = threadsBefore;
    int otherPrints = 0;
    while (sent < kGivingUp) {
        const auto start = steady_clock::now();
        EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(other))), kPrinted);
        EXPECT_LT(steady_clock::now() - start, std::chrono::seconds(1)) << "after " << sent << " gave up";
        mostThreads = std::max(mostThreads, ThreadCount());
        ++otherPrints;
    }
    for (std::thread& sender : senders)
        sender.join();
    // A quarter of the senders' requests: workers that noticed their client leave are gone again,
    // with room for a busy machine that schedules them late.
    EXPECT_LT(mostThreads - threadsBefore, kGivingUp / 4) << "workers of clients that left are free again";

    std::vector<QString> waiterReplies(4);
    std::vector<std::thread> waiters;
    for (QString& reply : waiterReplies)
        waiters.emplace_back([&] { reply = QString::fromUtf8(Request(server.Port(), RequestFor(held))); });
    for (std::thread& waiter : waiters)
        waiter.join();
    for (const QString& reply : waiterReplies)
        EXPECT_EQ(reply, "NG," + handler.Texts().sMsgLabelBusy + ": " + held) << reply.toStdString();

    hold.Release();
    EXPECT_EQ(QString::fromUtf8(Request(server.Port(), RequestFor(held))), kPrinted);
    EXPECT_EQ(fixture.printer.Calls().size(), size_t(otherPrints + 1)) << "no request that gave up printed";
    EXPECT_EQ(StoredSNValue(held, "SN1"), "2");
}

} // namespace

/*
 * Runs a real server and handler under parallel load and compares separate traces of the same
 * prints: the values the fake printer recorded, the pages its capture received and the serial
 * value left in the label file. The client threads only count unexpected replies. The checks start
 * once every client has joined, when no request is still waiting for its reply.
 */
#include "binding/print_service/print_request_handler.h"
#include "binding/print_service/print_server.h"
#include "print_service_support.h"
#include "common/socket_client.h"

#include <QSet>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

using namespace zentrik;
using namespace zentrik::test;

namespace {

// Sixteen clients at once against one label with a serial number, printing onto a page capture:
// the print lock must hand every serial value to exactly one request and leave the file at the
// value after the last.
TEST(PrintServiceLoad, SixteenClientsPrintEverySerialValueOnce) {
    constexpr int kClients = 16;
    constexpr int kRequests = 50;
    ServiceFixture fixture;
    const QString label = fixture.MakeLabel("load.zlt");
    // Requests name the label only as "load", so the short name is set before the server starts.
    fixture.SetShortNames({{"load", label}});
    TPrintRequestHandler handler(*fixture.settings, fixture.printer.CaptureRoutine(), [](const QString&) {});
    TPrintServer server(handler);
    server.Start(0);
    const uint16_t port = server.Port();

    std::atomic<int> unexpected = 0;
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&] {
            for (int r = 0; r < kRequests; ++r)
                if (Request(port, "{\"FILE_NAME\":\"load\",\"PRINT_COUNT\":1}") !=
                    QString::fromUtf8("OK,打印完成").toUtf8())
                    ++unexpected;
        });
    for (std::thread& client : clients)
        client.join();

    EXPECT_EQ(unexpected, 0);
    // The set drops duplicates and total does not: both must reach 16 * 50 = 800, which a value
    // printed twice would prevent.
    QSet<QString> printed;
    int total = 0;
    for (const PrintCall& call : fixture.printer.Calls())
        for (const QString& value : call.printed) {
            printed.insert(value);
            ++total;
        }
    EXPECT_EQ(total, kClients * kRequests);
    EXPECT_EQ(fixture.printer.Capture()->Pages().size(), size_t(kClients * kRequests));
    EXPECT_EQ(printed.size(), kClients * kRequests);
    EXPECT_TRUE(printed.contains("A-00001"));
    EXPECT_TRUE(printed.contains("A-00800"));
    EXPECT_EQ(StoredSNValue(label, "SN1"), "801");
    EXPECT_TRUE(server.IsActive());
    // The server still answers after the load, with the same 801 that the file holds.
    EXPECT_EQ(QString::fromUtf8(Request(port, "{\"FILE_NAME\":\"load\",\"SN_GET_SN1\":0}")),
              QStringLiteral("OK,801,A-00801"));
}

} // namespace
